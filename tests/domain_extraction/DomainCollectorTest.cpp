#include "domain_extraction/DomainCollector.h"

#include "ExactBuffer.h"
#include "Pieces.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using domain_extraction::DomainCollector;
using testing_support::ExactBuffer;

std::string Letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += static_cast<char>('a' + i % 26);
    }
    return s;
}

std::u16string Widen(std::string_view s) {
    return std::u16string(s.begin(), s.end());
}

void Feed(DomainCollector& collector, std::string_view piece) {
    collector.feedUtf8(piece);
}
void Feed(DomainCollector& collector, std::u16string_view piece) {
    collector.feedUtf16(piece);
}

// The names a collector keeps from `all` fed in pieces cut at `cuts`, each piece in a
// buffer of its own exact size.
template <class Char>
std::string FeedInPieces(std::basic_string_view<Char> all,
                         std::initializer_list<std::size_t> cuts) {
    DomainCollector collector;
    const std::size_t* cut = cuts.begin();
    std::size_t from = 0;
    testing_support::FeedInPieces(
        all,
        [&](std::size_t left) {
            const std::size_t to = cut != cuts.end() ? *cut++ : from + left;
            const std::size_t n = std::min(to - from, left);
            from += n;
            return n;
        },
        [&collector](std::basic_string_view<Char> piece) { Feed(collector, piece); });
    collector.endToken();
    return std::string(collector.joined());
}

std::string FeedUtf8InPieces(std::string_view text, std::initializer_list<std::size_t> cuts) {
    return FeedInPieces(text, cuts);
}

std::string FeedUtf16InPieces(std::string_view text, std::initializer_list<std::size_t> cuts) {
    const std::u16string wide = Widen(text);
    return FeedInPieces(std::u16string_view(wide), cuts);
}

TEST(DomainCollector, JoinsNamesWithLineFeeds) {
    DomainCollector collector;
    EXPECT_EQ(collector.joined(), "");
    collector.feedUtf8("b.example a.example, b.example.");
    collector.endToken();
    EXPECT_EQ(collector.joined(), "b.example\na.example\n");
    EXPECT_EQ(collector.count(), 2u);
}

TEST(DomainCollector, SameResultWhereverThePiecesAreCut) {
    // Tokens that cross block edges, a too-long token, and names at both ends.
    const std::string text = "x.y " + Letters(60) + ".com, a.b " + Letters(40) + "." + Letters(40) +
                             " end. ." + Letters(20) + ".org last.one";
    const std::string whole = FeedUtf8InPieces(text, {});
    ASSERT_EQ(whole, "x.y\n" + Letters(60) + ".com\na.b\nend\n" + Letters(20) + ".org\nlast.one\n");
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(FeedUtf8InPieces(text, {cut}), whole);
        EXPECT_EQ(FeedUtf16InPieces(text, {cut}), whole);
        const std::size_t second = cut + (text.size() - cut) / 2;
        EXPECT_EQ(FeedUtf8InPieces(text, {cut, second}), whole);
    }
}

TEST(DomainCollector, NamesAtEveryPlaceAroundBlockEdges) {
    // Names that start, end or hold their dots on either side of a 64-byte edge, after
    // padding of every length, in one piece.
    for (std::size_t pad = 0; pad <= 140; ++pad) {
        SCOPED_TRACE(pad);
        const std::string text = std::string(pad, '_') + " ab.cd ." + Letters(30) + ". e.f " +
                                 Letters(60) + ".g h..i j.k";
        const std::string expected =
            "ab.cd\n" + Letters(30) + "\ne.f\n" + Letters(60) + ".g\nj.k\n";
        EXPECT_EQ(FeedUtf8InPieces(text, {}), expected);
    }
}

TEST(DomainCollector, LengthLimitHoldsAcrossPieces) {
    const std::string longest = Letters(35) + "." + Letters(35); // 71
    const std::string tooLong = Letters(36) + "." + Letters(35); // 72
    const std::string withDot = Letters(70) + ".";               // 71, kept as 70 letters
    const std::string tooLongWithDot = Letters(71) + ".";        // 72
    const std::string tooLongThenLongest = std::string(tooLong).append(" ").append(longest);
    for (const std::size_t cut : {1u, 30u, 36u, 37u, 70u}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(FeedUtf8InPieces(longest, {cut}), longest + "\n");
        EXPECT_EQ(FeedUtf8InPieces(tooLong, {cut}), "");
        EXPECT_EQ(FeedUtf8InPieces(withDot, {cut}), Letters(70) + "\n");
        EXPECT_EQ(FeedUtf8InPieces(tooLongWithDot, {cut}), "");
        EXPECT_EQ(FeedUtf8InPieces(tooLongThenLongest, {cut, 73}), longest + "\n");
    }
}

TEST(DomainCollector, VeryLongTokensAreSkippedAcrossManyPieces) {
    const std::string huge = Letters(1000) + ".com";
    DomainCollector collector;
    for (int i = 0; i < 3; ++i) {
        const ExactBuffer<char> piece{std::string_view(huge)};
        collector.feedUtf8(piece.view());
    }
    collector.feedUtf8(" ok.example");
    collector.endToken();
    EXPECT_EQ(collector.joined(), "ok.example\n");
}

TEST(DomainCollector, OneByteAtATime) {
    const std::string text = "one.example,two.example;" + Letters(80) + ".x one.example";
    DomainCollector collector;
    for (const char c : text) {
        const ExactBuffer<char> piece(std::string_view(&c, 1));
        collector.feedUtf8(piece.view());
    }
    collector.endToken();
    EXPECT_EQ(collector.joined(), "one.example\ntwo.example\n");
}

TEST(DomainCollector, EndTokenEndsTheCarriedToken) {
    DomainCollector collector;
    collector.feedUtf8("exam");
    collector.endToken();
    collector.feedUtf8("ple.com");
    collector.endToken();
    collector.endToken();
    EXPECT_EQ(collector.joined(), "ple.com\n");
}

struct Utf8Case {
    const char* name;
    std::string text;
    std::string joined;
};

const Utf8Case kUtf8Cases[] = {
    {"AccentedLetter", "caf\xc3\xa9.example a.b", "a.b\n"},
    {"InvalidByte",
     "ex\xff"
     "ample.com a.b",
     "a.b\n"},
    {"ContinuationByteAlone", "\x80.com a.b", "a.b\n"},
    {"EncodedSurrogate", "\xed\xa0\x80.com a.b", "a.b\n"},
    {"NoBreakSpaceJoins", "example.com\xc2\xa0word a.b", "a.b\n"},
    {"NulSplits", std::string("x.y\0z.w", 7), "x.y\nz.w\n"},
    {"DelAndC1DoNotSplit", "x.y\x7fz.w x.y\xc2\x85z.w", ""},
};

class Utf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, NonAsciiBytesNeverPassAndNeverSplit) {
    const Utf8Case& c = GetParam();
    const ExactBuffer<char> text{std::string_view(c.text)};
    DomainCollector collector;
    collector.feedUtf8(text.view());
    collector.endToken();
    EXPECT_EQ(collector.joined(), c.joined);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Utf8Test, testing::ValuesIn(kUtf8Cases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(DomainCollector, ManyDistinctNamesKeepTheirOrder) {
    DomainCollector collector;
    std::string expected;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 50000; ++i) {
            const std::string name = "host" + std::to_string(i) + ".example";
            collector.feedUtf8(name + (i % 2 ? " " : ", "));
            if (round == 0) {
                expected += name + "\n";
            }
        }
    }
    collector.endToken();
    EXPECT_EQ(collector.count(), 50000u);
    EXPECT_EQ(collector.joined(), expected);
}

TEST(DomainCollector, MovedCollectorCarriesOn) {
    DomainCollector first;
    first.feedUtf8("a.b exa");
    DomainCollector second = std::move(first);
    second.feedUtf8("mple.com a.b");
    second.endToken();
    EXPECT_EQ(second.joined(), "a.b\nexample.com\n");
}

} // namespace
