/*
 * Checks ToAnsi and FromAnsi, which convert between UTF-16 and Windows-1252 bytes. A table of
 * short texts fixes the bytes ToAnsi must give, with '?' for a character that has none. Two loops
 * then join the directions: one takes every byte to a unit and back, the other takes every single
 * unit to a byte and, unless that is '?', back.
 */
#include "domain_extraction/AnsiText.h"

#include "ExactBuffer.h"

#include <gtest/gtest.h>

namespace {

using domain_extraction::FromAnsi;
using domain_extraction::ToAnsi;

struct AnsiCase {
    // Becomes part of the test's name, so GoogleTest needs it unique and free of spaces and
    // punctuation.
    const char* name;
    std::u16string text;
    std::string ansi;
};

// ControlsAndDel passes its length, 4, because the leading NUL would otherwise end the literal at
// once.
const AnsiCase kAnsiCases[] = {
    {"Empty", u"", ""},
    {"Ascii", u"Example.com -_@", "Example.com -_@"},
    {"ControlsAndDel", std::u16string(u"\0\t\x1f\x7f", 4), std::string("\0\t\x1f\x7f", 4)},
    {"Latin1", u"caf\u00e9 \u00a0\u00ff", "caf\xe9 \xa0\xff"},
    {"C1RangeOf1252", u"\u20ac\u201a\u2122\u0178\u0152", "\x80\x82\x99\x9f\x8c"},
    {"UndefinedBytesAsC1", u"\u0081\u008d\u008f\u0090\u009d", "\x81\x8d\x8f\x90\x9d"},
    {"OtherC1ControlsAreSubstituted", u"\u0080\u0085\u009f", "???"},
    {"NoBestFit", u"\u0100\u2215\uff0e\u3000", "????"},
    {"SurrogatePairIsOneCharacter", u"a\U0001F600b", "a?b"},
    {"LoneSurrogates", std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)}, "a?b?"},
    {"HighSurrogateAtEnd", std::u16string{u'x', char16_t(0xDBFF)}, "x?"},
    {"ReversedPair", std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "??"},
};

class AnsiTextTest : public testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiTextTest, ConvertsToWindows1252) {
    const AnsiCase& c = GetParam();
    const testing_support::ExactBuffer<char16_t> text(c.text);
    EXPECT_EQ(ToAnsi(text.view()), c.ansi);
}

INSTANTIATE_TEST_SUITE_P(Texts, AnsiTextTest, testing::ValuesIn(kAnsiCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(AnsiTextRoundTrip, EveryByteHasOneUnitAndBack) {
    for (unsigned b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::u16string unit = FromAnsi(byte);
        ASSERT_EQ(unit.size(), 1u) << "byte " << b;
        EXPECT_EQ(ToAnsi(unit), byte) << "byte " << b;
    }
}

TEST(AnsiTextRoundTrip, OnlyTheSubstituteMapsToQuestionMark) {
    for (unsigned u = 0; u < 0x10000; ++u) {
        const std::u16string unit(1, static_cast<char16_t>(u));
        const std::string ansi = ToAnsi(unit);
        ASSERT_EQ(ansi.size(), 1u);
        // U+003F and a substituted unit such as U+0100 both give '?', so that byte cannot lead
        // back to its unit. Any other byte must, which rules out a best-fit mapping such as U+0100
        // to 'A'.
        if (ansi != "?") {
            EXPECT_EQ(FromAnsi(ansi), unit) << "unit " << u;
        }
    }
}

} // namespace
