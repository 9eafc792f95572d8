#pragma once

// The byte rules of the exact engine and its scanner.
//
// The engine works on bytes. UTF-8 arrives as bytes; UTF-16 is narrowed first (NarrowUnits:
// every non-ASCII unit becomes 0x80). Every delimiter is ASCII and no name holds a byte of
// 0x80 or more, so both encodings cut and judge tokens alike.

#include "ByteScanner.h"
#include "domain_extraction/DomainName.h"

#include <cstdint>

namespace domain_extraction::detail {

/// The bytes that separate tokens: those of the units that do (IsDelimiter).
constexpr bool IsDelimiterByte(std::uint8_t b) noexcept {
    return IsDelimiter(b);
}

/// The bytes a name may hold: those of the units it may hold (IsNameUnit).
constexpr bool IsNameByte(std::uint8_t b) noexcept {
    return IsNameUnit(b);
}

constexpr bool NoClassAtOrAbove(unsigned first) {
    for (unsigned b = first; b < 256; ++b) {
        if (IsDelimiterByte(static_cast<std::uint8_t>(b)) ||
            IsNameByte(static_cast<std::uint8_t>(b))) {
            return false;
        }
    }
    return true;
}
static_assert(NoClassAtOrAbove(NonAscii), "delimiters and name bytes must be ASCII");
static_assert(IsNameByte('.') && !IsDelimiterByte('.'), "names are cut at their dots");

/// A byte that is neither a delimiter nor a name byte spoils its token.
constexpr bool IsBadByte(std::uint8_t b) noexcept {
    return !IsDelimiterByte(b) && !IsNameByte(b);
}

using TokenScanner = ByteScanner<IsDelimiterByte, IsBadByte, IsDotByte>;

} // namespace domain_extraction::detail
