#pragma once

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

/// True for the code units that separate tokens: 0x0000 to 0x0020, ',' and ';'.
/// Nothing else separates: DEL, the C1 controls and the no-break space stay inside a token.
constexpr bool IsDelimiter(char16_t unit) noexcept {
    return unit <= 0x20 || unit == u',' || unit == u';';
}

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
