#include "domain_extraction/Clean.h"

#include <gtest/gtest.h>

namespace {

using domain_extraction::IsDomainName;

struct NameCase {
    const char* name;
    std::u16string token;
    bool accepted;
    std::u16string after;
};

std::u16string Letters(std::size_t n) {
    std::u16string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += static_cast<char16_t>(u'a' + i % 26);
    }
    return s;
}

const NameCase kNameCases[] = {
    {"Plain", u"example.com", true, u"example.com"},
    {"FinalDotRemoved", u"Example.com.", true, u"Example.com"},
    {"LeadingDotRemoved", u".example.com", true, u"example.com"},
    {"DotsAtBothEnds", u".example.com.", true, u"example.com"},
    {"SingleLetterBetweenDots", u".a.", true, u"a"},
    {"SentenceFinalWord", u"end.", true, u"end"},
    {"OnlyLeadingDot", u".com", true, u"com"},
    {"ShortName", u"a.b", true, u"a.b"},
    {"HyphensAndDigitsAnywhere", u"-a-.1", true, u"-a-.1"},
    {"Address", u"192.168.0.1", true, u"192.168.0.1"},
    {"CaseKept", u"WWW.Example.COM", true, u"WWW.Example.COM"},
    {"TwoDots", u"example..com", false, u"example..com"},
    {"ThreeDots", u"a...b", false, u"a...b"},
    {"TwoFinalDots", u"a..", false, u"a.."},
    {"NoDot", u"example", false, u"example"},
    {"Empty", u"", false, u""},
    {"LoneDot", u".", false, u""},
    {"DotSpaceDotTrimsToNothing", u". .", false, u""},
    {"Underscore", u"my_site.example", false, u"my_site.example"},
    {"RewrittenAlthoughRejected", u"my_site.example.", false, u"my_site.example"},
    {"AccentedLetter", u"caf\u00e9.example", false, u"caf\u00e9.example"},
    {"AccentedLetterKeptThroughRoundTrip", u"caf\u00e9.example.", false, u"caf\u00e9.example"},
    {"UnitOutside1252BecomesSubstitute", u"\u0101.b.", false, u"?.b"},
    {"SurrogatePairBecomesOneSubstitute", u"a\U0001F600.b.", false, u"a?.b"},
    {"AtSign", u"user@example.com", false, u"user@example.com"},
    {"SchemeAndPath", u"http://example.com/", false, u"http://example.com/"},
    {"NoBreakSpaceInside", u"example.com\u00a0x", false, u"example.com\u00a0x"},
    {"FullwidthDotIsNotADot", u"example\uff0ecom", false, u"example\uff0ecom"},
    {"Longest", Letters(35) + u"." + Letters(35), true, Letters(35) + u"." + Letters(35)},
    {"LongestWithFinalDot", Letters(70) + u".", true, Letters(70)},
    {"TooLongEvenWithFinalDot", Letters(71) + u".", false, Letters(71) + u"."},
    {"TooLong", Letters(36) + u"." + Letters(35), false, Letters(36) + u"." + Letters(35)},
    // Tokens that do not come from the tokenizer: the trim takes more than the blank.
    {"ControlBeforeFinalDotEmptiesToken", u"\t.", false, u""},
    {"DotThenControlLeavesNothingToRead", u".\t", false, u""},
    {"TrimShortensTokenBelowN", u"a\t.b.", false, u"a\t.b"},
    {"TrimAtStartShortensToken", u". a.b", false, u"a.b"},
    {"ControlInsideWithoutEndDots", u"a\t.b", false, u"a\t.b"},
    {"NulInsideIsNotTrimmedWithoutEndDots", std::u16string(u"a.\0b", 4), false,
     std::u16string(u"a.\0b", 4)},
};

class DomainNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(DomainNameTest, DecidesAndRewrites) {
    const NameCase& c = GetParam();
    std::u16string token = c.token;
    token.shrink_to_fit();
    EXPECT_EQ(IsDomainName(token), c.accepted);
    EXPECT_EQ(token, c.after);
}

INSTANTIATE_TEST_SUITE_P(Tokens, DomainNameTest, testing::ValuesIn(kNameCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
