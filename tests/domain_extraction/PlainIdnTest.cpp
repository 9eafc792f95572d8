#include "PlainIdn.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <idn2.h>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utf8.h>
#include <vector>

namespace {

using domain_extraction::detail::PlainIdn;

struct FreeString {
    void operator()(char* p) const noexcept { std::free(p); }
};

/// The library's xn-- form of `name`, when it converts back to `name` itself.
std::optional<std::string> LibraryForm(const std::string& name) {
    char* raw = nullptr;
    if (idn2_to_ascii_8z(name.c_str(), &raw, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT) != IDN2_OK) {
        return std::nullopt;
    }
    const std::unique_ptr<char, FreeString> ascii(raw);
    char* back = nullptr;
    if (idn2_to_unicode_8z8z(ascii.get(), &back, 0) != IDN2_OK) {
        return std::nullopt;
    }
    const std::unique_ptr<char, FreeString> unicode(back);
    if (name != unicode.get()) {
        return std::nullopt;
    }
    return std::string(ascii.get());
}

/// Wherever the shortcut gives a form, libidn2 gives the same for the whole name.
void ExpectSameAsLibrary(PlainIdn& plain, const std::string& name) {
    std::string ascii;
    if (plain.toAscii(name, ascii)) {
        EXPECT_EQ(LibraryForm(name), ascii) << name;
    }
}

TEST(PlainIdn, EveryCharacterAgreesWithTheLibrary) {
    PlainIdn plain;
    std::size_t converted = 0;
    for (char32_t c = 0x80; c < 0x32000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        const std::string one = utf8::utf32to8(std::u32string(1, c));
        for (const std::string& name :
             {one + ".de", std::string("a").append(one).append("1.example.com"),
              std::string(one).append(one).append(".x").append(one).append(".org")}) {
            std::string ascii;
            if (plain.toAscii(name, ascii)) {
                ++converted;
                EXPECT_EQ(LibraryForm(name), ascii) << name;
            }
        }
    }
    EXPECT_GT(converted, 100000u); // the shortcut serves most scripts' letters
}

TEST(PlainIdn, NeighboursThatComposeAreLeftToTheLibrary) {
    // Hangul jamo compose into syllables, and so do these vowel signs with their consonants.
    const std::vector<std::u32string> pool = {
        U"\u1100", U"\u1161", U"\u11A8", U"\uAC00", U"\u0B47", U"\u0B3E", U"\u0DD9", U"\u0DCF",
        U"\u304B", U"\u3099", U"e",      U"\u0301", U"\u00E9", U"\u00DF", U"\u03C2", U"1"};
    PlainIdn plain;
    std::mt19937 random(3);
    for (int round = 0; round < 20000; ++round) {
        std::u32string label;
        for (std::size_t i = 0, n = 1 + random() % 4; i < n; ++i) {
            label += pool[random() % pool.size()];
        }
        ExpectSameAsLibrary(plain, utf8::utf32to8(label) + ".kr");
    }
    std::string ascii;
    EXPECT_FALSE(plain.toAscii("\xE1\x84\x80\xE1\x85\xA1.kr", ascii)); // U+1100 U+1161
}

TEST(PlainIdn, LeavesOtherNamesToTheLibrary) {
    PlainIdn plain;
    std::string ascii;
    for (const char* name : {"xn--mnchen-3ya.de", "m\xC3\xBC--x.de", "M\xC3\x9C.de",
                             "ab--c.m\xC3\xBC.de", "m\xC3\xBC-.de", "caf\xC3.com", ".m\xC3\xBC.de",
                             "m\xC3\xBC..de", "\xD7\x90.co.il", "a_\xC3\xBC.de"}) {
        EXPECT_FALSE(plain.toAscii(name, ascii)) << name;
    }
    ASSERT_TRUE(plain.toAscii("m\xC3\xBCnchen.example.de", ascii));
    EXPECT_EQ(ascii, "xn--mnchen-3ya.example.de");
}

} // namespace
