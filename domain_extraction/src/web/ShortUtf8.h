#pragma once

#include <cstddef>
#include <unistr.h>

namespace domain_extraction::detail {

/// Reads the well-formed UTF-8 sequence of two or three bytes at `p` (`available` bytes from
/// there): its code point into `c` and its length; 0 for any other bytes (ASCII, four bytes,
/// malformed or cut short), which libunistring's u8_mbtoucr reads. Kept beside it, inline:
/// 5% less CPU for --web on internationalised names (bench/compare) than a call a character.
inline int ReadShortUtf8(const unsigned char* p, std::size_t available, char32_t& c) noexcept {
    const unsigned lead = p[0];
    if (lead >= 0xC2 && lead <= 0xDF && available >= 2 && (p[1] & 0xC0) == 0x80) {
        c = static_cast<char32_t>((lead & 0x1F) << 6 | (p[1] & 0x3F));
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF && available >= 3 && (p[1] & 0xC0) == 0x80 &&
        (p[2] & 0xC0) == 0x80) {
        const auto point =
            static_cast<char32_t>((lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
        // Not overlong, no surrogate.
        if (point >= 0x800 && (point < 0xD800 || point > 0xDFFF)) {
            c = point;
            return 3;
        }
    }
    return 0;
}

/// Reads the UTF-8 character at `p` as u8_mbtoucr does (its length, or -1 where the bytes
/// are no UTF-8, -2 where they are cut short), the commonest ones inline (ReadShortUtf8).
inline int ReadUtf8(const unsigned char* p, std::size_t available, char32_t& c) noexcept {
    if (const int length = ReadShortUtf8(p, available, c); length > 0) {
        return length;
    }
    ucs4_t point = 0;
    const int length = u8_mbtoucr(&point, p, available);
    c = point;
    return length;
}

} // namespace domain_extraction::detail
