#include "domain_extraction/EncodedText.h"

#include "domain_extraction/DomainCollector.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

using domain_extraction::DecodeToUtf8;
using domain_extraction::DomainCollector;
using domain_extraction::EncodedFeed;

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string utf8;
};

const DecodeCase kDecodeCases[] = {
    {"Utf8", "caf\xc3\xa9 a.example\r\n", "caf\xc3\xa9 a.example\r\n"},
    {"Utf8Mark",
     "\xef\xbb\xbf"
     "a",
     "a"},
    {"Utf16Le",
     std::string("\xff\xfe"
                 "a\0\xe9\0",
                 6),
     "a\xc3\xa9"},
    {"Utf16BePair", std::string("\xfe\xff\xd8\x3d\xde\x00", 6), "\xf0\x9f\x98\x80"},
    {"StrayByte",
     "a\xff"
     "b",
     "a\xef\xbf\xbd"
     "b"},
    {"CutSequence", "a\xe2\x82", "a\xef\xbf\xbd\xef\xbf\xbd"},
    {"Overlong", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
    {"EncodedSurrogate", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    {"BeyondUnicode", "\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    {"LoneSurrogate", std::string("\xff\xfe\x00\xdcx\0", 6), "\xef\xbf\xbdx"},
    {"OddLastByte", std::string("\xff\xfex\0y", 5), "x\xef\xbf\xbd"},
    {"Nul", std::string("a\0b", 3), std::string("a\0b", 3)},
    {"MarkOnly", "\xff\xfe", ""},
    {"Empty", "", ""},
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesValidUtf8) {
    // An exactly sized copy, so that a read past the end is caught under AddressSanitizer.
    const std::string bytes = GetParam().bytes;
    EXPECT_EQ(DecodeToUtf8(bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Files, DecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& row) { return std::string(row.param.name); });

std::string NamesOf(std::string_view bytes, std::size_t piece) {
    DomainCollector collector;
    EncodedFeed feed(collector);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        feed.feed(bytes.substr(at, piece));
    }
    feed.finish();
    return std::string(collector.joined());
}

std::string Utf16Le(std::string_view ascii) {
    std::string bytes = "\xff\xfe";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

std::string Utf16Be(std::string_view ascii) {
    std::string bytes = "\xfe\xff";
    for (const char c : ascii) {
        bytes += '\0';
        bytes += c;
    }
    return bytes;
}

// A file gives the same names however its bytes are cut into pieces, mark and units
// included.
TEST(EncodedFeedTest, SameNamesWhateverThePieces) {
    const std::string text = "one.example, two.example\nthree.example one.example";
    const std::string expected = "one.example\ntwo.example\nthree.example\n";
    for (const std::string& bytes : {text, "\xef\xbb\xbf" + text, Utf16Le(text), Utf16Be(text)}) {
        for (std::size_t piece = 1; piece <= 8; ++piece) {
            EXPECT_EQ(NamesOf(bytes, piece), expected) << "piece of " << piece;
        }
    }
}

TEST(EncodedFeedTest, ShortInputsAndCutTokens) {
    EXPECT_EQ(NamesOf("a.b", 1), "a.b\n");
    EXPECT_EQ(NamesOf("\xff\xfe", 1), "");
    // A lone final byte of UTF-16 spoils the token it ends.
    EXPECT_EQ(NamesOf(Utf16Le("x.example y.example") + "z", 3), "x.example\n");
    DomainCollector collector;
    EncodedFeed feed(collector);
    feed.feed("a.example b.example");
    feed.finish(true); // a failed read cut the last token short
    EXPECT_EQ(collector.joined(), "a.example\n");
}

} // namespace
