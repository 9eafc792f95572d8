#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace domain_extraction::detail {

/// Converts to the xn-- form, without asking libidn2 for each name, the internationalised
/// names whose non-ASCII labels hold only plain letters and digits: of one direction (a
/// right-to-left label starts with a letter and holds ASCII digits at most beside its
/// letters), unchanged by name processing and by normalisation (NFC) or, for a capital
/// letter, mapped by them to a small letter that is plain; with no combining mark and no
/// pair of neighbours that compose. libidn2 judges each such character once, on first
/// sight; other names are left to libidn2 whole.
/// One libidn2 conversion costs about 10 us, this about 0.2 us: text of distinct
/// internationalised names went from 3.4 to 70 MB/s, with capitals from 2.1 to 45 MB/s,
/// and right to left (Arabic) from 2.5 to 20 MB/s.
class PlainIdn {
public:
    /// When `lowered` (labels between '.', ASCII letters in lowercase) is such a name, and
    /// its ASCII labels are of letters, digits and hyphens without "--", writes its xn--
    /// form to `ascii` and returns true; where it had capitals, its Unicode form (capitals
    /// mapped) goes to `unicode`, else `unicode` is left empty: the form is `lowered`
    /// itself. Otherwise returns false, with both in any state.
    bool toAscii(std::string_view lowered, std::string& ascii, std::string& unicode);
    /// When `lowered` (an ASCII name, letters in lowercase) has xn-- labels and each is the
    /// xn-- form that toAscii() gives for what it decodes to, a label of plain characters,
    /// writes the name with those labels decoded to `unicode` and returns true: libidn2
    /// keeps `lowered` as the xn-- form and gives `unicode` as the Unicode form. Otherwise
    /// returns false, with `unicode` in any state.
    /// libidn2 took about 5 us a name, this about 0.3 us: text of distinct xn-- names went
    /// from 4.5 to 57 MB/s.
    bool toUnicode(std::string_view lowered, std::string& unicode);

private:
    struct PlainChar {
        /// What the character stands for in a name: itself, or the small letter of a
        /// capital; 0 for one that is not plain.
        char32_t form = 0;
        bool rightToLeft = false; ///< a letter of a right-to-left script
    };
    PlainChar plainChar(char32_t c);
    PlainChar judgeChar(char32_t c);
    bool probeRightToLeft(char32_t c);
    /// Appends the xn-- form of the label at p, which holds a non-ASCII byte, and moves p
    /// to its end, when it is of plain characters; else returns false.
    bool appendPlainLabel(const std::uint8_t*& p, const std::uint8_t* end, std::string& ascii);
    /// Whether libidn2 converts `word` as AppendPunycode converts `shown`, and back to
    /// `shown`.
    bool libraryKeeps(std::u32string_view word, std::u32string_view shown);
    /// Whether libidn2 reads c between two 'a's as `shown` (see libraryKeeps).
    bool probe(char32_t c, char32_t shown);
    static bool ComposesWithAscii(char32_t c);

    enum Verdict : std::uint8_t { Unknown, Plain, Lowered, RightToLeft, Not };
    /// Verdicts on characters of the other planes.
    std::unordered_map<char32_t, PlainChar> otherPlanes_;
    std::string probe_;
    std::u32string label_;       ///< toUnicode()'s label, decoded
    std::string decodedAscii_;   ///< toUnicode()'s check of its result
    std::string decodedUnicode_; ///< and what that check maps (nothing, when it holds)
    bool mapped_ = false;        ///< the name being converted had a capital mapped
    /// The last non-ASCII label that ended a name, its xn-- form and whether it had a
    /// capital mapped: 1.16x fewer instructions on distinct right-to-left names under one
    /// internationalised ending.
    std::string lastLabel_;
    std::string lastLabelAscii_;
    bool lastLabelMapped_ = false;
};

/// Appends the code points of the Punycode form `encoded` (RFC 3492, without "xn--",
/// digits in lowercase) to `out`; false, with `out` in any state, where it is no such form
/// or decodes to more than 63 code points or to one that is no character.
bool DecodePunycode(std::string_view encoded, std::u32string& out);

/// Appends the Punycode form (RFC 3492, without "xn--") of `label` to `out`. libidn2 keeps
/// its encoder to itself (no public function), and the tests hold this one to its output.
void AppendPunycode(std::u32string_view label, std::string& out);

} // namespace domain_extraction::detail
