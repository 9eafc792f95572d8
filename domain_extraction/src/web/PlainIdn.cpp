#include "PlainIdn.h"

#include <algorithm>
#include <cstdlib>
#include <idn2.h>
#include <memory>
#include <unictype.h>
#include <uninorm.h>
#include <unistr.h>

namespace domain_extraction::detail {
namespace {

constexpr int IdnFlags = IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT;
/// No label is longer (in its xn-- form too): longer ones are left to libidn2 to refuse.
constexpr std::size_t MaxLabelCodePoints = 63;

struct FreeString {
    void operator()(char* p) const noexcept { std::free(p); }
};
using LibraryString = std::unique_ptr<char, FreeString>;

bool IsLowerAlnum(char32_t c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char PunycodeDigit(std::uint32_t d) noexcept {
    return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26));
}

std::uint32_t Adapt(std::uint32_t delta, std::uint32_t points, bool first) noexcept {
    constexpr std::uint32_t Base = 36, TMin = 1, TMax = 26, Skew = 38, Damp = 700;
    delta = first ? delta / Damp : delta / 2;
    delta += delta / points;
    std::uint32_t k = 0;
    while (delta > ((Base - TMin) * TMax) / 2) {
        delta /= Base - TMin;
        k += Base;
    }
    return k + (Base - TMin + 1) * delta / (delta + Skew);
}

} // namespace

void AppendPunycode(std::u32string_view label, std::string& out) {
    constexpr std::uint32_t Base = 36, TMin = 1, TMax = 26;
    std::uint32_t basic = 0;
    for (const char32_t c : label) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++basic;
        }
    }
    if (basic > 0) {
        out += '-';
    }
    std::uint32_t n = 0x80;
    std::uint32_t delta = 0;
    std::uint32_t bias = 72;
    for (std::uint32_t handled = basic; handled < label.size();) {
        std::uint32_t next = 0x110000;
        for (const char32_t c : label) {
            if (c >= n && c < next) {
                next = c;
            }
        }
        delta += (next - n) * (handled + 1);
        n = next;
        for (const char32_t c : label) {
            if (c < n) {
                ++delta;
            } else if (c == n) {
                std::uint32_t q = delta;
                for (std::uint32_t k = Base;; k += Base) {
                    const std::uint32_t t = k <= bias ? TMin : k >= bias + TMax ? TMax : k - bias;
                    if (q < t) {
                        break;
                    }
                    out += PunycodeDigit(t + (q - t) % (Base - t));
                    q = (q - t) / (Base - t);
                }
                out += PunycodeDigit(q);
                bias = Adapt(delta, handled + 1, handled == basic);
                delta = 0;
                ++handled;
            }
        }
        ++delta;
        ++n;
    }
}

bool PlainIdn::isPlain(char32_t c) {
    std::uint8_t* firstPlane = nullptr;
    if (c < 0x10000) {
        if (firstPlane_.empty()) {
            firstPlane_.resize(0x10000);
        }
        firstPlane = &firstPlane_[c];
        if (*firstPlane != 0) {
            return *firstPlane == 1;
        }
    } else if (const auto found = otherPlanes_.find(c); found != otherPlanes_.end()) {
        return found->second;
    }
    // Letters and digits of left-to-right scripts only: no bidirectional rule, no
    // contextual rule and no combining mark applies to them.
    bool plain =
        uc_is_general_category_withtable(c, UC_CATEGORY_MASK_Ll | UC_CATEGORY_MASK_Lm |
                                                UC_CATEGORY_MASK_Lo | UC_CATEGORY_MASK_Nd) &&
        uc_bidi_category(c) == UC_BIDI_L && uc_combining_class(c) == UC_CCC_NR;
    if (plain) {
        // Kept by libidn2 as it is, and converted as AppendPunycode converts it.
        const std::u32string word{U'a', c, U'a'};
        std::uint8_t bytes[16];
        std::size_t size = sizeof bytes;
        const std::uint8_t* const utf8 = u32_to_u8(
            reinterpret_cast<const std::uint32_t*>(word.data()), word.size(), bytes, &size);
        probe_.assign(reinterpret_cast<const char*>(utf8), size);
        std::string expected = "xn--";
        AppendPunycode(word, expected);
        char* out = nullptr;
        plain = idn2_to_ascii_8z(probe_.c_str(), &out, IdnFlags) == IDN2_OK;
        const LibraryString ascii(out);
        plain = plain && expected == ascii.get();
        char* back = nullptr;
        plain = plain && idn2_to_unicode_8z8z(ascii.get(), &back, 0) == IDN2_OK;
        const LibraryString unicode(back);
        plain = plain && probe_ == unicode.get();
    }
    if (firstPlane != nullptr) {
        *firstPlane = plain ? 1 : 2;
    } else {
        otherPlanes_.emplace(c, plain);
    }
    return plain;
}

bool PlainIdn::label(std::string_view bytes, std::string& ascii) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto* const end = p + bytes.size();
    codePoints_.clear();
    char32_t before = 0;
    while (p < end) {
        ucs4_t c = 0;
        const int length = u8_mbtoucr(&c, p, static_cast<std::size_t>(end - p));
        if (length <= 0 || codePoints_.size() == MaxLabelCodePoints) {
            return false;
        }
        p += length;
        if (c < 0x80 ? !IsLowerAlnum(c) : !isPlain(c)) {
            return false;
        }
        if (before != 0 && (c >= 0x80 || before >= 0x80) && uc_composition(before, c) != 0) {
            return false;
        }
        before = c;
        codePoints_ += static_cast<char32_t>(c);
    }
    ascii += "xn--";
    AppendPunycode(codePoints_, ascii);
    return true;
}

bool PlainIdn::toAscii(std::string_view lowered, std::string& ascii) {
    ascii.clear();
    while (true) {
        const std::size_t dot = lowered.find('.');
        const std::string_view bytes = lowered.substr(0, dot);
        const bool asciiLabel = std::all_of(bytes.begin(), bytes.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        });
        if (bytes.empty()) {
            return false;
        }
        if (asciiLabel) {
            const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) {
                return IsLowerAlnum(static_cast<unsigned char>(c)) || c == '-';
            });
            if (!plain || bytes.find("--") != std::string_view::npos) {
                return false;
            }
            ascii += bytes;
        } else if (!label(bytes, ascii)) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        ascii += '.';
        lowered.remove_prefix(dot + 1);
    }
}

} // namespace domain_extraction::detail
