#include "ExactBuffer.h"
#include "domain_extraction/Clean.h"

#include <gtest/gtest.h>

namespace {

using domain_extraction::SplitTokens;
using domain_extraction::StringCont;

struct SplitCase {
    const char* name;
    std::vector<std::u16string> lines;
    std::vector<std::u16string> tokens;
};

std::u16string Repeat(char16_t unit, std::size_t n) {
    return std::u16string(n, unit);
}

const SplitCase kSplitCases[] = {
    {"NoLines", {}, {}},
    {"EmptyLineIsOneEmptyToken", {u""}, {u""}},
    {"OneWord", {u"example.com"}, {u"example.com"}},
    {"CommaSemicolonSpace", {u"a,b;c d"}, {u"a", u"b", u"c", u"d"}},
    {"DelimitersInARowGiveEmptyTokens", {u",,"}, {u"", u"", u""}},
    {"DelimitersAtBothEnds", {u" a "}, {u"", u"a", u""}},
    {"EveryControlBelowSpaceSplits",
     {std::u16string(u"a\0b\tc\nd\re\x1f"
                     u"f",
                     11)},
     {u"a", u"b", u"c", u"d", u"e", u"f"}},
    {"DelC1AndNoBreakSpaceDoNotSplit",
     {u"a\u007fb\u0085c\u00a0d\u2003e\u3000f"},
     {u"a\u007fb\u0085c\u00a0d\u2003e\u3000f"}},
    {"PunctuationStaysInside",
     {u"http://x.y/z user@x.y (a.b) \"c.d\""},
     {u"http://x.y/z", u"user@x.y", u"(a.b)", u"\"c.d\""}},
    {"UnitsWhoseLowByteIsADelimiterDoNotSplit",
     {u"a\u0120b\u012cc\u013bd\u0100e\uff20f"},
     {u"a\u0120b\u012cc\u013bd\u0100e\uff20f"}},
    {"SurrogatesStayInside",
     {std::u16string{u'a', char16_t(0xD83D), char16_t(0xDE00), u' ', char16_t(0xDC00)}},
     {std::u16string{u'a', char16_t(0xD83D), char16_t(0xDE00)}, std::u16string{char16_t(0xDC00)}}},
    {"EachLineEndsItsLastToken", {u"a b", u"", u"c"}, {u"a", u"b", u"", u"c"}},
    {"DelimitersAroundBlockEdges",
     {Repeat(u'x', 63) + u"," + Repeat(u'y', 64) + u" " + Repeat(u'z', 130)},
     {Repeat(u'x', 63), Repeat(u'y', 64), Repeat(u'z', 130)}},
};

class SplitTokensTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTokensTest, CutsAtDelimitersOnly) {
    const SplitCase& c = GetParam();
    const testing_support::ExactLines exact(c.lines);
    const std::vector<std::u16string_view>& views = exact.views();
    std::vector<StringCont> expected;
    for (const std::u16string& t : c.tokens) {
        expected.push_back(StringCont{t});
    }
    EXPECT_EQ(SplitTokens(std::span<const std::u16string_view>(views)), expected);
    EXPECT_EQ(SplitTokens(std::span<const std::u16string>(c.lines)), expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, SplitTokensTest, testing::ValuesIn(kSplitCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SplitTokens, KDelimitersGiveKPlusOneTokens) {
    std::u16string line;
    for (char16_t unit = 0; unit <= 0x20; ++unit) {
        line += u'w';
        line += unit;
    }
    line += u",;";
    const std::vector<std::u16string> lines{line};
    EXPECT_EQ(SplitTokens(std::span<const std::u16string>(lines)).size(), 0x21u + 2u + 1u);
}

} // namespace
