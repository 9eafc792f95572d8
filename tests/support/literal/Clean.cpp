/*
 * Cuts lines into tokens and, on request, filters them down to distinct domain names. Both public
 * operations, each overloaded for owned strings and views, run through one splitting loop that
 * hands tokens to a callback, so listing and filtering see identical tokens. No state outlives a
 * call.
 */
#include "domain_extraction/Clean.h"

#include "domain_extraction/AnsiText.h"
#include "domain_extraction/DomainName.h"

#include <string>
#include <unordered_set>

namespace domain_extraction {

namespace {

// Calls `token` with every token of every line, in order, as SplitTokens cuts them.
template <class Line, class F> void ForEachToken(std::span<const Line> lines, F&& token) {
    std::u16string current;
    for (const std::u16string_view line : lines) {
        for (const char16_t unit : line) {
            if (IsDelimiter(unit)) {
                token(current);
                current.clear();
            } else {
                current += unit;
            }
        }
        // The end of a line closes a token too; without this call the text after the last
        // delimiter would be lost or run into the next line.
        token(current);
        current.clear();
    }
}

template <class Line> std::vector<StringCont> SplitLines(std::span<const Line> lines) {
    std::vector<StringCont> tokens;
    // Copies the token, because the splitter reuses its buffer once the callback returns.
    ForEachToken(lines, [&tokens](const std::u16string& token) { tokens.push_back({token}); });
    return tokens;
}

// A name is kept unless one with the same 8-bit form already is.
template <class Line> std::vector<std::u16string> CleanLines(std::span<const Line> lines) {
    std::vector<std::u16string> names;
    std::unordered_set<std::string> kept;
    std::u16string working;
    ForEachToken(lines, [&](const std::u16string& token) {
        // IsDomainName rewrites its argument, so it gets a copy.
        working = token;
        // The test must run before the insert: it strips outer dots, so "a.com." and "a.com" share
        // the key "a.com", and rejected tokens never enter the set.
        if (IsDomainName(working) && kept.insert(ToAnsi(working)).second) {
            names.push_back(working);
        }
    });
    return names;
}

} // namespace

std::vector<StringCont> SplitTokens(std::span<const std::u16string> lines) {
    return SplitLines(lines);
}

std::vector<StringCont> SplitTokens(std::span<const std::u16string_view> lines) {
    return SplitLines(lines);
}

std::vector<std::u16string> CleanDomains(std::span<const std::u16string> lines) {
    return CleanLines(lines);
}

std::vector<std::u16string> CleanDomains(std::span<const std::u16string_view> lines) {
    return CleanLines(lines);
}

} // namespace domain_extraction
