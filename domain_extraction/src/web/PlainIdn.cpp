/*
 * Converts internationalised host names between their Unicode and xn-- forms without calling
 * libidn2 for each name. toAscii() copies ASCII labels and hands the others to appendPlainLabel(),
 * which accepts a label when plainChar() finds each non-ASCII character plain and then encodes it
 * as Punycode. A character not seen before is judged by its Unicode properties and by probe words
 * sent through libidn2, and the verdict is cached. toUnicode() decodes xn-- labels and accepts the
 * result if toAscii() turns it back into the same name. A false return means this path did not
 * take the name, not that the name is invalid. Conversions write to scratch members, so one
 * converter must not serve two threads at once.
 */
#include "PlainIdn.h"

#include "ShortUtf8.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <idn2.h>
#include <memory>
#include <string_view>
#include <unicase.h>
#include <unictype.h>
#include <uninorm.h>
#include <unistr.h>

namespace domain_extraction::detail {
namespace {

// Nontransitional processing keeps characters such as ß instead of replacing them. Input is
// normalised to NFC first, which is why the checks below refuse characters that would compose with
// a neighbour.
constexpr int IdnFlags = IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT;
/// No label of a host is longer, in its xn-- form or any other.
constexpr std::size_t MaxLabelCodePoints = 63;

// Strings returned by libidn2 belong to the caller; this deleter releases them on each way out of
// libraryKeeps().
struct FreeString {
    void operator()(char* p) const noexcept { std::free(p); }
};
using LibraryString = std::unique_ptr<char, FreeString>;

// Takes a whole code point, so that a non-ASCII character is not cut down to a byte that looks
// like a letter.
bool IsLowerAlnum(char32_t c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Capitals are not accepted: names must arrive with their ASCII letters already in lowercase.
bool IsAsciiHostByte(std::uint8_t b) noexcept {
    return IsLowerAlnum(b) || b == '-';
}

// Digits 0 to 25 become a to z and 26 to 35 become 0 to 9, so 10 gives 'k' and 26 gives '0'. `d`
// must be below 36.
char PunycodeDigit(std::uint32_t d) noexcept {
    return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26));
}

// Computes the bias for the next number from the size of the last one, so that numbers of similar
// size take few digits. Encoder and decoder must call it with equal arguments, or they drift
// apart. For the first insertion in "bücher", delta 745 and 6 points give 745 / 700 = 1, then 36 *
// 1 / 39 = 0.
std::uint32_t Adapt(std::uint32_t delta, std::uint32_t points, bool first) noexcept {
    constexpr std::uint32_t Base = 36, TMin = 1, TMax = 26, Skew = 38, Damp = 700;
    delta = first ? delta / Damp : delta / 2;
    delta += delta / points;
    std::uint32_t k = 0;
    while (delta > ((Base - TMin) * TMax) / 2) {
        delta /= Base - TMin;
        k += Base;
    }
    return k + (Base - TMin + 1) * delta / (delta + Skew);
}

} // namespace

// Appends the Punycode of one label, without "xn--". The ASCII characters go first, then a '-' if
// there were any, then one variable-length number for each other character, in code point order.
// Each number counts the insertion states skipped since the last one. For "bücher", "bcher-" is
// written, delta is (252 - 128) * 6 = 744, plus 1 for the 'b' before the ü, and 745 is written as
// "kva".
void AppendPunycode(std::u32string_view label, std::string& out) {
    constexpr std::uint32_t Base = 36, TMin = 1, TMax = 26;
    // Room for 5 digits a character (36^5 > 0x110000 * 64), its ASCII ones and '-'.
    constexpr std::size_t MaxCodePoints = 64;
    std::array<char, 6 * MaxCodePoints + 1> digits;
    // A label too long for the array appends nothing at all, so callers must keep to the limit
    // themselves.
    if (label.size() > MaxCodePoints) {
        return;
    }
    std::size_t size = 0;
    for (const char32_t c : label) {
        if (c < 0x80) {
            digits[size++] = static_cast<char>(c);
        }
    }
    const auto basic = static_cast<std::uint32_t>(size);
    if (basic > 0) {
        digits[size++] = '-';
    }
    std::uint32_t n = 0x80;
    std::uint32_t delta = 0;
    std::uint32_t bias = 72;
    for (std::uint32_t handled = basic; handled < label.size();) {
        // Finds the smallest code point not yet handled; starting above the last valid one lets
        // any remaining character replace it.
        std::uint32_t next = 0x110000;
        for (const char32_t c : label) {
            if (c >= n && c < next) {
                next = c;
            }
        }
        // Each code point passed over stands for one state per insertion place, and there are
        // handled + 1 places.
        delta += (next - n) * (handled + 1);
        n = next;
        for (const char32_t c : label) {
            if (c < n) {
                // A smaller character is already in the decoder's output, so passing it moves the
                // insertion place on by one.
                ++delta;
            } else if (c == n) {
                std::uint32_t q = delta;
                for (std::uint32_t k = Base;; k += Base) {
                    // The threshold is k - bias held between 1 and 26. A digit below it ends the
                    // number, which is how the decoder finds the end without a separator.
                    const std::uint32_t t = k <= bias ? TMin : k >= bias + TMax ? TMax : k - bias;
                    if (q < t) {
                        break;
                    }
                    digits[size++] = PunycodeDigit(t + (q - t) % (Base - t));
                    q = (q - t) / (Base - t);
                }
                digits[size++] = PunycodeDigit(q);
                bias = Adapt(delta, handled + 1, handled == basic);
                delta = 0;
                ++handled;
            }
        }
        ++delta;
        ++n;
    }
    out.append(digits.data(), size);
}

// Appends the decoded label to `out`, reversing AppendPunycode(). On failure `out` may hold part
// of the label. For "bcher-kva", the digits 10, 21 and 0 give i = 10 + 21 * 35 = 745; with 6
// points, n becomes 128 + 745 / 6 = 252 (ü), inserted at 745 % 6 = 1. Odd spellings such as "abc-"
// decode too; toUnicode() refuses them by converting back.
bool DecodePunycode(std::string_view encoded, std::u32string& out) {
    constexpr std::uint32_t Base = 36, TMin = 1, TMax = 26, MaxCode = 0x10FFFF;
    const std::size_t start = out.size();
    // The last hyphen is the separator, since the ASCII part may itself hold hyphens.
    const std::size_t delimiter = encoded.rfind('-');
    std::size_t in = 0;
    if (delimiter != std::string_view::npos) {
        for (; in < delimiter; ++in) {
            out += static_cast<char32_t>(static_cast<unsigned char>(encoded[in]));
        }
        ++in;
    }
    // Any other byte, capitals included, yields 36, which is refused below as no digit.
    const auto digit = [](char c) -> std::uint32_t {
        return c >= 'a' && c <= 'z'   ? static_cast<std::uint32_t>(c - 'a')
               : c >= '0' && c <= '9' ? static_cast<std::uint32_t>(c - '0' + 26)
                                      : Base;
    };
    std::uint32_t n = 0x80;
    std::uint32_t i = 0;
    std::uint32_t bias = 72;
    while (in < encoded.size()) {
        const std::uint32_t before = i;
        std::uint32_t w = 1;
        for (std::uint32_t k = Base;; k += Base) {
            if (in == encoded.size()) {
                return false;
            }
            const std::uint32_t d = digit(encoded[in++]);
            // Every bound here keeps i and w far below 2^32.
            if (d >= Base || d > (MaxCode * MaxLabelCodePoints - i) / w) {
                return false;
            }
            i += d * w;
            const std::uint32_t t = k <= bias ? TMin : k >= bias + TMax ? TMax : k - bias;
            if (d < t) {
                break;
            }
            w *= Base - t;
            if (w > MaxCode * MaxLabelCodePoints) {
                return false;
            }
        }
        // The length once this character is in, which is also the number of places it can go.
        const auto points = static_cast<std::uint32_t>(out.size() - start + 1);
        if (points > MaxLabelCodePoints) {
            return false;
        }
        // `before` is 0 for the first insertion alone, because the ++i below leaves i at 1 or
        // more.
        bias = Adapt(i - before, points, before == 0);
        n += i / points;
        i %= points;
        // Surrogates are not characters and have no UTF-8 form.
        if (n > MaxCode || (n >= 0xD800 && n <= 0xDFFF)) {
            return false;
        }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(start + i), static_cast<char32_t>(n));
        ++i;
    }
    // The check in the loop runs per insertion, so a label of ASCII characters alone is measured
    // here.
    return out.size() - start <= MaxLabelCodePoints;
}

// Whether libidn2 turns `word` into the Punycode of `shown`, and that back into `shown`. Both
// directions must agree before a character may skip the library.
bool PlainIdn::libraryKeeps(std::u32string_view word, std::u32string_view shown) {
    const auto utf8 = [](std::u32string_view w, std::string& out) {
        // Probe words have three characters at most, 12 bytes in UTF-8, so the conversion fits
        // here and allocates nothing that would need freeing.
        std::uint8_t bytes[32];
        std::size_t size = sizeof bytes;
        const std::uint8_t* const converted =
            u32_to_u8(reinterpret_cast<const std::uint32_t*>(w.data()), w.size(), bytes, &size);
        out.assign(reinterpret_cast<const char*>(converted), size);
    };
    utf8(word, probe_);
    // The prefix is added even if `shown` is all ASCII, which makes such a probe fail: the Kelvin
    // sign lowers to 'k', and libidn2 gives "aka", not "xn--aka-".
    std::string expected = "xn--";
    AppendPunycode(shown, expected);
    char* out = nullptr;
    bool same = idn2_to_ascii_8z(probe_.c_str(), &out, IdnFlags) == IDN2_OK;
    const LibraryString ascii(out);
    // `same` is tested first, so a null string from a failed call is never read.
    same = same && expected == ascii.get();
    char* back = nullptr;
    same = same && idn2_to_unicode_8z8z(ascii.get(), &back, 0) == IDN2_OK;
    const LibraryString unicode(back);
    if (same) {
        utf8(shown, probe_);
        same = probe_ == unicode.get();
    }
    return same;
}

bool PlainIdn::probe(char32_t c, char32_t shown) {
    return libraryKeeps(std::u32string{U'a', c, U'a'}, std::u32string{U'a', shown, U'a'});
}

// Tries both orders, with the ASCII character before and after. Since such characters are refused,
// appendPlainLabel() need check composition between non-ASCII neighbours alone.
bool PlainIdn::ComposesWithAscii(char32_t c) {
    for (ucs4_t a = '0'; a <= 'z'; ++a) {
        if (uc_composition(a, c) != 0 || uc_composition(c, a) != 0) {
            return true;
        }
    }
    return false;
}

// Returns the form to encode, 0 for a character that is not plain, and whether it is written right
// to left. Relaxed order is enough for the shared table: each entry stands alone, and threads that
// judge the same character at once store the same verdict.
PlainIdn::PlainChar PlainIdn::plainChar(char32_t c) {
    // Verdicts on characters of the first plane, for all converters: they depend on the
    // libraries alone, and a converter of its own zeroed 64 KB for each new collector.
    static std::array<std::atomic<std::uint8_t>, 0x10000> firstPlaneVerdicts;
    std::atomic<std::uint8_t>* firstPlane = nullptr;
    if (c < 0x10000) {
        firstPlane = &firstPlaneVerdicts[c];
        switch (firstPlane->load(std::memory_order_relaxed)) {
        case Unknown:
            break;
        case Plain:
            return {c, false};
        case Lowered:
            // The table holds a verdict, not the small letter, which is looked up again here.
            return {uc_tolower(c), false};
        case RightToLeft:
            return {c, true};
        default:
            return {0, false};
        }
    } else if (const auto found = otherPlanes_.find(c); found != otherPlanes_.end()) {
        return found->second;
    }
    const PlainChar plain = judgeChar(c);
    if (firstPlane != nullptr) {
        firstPlane->store(plain.form == 0     ? Not
                          : plain.rightToLeft ? RightToLeft
                          : plain.form == c   ? Plain
                                              : Lowered,
                          std::memory_order_relaxed);
    } else {
        otherPlanes_.emplace(c, plain);
    }
    return plain;
}

PlainIdn::PlainChar PlainIdn::judgeChar(char32_t c) {
    // Letters and digits of one direction only, with no contextual rule and no combining
    // mark. A capital letter is taken where name processing maps it to a small one that
    // is plain.
    const auto isPlainShape = [](char32_t x, bool rightToLeft) {
        const int bidi = uc_bidi_category(x);
        const bool direction =
            rightToLeft ? bidi == UC_BIDI_R || bidi == UC_BIDI_AL : bidi == UC_BIDI_L;
        const std::uint32_t categories = rightToLeft
                                             ? UC_CATEGORY_MASK_Lo
                                             : UC_CATEGORY_MASK_Ll | UC_CATEGORY_MASK_Lm |
                                                   UC_CATEGORY_MASK_Lo | UC_CATEGORY_MASK_Nd;
        return direction && uc_is_general_category_withtable(x, categories) &&
               uc_combining_class(x) == UC_CCC_NR && !ComposesWithAscii(x);
    };
    if (isPlainShape(c, false)) {
        return {probe(c, c) ? c : 0, false};
    }
    if (isPlainShape(c, true)) {
        return {probeRightToLeft(c) ? c : 0, true};
    }
    if (uc_is_general_category(c, UC_CATEGORY_Lu) && uc_combining_class(c) == UC_CCC_NR &&
        !ComposesWithAscii(c)) {
        // Both letters are probed: the small one must be plain by itself, and libidn2 must map the
        // capital to it.
        const char32_t lower = uc_tolower(c);
        const bool plain =
            lower != c && isPlainShape(lower, false) && probe(lower, lower) && probe(c, lower);
        return {plain ? lower : 0, false};
    }
    return {0, false};
}

// The word cannot be framed by 'a' as in probe(), because a right-to-left label may not hold a
// left-to-right letter.
bool PlainIdn::probeRightToLeft(char32_t c) {
    // Also after a digit.
    const std::u32string twice{c, c};
    const std::u32string aroundADigit{c, U'1', c};
    return libraryKeeps(twice, twice) && libraryKeeps(aroundADigit, aroundADigit);
}

// On success, an empty `unicode` means that `lowered` already is the Unicode form. With a mapped
// capital, "bÜcher.de" gives "xn--bcher-kva.de" and "bücher.de". An empty name or label, a
// trailing dot included, returns false, and `ascii` may then hold a partial result.
bool PlainIdn::toAscii(std::string_view lowered, std::string& ascii, std::string& unicode) {
    ascii.clear();
    unicode.clear();
    mapped_ = false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(lowered.data());
    const auto* const end = p + lowered.size();
    while (true) {
        const auto* const start = p;
        // Stops at the second of two adjacent hyphens. The label then goes to appendPlainLabel(),
        // which refuses hyphens, so neither "a--b" nor an xn-- label is copied as plain ASCII.
        while (p < end && IsAsciiHostByte(*p) && !(*p == '-' && p != start && p[-1] == '-')) {
            ++p;
        }
        if (p == end || *p == '.') {
            if (p == start) {
                return false;
            }
            ascii.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
        } else {
            // A label with non-ASCII characters; the last one of a name is often that of
            // the name before (a country's ending).
            p = start;
            const auto* const labelEnd = static_cast<const std::uint8_t*>(
                std::memchr(p, '.', static_cast<std::size_t>(end - p)));
            const std::string_view label(reinterpret_cast<const char*>(p),
                                         static_cast<std::size_t>((labelEnd ? labelEnd : end) - p));
            if (labelEnd == nullptr && label == lastLabel_) {
                ascii += lastLabelAscii_;
                mapped_ = mapped_ || lastLabelMapped_;
                p = end;
            } else {
                // mapped_ is cleared for this label so that the cache records whether this label
                // had a capital, not an earlier one; the name's own flag is restored after.
                const bool mappedBefore = mapped_;
                mapped_ = false;
                const std::size_t from = ascii.size();
                if (!appendPlainLabel(p, end, ascii)) {
                    return false;
                }
                if (labelEnd == nullptr) {
                    lastLabel_.assign(label);
                    lastLabelAscii_.assign(ascii, from);
                    lastLabelMapped_ = mapped_;
                }
                mapped_ = mappedBefore || mapped_;
            }
        }
        if (p == end) {
            break;
        }
        ascii += '.';
        ++p;
    }
    if (!mapped_) {
        return true; // the Unicode form is `lowered` itself
    }
    // Capitals were mapped: the Unicode form is that of each character.
    for (const auto* q = reinterpret_cast<const std::uint8_t*>(lowered.data()); q < end;) {
        // Each character was accepted above, so it decodes and its form is not 0.
        ucs4_t c = *q;
        const int length = c < 0x80 ? 1 : u8_mbtoucr(&c, q, static_cast<std::size_t>(end - q));
        std::uint8_t bytes[4];
        const int size = u8_uctomb(bytes, c < 0x80 ? c : plainChar(c).form, sizeof bytes);
        unicode.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
        q += length;
    }
    return true;
}

// Returns true for a name with at least one xn-- label whose decoded form passes the round trip
// below; otherwise `unicode` must not be used.
bool PlainIdn::toUnicode(std::string_view lowered, std::string& unicode) {
    unicode.clear();
    bool encoded = false;
    // `<=` lets an empty last label be visited; from = dot + 1 then passes the end and stops the
    // loop.
    for (std::size_t from = 0; from <= lowered.size();) {
        const std::size_t dot = std::min(lowered.find('.', from), lowered.size());
        const std::string_view label = lowered.substr(from, dot - from);
        if (label.starts_with("xn--")) {
            label_.clear();
            if (!DecodePunycode(label.substr(4), label_)) {
                return false;
            }
            for (const char32_t c : label_) {
                std::uint8_t bytes[4];
                const int size = u8_uctomb(bytes, c, sizeof bytes);
                if (size <= 0) {
                    return false;
                }
                unicode.append(reinterpret_cast<const char*>(bytes),
                               static_cast<std::size_t>(size));
            }
            encoded = true;
        } else {
            unicode += label;
        }
        if (dot < lowered.size()) {
            unicode += '.';
        }
        from = dot + 1;
    }
    // The decoded name is plain and converts back to `lowered` itself: then it is the
    // Unicode form, and `lowered` the xn-- form, that libidn2 gives.
    return encoded && toAscii(unicode, decodedAscii_, decodedUnicode_) && decodedUnicode_.empty() &&
           decodedAscii_ == lowered;
}

// Encodes the label at `p` and moves `p` to its dot or to the end. `ascii` is written to after the
// last check, so a refused label leaves it unchanged.
bool PlainIdn::appendPlainLabel(const std::uint8_t*& p, const std::uint8_t* end,
                                std::string& ascii) {
    std::array<char32_t, MaxLabelCodePoints> points;
    std::size_t count = 0;
    bool leftToRight = false; // an ASCII letter, or a plain letter of such a script
    bool rightToLeft = false; // a letter of a right-to-left script
    bool startsRightToLeft = false;
    char32_t before = 0;
    char32_t beforeAsFound = 0;
    while (p < end && *p != '.') {
        ucs4_t c = *p;
        char32_t form = c;
        if (c < 0x80) {
            // Such a label with a hyphen is left to libidn2 (its rules on hyphens).
            if (!IsLowerAlnum(c)) {
                return false;
            }
            // Digits sort below 'a' and set no direction, so they may stand in a label of either
            // kind.
            leftToRight = leftToRight || c >= 'a';
            ++p;
        } else {
            char32_t point = 0;
            const int length = ReadUtf8(p, static_cast<std::size_t>(end - p), point);
            c = point;
            const PlainChar plain = length > 0 ? plainChar(c) : PlainChar{};
            form = plain.form;
            if (form == 0) {
                return false;
            }
            mapped_ = mapped_ || form != c;
            startsRightToLeft = startsRightToLeft || (count == 0 && plain.rightToLeft);
            rightToLeft = rightToLeft || plain.rightToLeft;
            leftToRight = leftToRight || !plain.rightToLeft;
            p += length;
        }
        // Plain characters compose with no ASCII neighbour (see judgeChar), as found nor
        // once mapped.
        if (c >= 0x80 && before >= 0x80 &&
            (uc_composition(before, form) != 0 ||
             ((beforeAsFound != before || c != form) && uc_composition(beforeAsFound, c) != 0))) {
            return false;
        }
        // A longer label is no host's: libidn2 refuses it.
        if (count == points.size()) {
            return false;
        }
        before = form;
        beforeAsFound = c;
        points[count++] = form;
    }
    // A right-to-left label starts with a letter and holds no letter written left to
    // right: libidn2 refuses the others (the bidirectional rule).
    if (rightToLeft && (leftToRight || !startsRightToLeft)) {
        return false;
    }
    // The label holds a non-ASCII character here: the caller sends no plain ASCII label, and the
    // loop refuses hyphens and other ASCII signs.
    ascii += "xn--";
    AppendPunycode({points.data(), count}, ascii);
    return true;
}

} // namespace domain_extraction::detail
