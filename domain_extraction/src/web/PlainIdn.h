#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace domain_extraction::detail {

/// Converts to the xn-- form, without asking libidn2 for each name, the internationalised
/// names whose non-ASCII labels hold only plain letters and digits: lowercase, written
/// left to right, unchanged by name processing and by normalisation (NFC), with no
/// combining mark and no pair of neighbours that compose. libidn2 judges each such
/// character once, on first sight; other names are left to libidn2 whole.
/// One libidn2 conversion costs about 10 us, this about 0.2 us: text of distinct
/// internationalised names went from 3.4 to 70 MB/s.
class PlainIdn {
public:
    /// When `lowered` (labels between '.', ASCII letters in lowercase) is such a name, and
    /// its ASCII labels are of letters, digits and hyphens without "--", writes its xn--
    /// form to `ascii` and returns true: its Unicode form is `lowered` itself. Otherwise
    /// returns false, with `ascii` in any state.
    bool toAscii(std::string_view lowered, std::string& ascii);

private:
    bool isPlain(char32_t c);

    /// Verdicts on characters of the first plane: 0 none yet, 1 plain, 2 not.
    std::vector<std::uint8_t> firstPlane_;
    std::unordered_map<char32_t, bool> otherPlanes_;
    std::string probe_;
};

/// Appends the Punycode form (RFC 3492, without "xn--") of `label` to `out`.
void AppendPunycode(std::u32string_view label, std::string& out);

} // namespace domain_extraction::detail
