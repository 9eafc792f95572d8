/*
 * Checks which names CleanDomains takes from lines of text, and in what order. Each case is run
 * over string views and again over strings, and both must give the same list. The table covers
 * splitting, rejected tokens, the final dot and repeats within and across lines.
 */
#include "domain_extraction/Clean.h"

#include "ExactBuffer.h"

#include <gtest/gtest.h>

namespace {

using domain_extraction::CleanDomains;

struct CleanCase {
    const char* name;
    std::vector<std::u16string> lines;
    std::vector<std::u16string> names;
};

// A token counts whole or not at all: a web address yields nothing, not its host. It needs a dot,
// so "The" is dropped, but a final dot is enough: "end." gives "end". That dot goes before repeats
// are compared. In ControlCharactersSplit the literal is broken after \x01 because the 'd' that
// follows is a hex digit and would join the escape.
const CleanCase kCleanCases[] = {
    {"NoLines", {}, {}},
    {"AllFourDelimiterKinds",
     {u"a.example.com,b.example.com;c.example.com d.example.com"},
     {u"a.example.com", u"b.example.com", u"c.example.com", u"d.example.com"}},
    {"RepeatKeptOnce", {u"example.com, example.com"}, {u"example.com"}},
    {"FinalDotRemovedBeforeComparing", {u"see example.com. and example.com"}, {u"example.com"}},
    {"SentenceFinalWord", {u"The end."}, {u"end"}},
    {"CaseSensitive", {u"Example.COM example.com"}, {u"Example.COM", u"example.com"}},
    {"DelimitersOnly", {u" ,;\t ,, ;"}, {}},
    {"WebAddress", {u"https://www.example.com/path/page.html"}, {}},
    {"MailAddress", {u"write to user@example.com today"}, {}},
    {"RepeatOnLaterLine",
     {u"example.org", u"example.net", u"example.org"},
     {u"example.org", u"example.net"}},
    {"NoBreakSpaceJoins", {u"example.com\u00a0word"}, {}},
    {"BracketsAndQuotes", {u"(example.com) \"example.net\" [example.org] 'a.b'"}, {}},
    {"ControlCharactersSplit",
     {u"a.example.com\tb.example.com\vc.example.com\x01"
      u"d.example.com"},
     {u"a.example.com", u"b.example.com", u"c.example.com", u"d.example.com"}},
    {"FirstOccurrenceOrder",
     {u"b.x a.x", u"c.x", u"d.x", u"a.x", u"e.x b.x"},
     {u"b.x", u"a.x", u"c.x", u"d.x", u"e.x"}},
    {"LoneDotsAndDoubleDotsSkipped", {u". .. ... a. .b"}, {u"a", u"b"}},
    {"LineEndEndsToken", {u"exam", u"ple.com"}, {u"ple.com"}},
    {"WholeTextAsOneLine",
     {u"one.example\r\ntwo.example\r\none.example\r\n"},
     {u"one.example", u"two.example"}},
    {"NonAsciiNeverAccepted", {u"caf\u00e9.example b\u00fccher.de \u043f\u0440.\u0440\u0444"}, {}},
};

class CleanTest : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanTest, KeepsDistinctNamesInFirstSeenOrder) {
    const CleanCase& c = GetParam();
    // Kept as a named local so that it outlives the views taken from it.
    const testing_support::ExactLines exact(c.lines);
    const std::vector<std::u16string_view>& views = exact.views();
    // Vectors compare in order, so a sorted result would fail: FirstOccurrenceOrder expects b.x
    // before a.x.
    EXPECT_EQ(CleanDomains(std::span<const std::u16string_view>(views)), c.names);
    EXPECT_EQ(CleanDomains(std::span<const std::u16string>(c.lines)), c.names);
}

INSTANTIATE_TEST_SUITE_P(Texts, CleanTest, testing::ValuesIn(kCleanCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
