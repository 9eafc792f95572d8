#pragma once

#include <cstddef>
#include <string>

namespace domain_extraction {

/// The longest token, in UTF-16 code units and measured before any dot is removed,
/// that can pass the domain-name test.
inline constexpr std::size_t MaxTokenLength = 71;

/// True for the code units a name may hold: ASCII letters, digits, '-' and '.'.
constexpr bool IsNameUnit(char16_t unit) noexcept {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'0' && unit <= u'9') || unit == u'-' || unit == u'.';
}

/// Tests one token and may rewrite it, whatever the result: a final dot and then a
/// leading dot are each removed (one at most at each end) through an 8-bit round trip
/// that trims bytes of 0x20 or less. True when the token is shorter than 72 units,
/// holds a dot but never two in a row, and what is left after the stripping is not
/// empty and consists only of ASCII letters, digits, hyphens and dots.
/// A lone "." (or any token that the stripping empties) is rejected.
/// Never reads past the end of the token. Throws only std::bad_alloc.
bool IsDomainName(std::u16string& token);

} // namespace domain_extraction
