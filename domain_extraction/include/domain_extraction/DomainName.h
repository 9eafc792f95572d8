#pragma once

#include <cstddef>

namespace domain_extraction {

/// The longest token, in UTF-16 code units and measured before any dot is removed,
/// that can pass the domain-name test.
inline constexpr std::size_t MaxTokenLength = 71;

/// True for the code units a name may hold: ASCII letters, digits, '-' and '.'.
constexpr bool IsNameUnit(char16_t unit) noexcept {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'0' && unit <= u'9') || unit == u'-' || unit == u'.';
}

/// True for the code units that separate tokens: 0x0000 to 0x0020, ',' and ';'.
/// Nothing else separates: DEL, the C1 controls and the no-break space stay inside a token.
constexpr bool IsDelimiter(char16_t unit) noexcept {
    return unit <= 0x20 || unit == u',' || unit == u';';
}

} // namespace domain_extraction
