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
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testing_support::Joined;

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "the engine and the literal reading differ: %s\n", what);
        std::abort();
    }
}

// Piece lengths drawn from a tiny generator seeded by the input.
class Cutter {
public:
    explicit Cutter(std::uint32_t seed)
        : state_(seed * 2654435761u + 1) {}
    std::size_t operator()(std::size_t left) {
        state_ = state_ * 1103515245u + 12345u;
        const std::uint32_t r = state_ >> 16;
        const std::size_t most = (r & 3) == 0 ? 2 : (r & 3) == 1 ? 17 : (r & 3) == 2 ? 70 : 200;
        const std::size_t n = (r >> 2) % (most + 1);
        return n < left ? n : left;
    }

private:
    std::uint32_t state_;
};

// Lenient UTF-8 decoding: every byte that is not part of a valid sequence becomes
// U+FFFD, which, like the byte itself, neither splits tokens nor may stand in a name.
std::u16string DecodeUtf8(std::string_view in) {
    std::u16string out;
    for (std::size_t i = 0; i < in.size();) {
        const auto b = static_cast<unsigned char>(in[i]);
        std::size_t n = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            n = 2, c = b & 0x1Fu, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 3, c = b & 0x0Fu, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4, c = b & 0x07u, least = 0x10000;
        }
        bool ok = n != 0 && i + n <= in.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            const auto t = static_cast<unsigned char>(in[i + k]);
            ok = (t & 0xC0u) == 0x80u;
            c = (c << 6) | (t & 0x3Fu);
        }
        ok = ok && c >= least && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!ok) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += n;
    }
    return out;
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
    const std::vector<std::u16string> lines{DecodeUtf8(bytes)};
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
