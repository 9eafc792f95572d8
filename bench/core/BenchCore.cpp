// Throughput of the Clean engine on generated mixed text, fed in 256 KiB pieces as the
// command-line tool reads a file. Each benchmark also reports its time as a multiple of
// one pass that counts line breaks over the same bytes ("xLineCount"), measured in the
// same run, so that figures from noisy machines compare by ratio.

#include "MixedText.h"
#include "domain_extraction/Clean.h"
#include "domain_extraction/DomainCollector.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <utf8.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t TextSize = std::size_t{32} << 20;
constexpr std::size_t PieceSize = std::size_t{256} << 10;

const std::string& Utf8Text() {
    static const std::string text = textclean_bench::MakeMixedText({TextSize, 7, 80});
    return text;
}

// The same text as UTF-16 (decoded leniently: each invalid sequence becomes U+FFFD).
const std::u16string& Utf16Text() {
    static const std::u16string text = utf8::utf8to16(utf8::replace_invalid(Utf8Text()));
    return text;
}

template <class Char> std::size_t CountLineBreaks(std::basic_string_view<Char> text) {
    std::size_t lines = 0;
    for (std::size_t at = 0; at < text.size(); at += PieceSize) {
        const auto piece = text.substr(at, PieceSize);
        lines += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), Char('\n')));
    }
    return lines;
}

// The floor: the best of a few line-count passes over the text, in seconds.
template <class Char> double LineCountSeconds(std::basic_string_view<Char> text) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(CountLineBreaks(text));
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

template <class Char, class Feed>
void RunClean(benchmark::State& state, std::basic_string_view<Char> text, Feed feed) {
    const double floor = LineCountSeconds(text);
    double seconds = 0;
    std::size_t names = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        domain_extraction::DomainCollector collector;
        for (std::size_t at = 0; at < text.size(); at += PieceSize) {
            feed(collector, text.substr(at, PieceSize));
        }
        collector.endToken();
        names = collector.count();
        benchmark::DoNotOptimize(collector.joined().data());
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(text.size() * sizeof(Char)));
    state.counters["names"] = static_cast<double>(names);
    state.counters["xLineCount"] = seconds / static_cast<double>(state.iterations()) / floor;
}

void CleanUtf8(benchmark::State& state) {
    RunClean(
        state, std::string_view(Utf8Text()),
        [](domain_extraction::DomainCollector& c, std::string_view piece) { c.feedUtf8(piece); });
}

void CleanUtf16(benchmark::State& state) {
    RunClean(state, std::u16string_view(Utf16Text()),
             [](domain_extraction::DomainCollector& c, std::u16string_view piece) {
                 c.feedUtf16(piece);
             });
}

// The literal reading (CleanDomains), token by token, on the text cut into lines: the
// scale of what the engine saves.
void CleanDomainsLines(benchmark::State& state) {
    const std::u16string_view text = Utf16Text();
    std::vector<std::u16string_view> lines;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t to = text.find(u'\n', from);
        to = to == std::u16string_view::npos ? text.size() : to;
        lines.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    std::size_t names = 0;
    for (auto _ : state) {
        const auto result =
            domain_extraction::CleanDomains(std::span<const std::u16string_view>(lines));
        names = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(text.size() * sizeof(char16_t)));
    state.counters["names"] = static_cast<double>(names);
}

} // namespace

BENCHMARK(CleanUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CleanUtf16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CleanDomainsLines)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
