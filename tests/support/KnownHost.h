#pragma once

// The independent verdict on a listed web name, from the libraries themselves: for the
// tests and the fuzz target of the web mode, which link libidn2 and libpsl.

#include <cstdlib>
#include <idn2.h>
#include <libpsl.h>
#include <memory>
#include <string>

namespace testing_support {

/// The suffix list the mode reads, loaded the same way: the system's current data, or
/// libpsl's built-in copy where there is none. A verdict from any other copy would differ
/// from the mode's as soon as the two copies do.
inline const psl_ctx_t* SuffixList() {
    struct FreeSuffixList {
        void operator()(psl_ctx_t* psl) const noexcept { psl_free(psl); }
    };
    static const std::unique_ptr<psl_ctx_t, FreeSuffixList> latest(psl_latest(nullptr));
    return latest ? latest.get() : psl_builtin();
}

/// Why `name` is no host, or "" when it is one: it converts under UTS #46 to itself (in its
/// Unicode or its ASCII form), has the form of a host and ends in a top-level domain that
/// the suffix list knows, by itself or only through the names below it (as za through
/// co.za), whatever its length.
inline std::string WhyNoKnownHost(const psl_ctx_t* psl, const std::string& name) {
    struct FreeString {
        void operator()(char* p) const noexcept { std::free(p); }
    };
    char* raw = nullptr;
    if (idn2_to_ascii_8z(name.c_str(), &raw, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT) != IDN2_OK) {
        return name + " is no internationalised host name";
    }
    const std::unique_ptr<char, FreeString> ascii(raw);
    const std::string form = ascii.get();
    char* back = nullptr;
    if (idn2_to_unicode_8z8z(form.c_str(), &back, 0) != IDN2_OK) {
        return name + " does not convert back";
    }
    const std::unique_ptr<char, FreeString> unicode(back);
    if (name != unicode.get() && name != form) {
        return name + " is not in its lowercase normal form";
    }
    if (form.size() > 253 || form.find('.') == std::string::npos) {
        return name + " is too long or has one label";
    }
    std::size_t start = 0;
    std::string label;
    while (start <= form.size()) {
        const std::size_t end = std::min(form.find('.', start), form.size());
        label = form.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-' ||
            label.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos) {
            return std::string(name).append(" has a bad label '").append(label).append("'");
        }
        start = end + 1;
    }
    const std::size_t lastDot = form.rfind('.');
    const std::size_t secondDot = form.rfind('.', lastDot - 1);
    const std::string lastTwo = form.substr(secondDot == std::string::npos ? 0 : secondDot + 1);
    constexpr int Flags = PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE;
    if (label.find_first_not_of("0123456789") == std::string::npos ||
        (psl_is_public_suffix2(psl, label.c_str(), Flags) == 0 &&
         psl_is_public_suffix2(psl, lastTwo.c_str(), Flags) == 0)) {
        return name + " ends in no known top-level domain";
    }
    return {};
}

} // namespace testing_support
