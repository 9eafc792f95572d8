#pragma once

// The rule read literally, token by token, as the reference the engines are tested and
// measured against: for tests, fuzzing and benchmarks only, never in the library.

#include "domain_extraction/DomainName.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace domain_extraction {

/// One entry of a token list: one token as UTF-16 code units.
struct StringCont {
    std::u16string Text;

    friend bool operator==(const StringCont&, const StringCont&) = default;
};

/// Tests one token and may rewrite it, whatever the result: a final dot and then a
/// leading dot are each removed (one at most at each end) through an 8-bit round trip
/// that trims bytes of 0x20 or less. True when the token is shorter than 72 units,
/// holds a dot but never two in a row, and what is left after the stripping is not
/// empty and consists only of ASCII letters, digits, hyphens and dots.
/// A lone "." (or any token that the stripping empties) is rejected.
/// Never reads past the end of the token. Throws only std::bad_alloc.
bool IsDomainName(std::u16string& token);

/// Cuts each line into tokens at the delimiters. A line with k delimiters yields
/// exactly k + 1 tokens, empty ones included; an empty line yields one empty token.
std::vector<StringCont> SplitTokens(std::span<const std::u16string> lines);
std::vector<StringCont> SplitTokens(std::span<const std::u16string_view> lines);

/// Every distinct token of the lines that passes IsDomainName, in its normalised form,
/// in the order of first occurrence. Equality is exact and case-sensitive: that of the
/// names' 8-bit forms (ToAnsi). The rule read literally, token by token: DomainCollector
/// gives the same names far faster, and is tested against this.
/// Time is linear in the text; memory grows with the distinct names, not with the text.
/// On a failure (std::bad_alloc) nothing is returned.
std::vector<std::u16string> CleanDomains(std::span<const std::u16string> lines);
std::vector<std::u16string> CleanDomains(std::span<const std::u16string_view> lines);

} // namespace domain_extraction
