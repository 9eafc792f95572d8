#include "domain_extraction/AnsiText.h"

#include <array>
#include <cstdint>

namespace domain_extraction {

namespace {

// What 1252 puts at 0x80..0x9F. The five undefined bytes stand for the C1 control of
// the same value, so that every byte has exactly one unit and back.
constexpr std::array<char16_t, 32> HighC1 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char Substitute = '?';

constexpr bool IsHighSurrogate(char16_t unit) noexcept {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t unit) noexcept {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

char ToAnsiByte(char16_t unit) noexcept {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        return static_cast<char>(static_cast<std::uint8_t>(unit));
    }
    for (std::size_t i = 0; i < HighC1.size(); ++i) {
        if (HighC1[i] == unit) {
            return static_cast<char>(static_cast<std::uint8_t>(0x80 + i));
        }
    }
    return Substitute;
}

} // namespace

std::string ToAnsi(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i; // one character outside the BMP: one substitute
            out.push_back(Substitute);
            continue;
        }
        out.push_back(ToAnsiByte(unit));
    }
    return out;
}

std::u16string FromAnsi(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        out.push_back(byte >= 0x80 && byte <= 0x9F ? HighC1[byte - 0x80u] : char16_t{byte});
    }
    return out;
}

} // namespace domain_extraction
