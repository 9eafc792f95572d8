#include "PlainIdn.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <idn2.h>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utf8.h>
#include <utility>
#include <vector>

namespace {

using domain_extraction::detail::PlainIdn;

struct FreeString {
    void operator()(char* p) const noexcept { std::free(p); }
};

/// The library's xn-- form of `name`, and the Unicode form it converts back to.
std::optional<std::pair<std::string, std::string>> LibraryForms(const std::string& name) {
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
    return std::pair<std::string, std::string>(ascii.get(), unicode.get());
}

/// Wherever the shortcut gives forms, libidn2 gives the same for the whole name. Returns
/// whether the shortcut gave them.
bool ExpectSameAsLibrary(PlainIdn& plain, const std::string& name) {
    std::string ascii;
    std::string unicode;
    if (!plain.toAscii(name, ascii, unicode)) {
        return false;
    }
    EXPECT_EQ(LibraryForms(name), std::make_pair(ascii, unicode.empty() ? name : unicode)) << name;
    return true;
}

/// Wherever the shortcut decodes the xn-- name `ascii`, libidn2 keeps it as its xn-- form
/// and gives the same Unicode form. Returns whether the shortcut decoded it.
bool ExpectSameAsLibraryFromAscii(PlainIdn& plain, const std::string& ascii) {
    std::string unicode;
    if (!plain.toUnicode(ascii, unicode)) {
        return false;
    }
    EXPECT_EQ(LibraryForms(ascii), std::make_pair(ascii, unicode)) << ascii;
    return true;
}

/// Names that hold the character `one` (UTF-8) in each place a label gives it.
std::vector<std::string> NamesWith(const std::string& one) {
    return {one + ".de", std::string("a").append(one).append("1.example.com"),
            std::string(one).append(one).append(".x").append(one).append(".org"),
            std::string(one).append("12.example.com"), std::string("1").append(one).append(".de")};
}

TEST(PlainIdn, EveryCharacterAgreesWithTheLibrary) {
    PlainIdn plain;
    std::size_t converted = 0;
    for (char32_t c = 0x80; c < 0x32000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        for (const std::string& name : NamesWith(utf8::utf32to8(std::u32string(1, c)))) {
            converted += ExpectSameAsLibrary(plain, name) ? 1u : 0u;
        }
    }
    EXPECT_GT(converted, 100000u); // the shortcut serves most scripts' letters
}

TEST(PlainIdn, EveryCharacterDecodesAsTheLibraryDoes) {
    // Each xn-- form the shortcut makes, as a text would give it, is decoded back.
    PlainIdn plain;
    PlainIdn decoder;
    std::size_t decoded = 0;
    for (char32_t c = 0x80; c < 0x32000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        for (const std::string& name : NamesWith(utf8::utf32to8(std::u32string(1, c)))) {
            std::string ascii;
            std::string unicode;
            if (plain.toAscii(name, ascii, unicode)) {
                EXPECT_TRUE(ExpectSameAsLibraryFromAscii(decoder, ascii)) << ascii;
                ++decoded;
            }
        }
    }
    EXPECT_GT(decoded, 100000u);
}

TEST(PlainIdn, DecodesOnlyWhatTheLibraryKeeps) {
    // Labels near valid ones: digits changed, cut short, lengthened, in other orders;
    // Punycode that overflows, ends early or decodes to ASCII or to a label too long.
    const std::vector<std::string> seeds = {
        "mnchen-3ya", "mgbh0fb1", "wgbh1c", "e1afmkfd",  "4gbrim",     "fiqs8s",
        "d1acufc",    "c1yn36f",  "9dbq2a", "bcher-kva", "1lqs71d",    "h28h",
        "zca",        "a-ecp",    "abc-",   "-",         "99999999999"};
    const std::string_view digits = "abcdefghijklmnopqrstuvwxyz0123456789-";
    PlainIdn plain;
    std::mt19937 random(5);
    std::size_t decoded = 0;
    for (int round = 0; round < 40000; ++round) {
        std::string label = seeds[random() % seeds.size()];
        for (std::size_t edits = random() % 3; edits > 0; --edits) {
            const std::size_t at = random() % (label.size() + 1);
            const char digit = digits[random() % digits.size()];
            switch (random() % 3) {
            case 0:
                label.insert(at, 1, digit);
                break;
            case 1:
                label.erase(at, 1);
                break;
            default:
                if (at < label.size()) {
                    label[at] = digit;
                }
                break;
            }
        }
        const std::string ending = round % 2 == 0 ? ".de" : ".xn--wgbh1c";
        std::string name = "xn--";
        name.append(label).append(ending);
        decoded += ExpectSameAsLibraryFromAscii(plain, name) ? 1u : 0u;
        name = "a.xn--";
        name.append(label).append(".").append(label).append(".com");
        decoded += ExpectSameAsLibraryFromAscii(plain, name) ? 1u : 0u;
    }
    EXPECT_GT(decoded, 1000u);
    std::string unicode;
    for (const char* name : {"xn--abc-.de", "xn--.de", "xn--mnchen-3ya.a--b.de",
                             "xn--99999999999.de", "xn--ls8h.de", "www.example.de"}) {
        EXPECT_FALSE(plain.toUnicode(name, unicode)) << name;
    }
}

TEST(PlainIdn, NamesUnderOneEndingInEitherCase) {
    // The ending of the name before is taken again only where it is the same bytes.
    PlainIdn plain;
    for (const char* name :
         {"\xD0\xBF.\xD1\x80\xD1\x84", "\xD0\x9F.\xD1\x80\xD1\x84", "a.\xD0\xA0\xD0\xA4",
          "\xD0\xBF.\xD0\xA0\xD0\xA4", "\xD0\x9F.\xD0\xA0\xD0\xA4", "b.\xD1\x80\xD1\x84",
          "\xD9\x85\xD8\xAB\xD8\xA7\xD9\x84.\xD9\x85\xD8\xB5\xD8\xB1",
          "\xD9\x85\xD8\xAB\xD8\xA7\xD9\2041.\xD9\x85\xD8\xB5\xD8\xB1"}) {
        EXPECT_TRUE(ExpectSameAsLibrary(plain, name)) << name;
    }
}

TEST(PlainIdn, NeighboursThatComposeAreLeftToTheLibrary) {
    // Hangul jamo compose into syllables, and so do these vowel signs with their consonants.
    const std::vector<std::u32string> pool = {
        U"\u1100", U"\u1161", U"\u11A8", U"\uAC00", U"\u0B47", U"\u0B3E", U"\u0DD9",
        U"\u0DCF", U"\u304B", U"\u3099", U"e",      U"\u0301", U"\u00E9", U"\u00DF",
        U"\u03C2", U"1",      U"\u00C9", U"\u0130", U"\u1E9E", U"\u03A3"};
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
    std::string unicode;
    EXPECT_FALSE(plain.toAscii("\xE1\x84\x80\xE1\x85\xA1.kr", ascii, unicode)); // U+1100 U+1161
}

TEST(PlainIdn, LeavesOtherNamesToTheLibrary) {
    PlainIdn plain;
    std::string ascii;
    std::string unicode;
    for (const char* name :
         {"xn--mnchen-3ya.de", "m\xC3\xBC--x.de", "M\xC3\x9C.de", "ab--c.m\xC3\xBC.de",
          "m\xC3\xBC-.de", "caf\xC3.com", ".m\xC3\xBC.de", "m\xC3\xBC..de", "1\xD7\x90.co.il",
          "a\xD7\x90.co.il", "a_\xC3\xBC.de"}) {
        EXPECT_FALSE(plain.toAscii(name, ascii, unicode)) << name;
    }
}

TEST(PlainIdn, ConvertsLettersOfEitherCaseAndDirection) {
    PlainIdn plain;
    const std::pair<const char*, const char*> names[] = {
        {"m\xC3\xBCnchen.example.de", "m\xC3\xBCnchen.example.de"}, // münchen
        {"m\xC3\x9Cnchen.example.de", "m\xC3\xBCnchen.example.de"}, // mÜnchen
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.de",     // Пример
         "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.de"},
        {"\xD9\x85\xD8\xAB\xD8\xA7\xD9\x84"
         "123.\xD9\x85\xD8\xB5\xD8\xB1", // مثال123.مصر
         "\xD9\x85\xD8\xAB\xD8\xA7\xD9\x84"
         "123.\xD9\x85\xD8\xB5\xD8\xB1"},
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.co.il", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.co.il"}};
    for (const auto& [name, shown] : names) {
        std::string ascii;
        std::string unicode;
        ASSERT_TRUE(plain.toAscii(name, ascii, unicode)) << name;
        EXPECT_EQ(unicode.empty() ? std::string(name) : unicode, shown);
        EXPECT_TRUE(ExpectSameAsLibrary(plain, name));
    }
}

} // namespace
