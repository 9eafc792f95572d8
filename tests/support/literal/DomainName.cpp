#include "domain_extraction/AnsiText.h"
#include "domain_extraction/Clean.h"

#include <string_view>

namespace domain_extraction {

namespace {

// Replaces the unit at `pos` with a space and trims bytes of 0x20 or less from both
// ends of the token's 8-bit form, which then becomes the token again.
void BlankAndTrim(std::u16string& token, std::size_t pos) {
    token[pos] = u' ';
    const std::string ansi = ToAnsi(token);
    std::string_view view = ansi;
    while (!view.empty() && static_cast<unsigned char>(view.front()) <= 0x20) {
        view.remove_prefix(1);
    }
    while (!view.empty() && static_cast<unsigned char>(view.back()) <= 0x20) {
        view.remove_suffix(1);
    }
    token = FromAnsi(view);
}

} // namespace

bool IsDomainName(std::u16string& token) {
    std::size_t n = token.size();
    if (n > MaxTokenLength) {
        return false;
    }
    {
        const std::string ansi = ToAnsi(token);
        if (ansi.find('.') == std::string::npos || ansi.find("..") != std::string::npos) {
            return false;
        }
    }
    if (token.back() == u'.') {
        BlankAndTrim(token, token.size() - 1);
        --n;
    }
    if (token.empty()) {
        return false;
    }
    if (token.front() == u'.') {
        BlankAndTrim(token, 0);
        --n;
    }
    if (token.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= token.size() || !IsNameUnit(token[i])) {
            return false;
        }
    }
    return true;
}

} // namespace domain_extraction
