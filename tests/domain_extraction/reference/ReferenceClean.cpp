#include "ReferenceClean.h"

#include <cstring>

namespace reference {

namespace {

// Windows-1252, byte by byte; the five undefined bytes stand for the C1 control of the
// same value.
char16_t UnitOfByte(unsigned byte) {
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (byte >= 0x80 && byte <= 0x9F) {
        return high[byte - 0x80];
    }
    return static_cast<char16_t>(byte);
}

bool IsDelimiter(char16_t c) {
    return c <= 0x0020 || c == u',' || c == u';';
}

void ReplaceAndTrim(std::u16string& token, std::size_t position) {
    token[position] = u' ';
    std::string ansi = ToAnsi(token);
    while (!ansi.empty() && static_cast<unsigned char>(ansi.back()) <= 0x20) {
        ansi.pop_back();
    }
    while (!ansi.empty() && static_cast<unsigned char>(ansi.front()) <= 0x20) {
        ansi.erase(0, 1);
    }
    token = FromAnsi(ansi);
}

} // namespace

std::string ToAnsi(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            out += '?';
            ++i;
            continue;
        }
        char byte = '?';
        for (unsigned b = 0; b < 256; ++b) {
            if (UnitOfByte(b) == c) {
                byte = static_cast<char>(b);
                break;
            }
        }
        out += byte;
    }
    return out;
}

std::u16string FromAnsi(const std::string& bytes) {
    std::u16string out;
    for (const char c : bytes) {
        out += UnitOfByte(static_cast<unsigned char>(c));
    }
    return out;
}

std::vector<std::u16string> SplitTokens(const std::vector<std::u16string>& lines) {
    std::vector<std::u16string> tokens;
    for (const std::u16string& line : lines) {
        std::u16string current;
        for (const char16_t c : line) {
            if (IsDelimiter(c)) {
                tokens.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
        tokens.push_back(current);
    }
    return tokens;
}

bool IsDomainName(std::u16string& token) {
    std::size_t n = token.size(); // a name is at most 71 units long
    if (n >= 72) {
        return false;
    }
    // The dots are looked for in the 8-bit form: at least one, never two in a row.
    const std::string ansi = ToAnsi(token);
    if (ansi.find('.') == std::string::npos) {
        return false;
    }
    if (ansi.find("..") != std::string::npos) {
        return false;
    }
    if (token[token.size() - 1] == u'.') { // one final dot is dropped
        ReplaceAndTrim(token, token.size() - 1);
        n -= 1;
    }
    if (token.empty()) { // nothing left for the leading dot: rejected
        return false;
    }
    if (token[0] == u'.') { // one leading dot is dropped
        ReplaceAndTrim(token, 0);
        n -= 1;
    }
    if (token.empty()) { // no characters left to check: rejected
        return false;
    }
    // Every unit left is an ASCII letter, a digit, a hyphen or a dot.
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= token.size()) {
            return false;
        }
        const char16_t c = token[i];
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                             (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

std::vector<std::u16string> CleanDomains(const std::vector<std::u16string>& lines) {
    const std::vector<std::u16string> tokens = SplitTokens(lines);
    std::vector<std::u16string> kept;
    for (const std::u16string& token : tokens) {
        std::u16string working = token;
        if (!IsDomainName(working)) {
            continue;
        }
        const std::string mine = ToAnsi(working);
        bool found = false;
        for (const std::u16string& entry : kept) {
            if (std::strcmp(ToAnsi(entry).c_str(), mine.c_str()) == 0) {
                found = true;
                break;
            }
        }
        if (!found) {
            kept.push_back(working);
        }
    }
    return kept;
}

} // namespace reference
