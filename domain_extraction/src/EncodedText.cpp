/*
 * Tells UTF-8 from UTF-16 by a leading byte order mark and hands the text on, either piece by
 * piece to a collector or whole as a UTF-8 string. The piecewise feed holds back the first bytes
 * until the mark can be judged, then passes UTF-8 on unchecked and joins UTF-16 bytes into units,
 * keeping an odd byte for the next piece. finish() has to follow the last piece, since it releases
 * bytes still held and ends the last token. The whole-string path instead replaces whatever is
 * invalid with U+FFFD.
 */
#include "domain_extraction/EncodedText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace domain_extraction {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// Bytes 41 00 give 0x0041 as Utf16Le and 0x4100 otherwise; both bytes must be readable.
char16_t UnitAt(const unsigned char* bytes, TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le ? static_cast<char16_t>(bytes[0] | bytes[1] << 8)
                                             : static_cast<char16_t>(bytes[0] << 8 | bytes[1]);
}

// Does not check c, so callers must rule out surrogates and values above 0x10FFFF. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
void AppendCodePoint(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the valid UTF-8 sequence at the start of `text`, or 0 when it is invalid
// (overlong forms, surrogates and code points beyond U+10FFFF included).
std::size_t ValidSequence(std::string_view text) {
    // Reads as unsigned, since a plain char may be negative and would fail the range tests. The
    // text must not be empty.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // Bounds of the second byte, which some leads narrow: below A0 after E0 or below 90 after F0
    // is overlong, above 9F after ED is a surrogate, above 8F after F4 is past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size test comes first so that at(1) stays inside the text; a sequence cut off by the end
    // counts as invalid.
    if (text.size() < length || at(1) < low || at(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        // Runs of ASCII, the common case, are copied whole.
        const auto ascii = static_cast<std::size_t>(
            std::find_if(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; }) -
            text.begin());
        out.append(text.substr(0, ascii));
        text.remove_prefix(ascii);
        if (text.empty()) {
            break;
        }
        const std::size_t length = ValidSequence(text);
        if (length == 0) {
            out += Replacement;
            // Only one byte is dropped, so valid text right after a broken sequence survives: E2
            // 82 41 gives two replacements and then 'A'.
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::string_view bytes, TextEncoding encoding) {
    std::string out;
    // A two-byte unit grows to three bytes at most, and a four-byte surrogate pair stays at four.
    out.reserve(bytes.size() * 3 / 2);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = UnitAt(data + 2 * i, encoding);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char16_t next = UnitAt(data + 2 * (i + 1), encoding);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step of i consumes
                // the low surrogate.
                AppendCodePoint(out, 0x10000 + ((unit - 0xD800U) << 10) + (next - 0xDC00U));
                ++i;
                continue;
            }
        }
        // A surrogate without its partner is replaced alone; the unit after it is still decoded on
        // its own.
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            out += Replacement;
        } else {
            AppendCodePoint(out, unit);
        }
    }
    if (bytes.size() % 2 != 0) {
        out += Replacement;
    }
    return out;
}

} // namespace

TextEncoding DetectEncoding(std::string_view head, std::size_t& markLength) noexcept {
    if (head.starts_with(Utf8Mark)) {
        markLength = Utf8Mark.size();
        return TextEncoding::Utf8;
    }
    if (head.starts_with(Utf16LeMark)) {
        markLength = Utf16LeMark.size();
        return TextEncoding::Utf16Le;
    }
    if (head.starts_with(Utf16BeMark)) {
        markLength = Utf16BeMark.size();
        return TextEncoding::Utf16Be;
    }
    markLength = 0;
    return TextEncoding::Utf8;
}

void EncodedFeed::feed(std::string_view bytes) {
    if (!started_) {
        // The mark is at most three bytes: wait for them unless the input is shorter.
        if (head_.size() + bytes.size() < Utf8Mark.size()) {
            head_.append(bytes);
            return;
        }
        started_ = true;
        std::size_t markLength = 0;
        // With nothing held back, this piece has at least three bytes and is judged in place.
        if (head_.empty()) {
            encoding_ = DetectEncoding(bytes, markLength);
            bytes.remove_prefix(markLength);
        } else {
            // One or two bytes are held here, and the size test above guarantees that the piece
            // can supply the rest of the three.
            const std::size_t taken = Utf8Mark.size() - head_.size();
            head_.append(bytes.substr(0, taken));
            bytes.remove_prefix(taken);
            encoding_ = DetectEncoding(head_, markLength);
            // Copied because head_ is cleared before the nested call, which skips detection as
            // started_ is already set. These bytes go first to keep the input order; after a
            // UTF-16 mark the single one left becomes the odd byte.
            const std::string head = head_.substr(markLength);
            head_.clear();
            feed(head);
        }
    }
    if (bytes.empty()) {
        return;
    }
    if (encoding_ == TextEncoding::Utf8) {
        collector_->feedUtf8(bytes);
    } else {
        feedUtf16(bytes);
    }
}

void EncodedFeed::feedUtf16(std::string_view bytes) {
    units_.clear();
    units_.reserve(bytes.size() / 2 + 1);
    if (hasOdd_) {
        // The byte kept from the last piece comes first in the pair. front() needs a non-empty
        // piece, which feed() ensures by returning early.
        const char pair[2] = {odd_, bytes.front()};
        units_ += UnitAt(reinterpret_cast<const unsigned char*>(pair), encoding_);
        bytes.remove_prefix(1);
        hasOdd_ = false;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Written as i + 1 < size because size - 1 would wrap around when the carried byte used up the
    // whole piece.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units_ += UnitAt(data + i, encoding_);
    }
    if (bytes.size() % 2 != 0) {
        hasOdd_ = true;
        odd_ = bytes.back();
    }
    collector_->feedUtf16(units_);
}

// Also serves empty input, for which only endToken() is called. Since started_ stays set, a later
// feed() would look for no new mark and go on in the same encoding.
void EncodedFeed::finish(bool cutShort) {
    if (!started_) {
        // The whole input is shorter than a UTF-8 mark; it may still be a UTF-16 one.
        started_ = true;
        std::size_t markLength = 0;
        encoding_ = DetectEncoding(head_, markLength);
        const std::string rest = head_.substr(markLength);
        head_.clear();
        feed(rest);
    }
    // Half a unit, or input the caller says was cut short, adds U+FFFD to the last token, so that
    // it does not pass for complete. This goes through feedUtf16 even when the input was UTF-8.
    if (hasOdd_ || cutShort) {
        collector_->feedUtf16(u"\uFFFD");
        hasOdd_ = false;
    }
    collector_->endToken();
}

std::string DecodeToUtf8(std::string_view bytes) {
    std::size_t markLength = 0;
    const TextEncoding encoding = DetectEncoding(bytes, markLength);
    bytes.remove_prefix(markLength);
    return encoding == TextEncoding::Utf8 ? ValidUtf8(bytes) : Utf16ToUtf8(bytes, encoding);
}

} // namespace domain_extraction
