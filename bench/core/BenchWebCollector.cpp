// What a library user pays for each small text cleaned in web names: a new collector, and
// one fed a line with a web address, a mail address and an internationalised name.

#include "domain_extraction/WebNames.h"

#include <benchmark/benchmark.h>
#include <string_view>

namespace {

void NewWebCollector(benchmark::State& state) {
    for (auto _ : state) {
        domain_extraction::WebNameCollector collector;
        benchmark::DoNotOptimize(&collector);
    }
}

void SmallTextWebNames(benchmark::State& state) {
    constexpr std::string_view Text =
        "See https://www.example.com/docs or write to help@lists.example.org (münchen.de).";
    for (auto _ : state) {
        domain_extraction::WebNameCollector collector;
        collector.feedUtf8(Text);
        collector.endToken();
        benchmark::DoNotOptimize(collector.joined().data());
    }
}

} // namespace

BENCHMARK(NewWebCollector)->Unit(benchmark::kMicrosecond);
BENCHMARK(SmallTextWebNames)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
