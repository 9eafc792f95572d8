// The Clean engine (DomainCollector) against the literal CleanDomains, on seeded random texts built
// to hit every class of character: delimiters (all of C0, space, ',' ';'), dots, letters, digits,
// hyphens, other ASCII punctuation, DEL and the C1 range, the no-break space, other
// non-ASCII units, surrogate pairs and lone surrogates, and long runs around the length
// limit and the 64-byte blocks. Both the UTF-16 and the UTF-8 paths are fed in random
// pieces.

#include "CollectorTesting.h"
#include "ExactBuffer.h"
#include "Pieces.h"
#include "domain_extraction/Clean.h"
#include "domain_extraction/DomainCollector.h"

#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <utf8.h>

namespace {

using testing_support::ExactBuffer;
using testing_support::Joined;

class TextMaker {
public:
    explicit TextMaker(std::uint32_t seed)
        : rng_(seed) {}

    std::vector<std::u16string> lines() {
        std::vector<std::u16string> out(pick(0, 4));
        for (std::u16string& line : out) {
            line = this->line(pick(0, 300));
        }
        return out;
    }

    std::size_t pick(std::size_t lo, std::size_t hi) {
        return std::uniform_int_distribution<std::size_t>(lo, hi)(rng_);
    }

    std::mt19937& rng() { return rng_; }

private:
    std::u16string line(std::size_t units) {
        std::u16string s;
        while (s.size() < units) {
            switch (pick(0, 19)) {
            case 0:
                s += static_cast<char16_t>(pick(0, 0x20));
                break;
            case 1:
            case 2:
                s += u" ,;"[pick(0, 2)];
                break;
            case 3:
            case 4:
                s += u'.';
                break;
            case 5:
                s += u"-_@/:"[pick(0, 4)];
                break;
            case 6:
                s += static_cast<char16_t>(pick(0x7F, 0xA0));
                break;
            case 7:
                s += u"\u00a0\u00e9\u0101\u2013\u20ac\uff0e\u4e2d\u0131"[pick(0, 7)];
                break;
            case 8:
                if (pick(0, 1) == 0) {
                    s += {char16_t(0xD83D), char16_t(0xDE00)};
                } else {
                    s += static_cast<char16_t>(pick(0xD800, 0xDFFF));
                }
                break;
            case 9:
                // A run around the length limit or a block's size.
                s += run(pick(60, 80));
                break;
            case 10:
            case 11:
            case 12:
                // A name from a small vocabulary, so that repeats are common.
                s += words_[pick(0, 5)];
                s += u'.';
                s += words_[pick(0, 5)];
                if (pick(0, 3) == 0) {
                    s += u'.';
                }
                break;
            default:
                s += run(pick(1, 6));
                break;
            }
        }
        return s;
    }

    std::u16string run(std::size_t n) {
        static constexpr char16_t Name[] = u"abcxyzABCXYZ0189-";
        std::u16string s;
        for (std::size_t i = 0; i < n; ++i) {
            s += pick(0, 12) == 0 ? u'.' : Name[pick(0, 16)];
        }
        return s;
    }

    std::mt19937 rng_;
    const std::u16string words_[6] = {u"a", u"example", u"Example", u"com", u"x-1", u"9"};
};

// UTF-8 with every lone surrogate written as some invalid sequence.
std::string ToUtf8(const std::u16string& s, TextMaker& maker) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char32_t u = s[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            utf8::append(0x10000 + ((u - 0xD800) << 10) + (s[++i] - 0xDC00u),
                         std::back_inserter(out));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            static const char* const invalid[] = {"\xed\xa0\x80", "\xff", "\x80", "\xc0\xae"};
            out += invalid[maker.pick(0, 3)];
        } else {
            utf8::append(u, std::back_inserter(out));
        }
    }
    return out;
}

// Feeds the text in random pieces, each in a block of its own exact size.
template <class Char, class Feed>
void FeedInPieces(std::basic_string_view<Char> text, TextMaker& maker, Feed feed) {
    const std::size_t most = maker.pick(0, 2) == 0 ? 3 : 150;
    testing_support::FeedInPieces(
        text, [&maker, most](std::size_t left) { return std::min(left, maker.pick(0, most)); },
        feed);
}

void CompareOne(std::uint32_t seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TextMaker maker(seed);
    const std::vector<std::u16string> lines = maker.lines();
    const testing_support::ExactLines exact(lines);
    const std::vector<std::u16string_view>& views = exact.views();
    const std::vector<std::u16string> expected =
        domain_extraction::CleanDomains(std::span<const std::u16string_view>(views));
    const std::string expectedJoined = Joined(expected);

    domain_extraction::DomainCollector wide;
    for (const auto& line : views) {
        FeedInPieces(line, maker, [&wide](std::u16string_view piece) { wide.feedUtf16(piece); });
        wide.endToken();
    }
    ASSERT_EQ(wide.joined(), expectedJoined) << "UTF-16 in pieces";

    domain_extraction::DomainCollector narrow;
    std::string wholeUtf8;
    for (const std::u16string& line : lines) {
        const std::string utf8 = ToUtf8(line, maker);
        FeedInPieces(std::string_view(utf8), maker,
                     [&narrow](std::string_view piece) { narrow.feedUtf8(piece); });
        narrow.endToken();
        wholeUtf8 += utf8;
        wholeUtf8 += maker.pick(0, 1) == 0 ? "\n" : "\r\n";
    }
    ASSERT_EQ(narrow.joined(), expectedJoined) << "UTF-8 in pieces";

    // The whole text at once, line breaks included, gives the same names, with either
    // byte classifier.
    const ExactBuffer<char> wholeBuffer{std::string_view(wholeUtf8)};
    for (const bool baseline : {false, true}) {
        domain_extraction::DomainCollector whole;
        if (baseline) {
            domain_extraction::detail::UseBaselineClassifier(whole);
        }
        whole.feedUtf8(wholeBuffer.view());
        whole.endToken();
        ASSERT_EQ(whole.joined(), expectedJoined) << "UTF-8 as one piece, baseline " << baseline;
    }
}

class DifferentialTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(DifferentialTest, EngineAgreesWithCleanDomains) {
    constexpr std::uint32_t SeedsPerBatch = 100;
    for (std::uint32_t i = 0; i < SeedsPerBatch; ++i) {
        CompareOne(GetParam() * SeedsPerBatch + i);
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DifferentialTest, testing::Range<std::uint32_t>(0, 8));

} // namespace
