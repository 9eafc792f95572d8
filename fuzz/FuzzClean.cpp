// The Clean engine (DomainCollector) against the literal CleanDomains. The input's first
// two bytes choose how the text is cut into pieces; the rest is read twice: as UTF-16
// code units (little endian, lines cut at U+000A) and as UTF-8 bytes. Any difference
// aborts.

#include "CollectorTesting.h"
#include "Pieces.h"
#include "domain_extraction/Clean.h"
#include "domain_extraction/DomainCollector.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utf8.h>
#include <vector>

namespace {

using testing_support::Cutter;
using testing_support::Joined;

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "the engine and the literal reading differ: %s\n", what);
        std::abort();
    }
}

std::vector<std::u16string> CutLines(const std::u16string& text) {
    std::vector<std::u16string> lines(1);
    for (const char16_t c : text) {
        if (c == u'\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

void CheckUtf16(const std::vector<std::u16string>& lines, Cutter& cutter) {
    const testing_support::ExactLines exact(lines);
    const std::vector<std::u16string_view>& views = exact.views();

    const std::vector<std::u16string> expected =
        domain_extraction::CleanDomains(std::span<const std::u16string_view>(views));
    domain_extraction::DomainCollector collector;
    for (const std::u16string_view line : views) {
        testing_support::FeedInPieces(line, cutter,
                                      [&](std::u16string_view p) { collector.feedUtf16(p); });
        collector.endToken();
    }
    Require(collector.joined() == Joined(expected), "UTF-16 in pieces");
}

void CheckUtf8(std::string_view bytes, Cutter& cutter) {
    // Each invalid sequence becomes U+FFFD, which, like its bytes, neither splits tokens
    // nor may stand in a name.
    const std::vector<std::u16string> lines{utf8::utf8to16(utf8::replace_invalid(bytes))};
    const std::string expected = Joined(domain_extraction::CleanDomains(lines));
    for (const bool baseline : {false, true}) {
        domain_extraction::DomainCollector collector;
        if (baseline) {
            domain_extraction::detail::UseBaselineClassifier(collector);
        }
        testing_support::FeedInPieces(bytes, cutter,
                                      [&](std::string_view p) { collector.feedUtf8(p); });
        collector.endToken();
        Require(collector.joined() == expected, "UTF-8 in pieces");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    Cutter cutter(static_cast<std::uint32_t>(data[0] | (data[1] << 8)));
    const std::string_view payload(reinterpret_cast<const char*>(data + 2), size - 2);

    std::u16string units;
    for (std::size_t i = 0; i + 1 < payload.size(); i += 2) {
        units += static_cast<char16_t>(static_cast<unsigned char>(payload[i]) |
                                       (static_cast<unsigned char>(payload[i + 1]) << 8));
    }
    CheckUtf16(CutLines(units), cutter);
    CheckUtf8(payload, cutter);
    return 0;
}
