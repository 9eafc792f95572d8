#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace textclean {

/// Finds a text in UTF-8 text, with or without regard to case: what Find in a text area
/// looks for. Without regard to case, two characters match when their simple case foldings
/// are the same (Unicode's, one character for one), so "Straße" finds "STRASSE" not, but
/// "ÉCOLE" finds "école". Positions are byte offsets; a match starts on a character.
///
/// Made for text of many megabytes: a search goes over the bytes once, and stops only on
/// bytes that can start a match.
class TTextFinder {
public:
    static constexpr std::size_t NotFound = std::string_view::npos;

    /// `needle` in UTF-8; an empty one finds nothing.
    TTextFinder(std::string_view needle, bool matchCase);

    /// The first match starting at or after `from`, and its end; NotFound when none.
    std::size_t next(std::string_view text, std::size_t from, std::size_t* end = nullptr) const;
    /// The last match starting before `before`, and its end; NotFound when none.
    std::size_t previous(std::string_view text, std::size_t before,
                         std::size_t* end = nullptr) const;
    /// How many matches, one after another without overlap, start before `before`.
    std::size_t count(std::string_view text, std::size_t before = NotFound) const;

    struct TCount {
        std::size_t before; // matches that start before the position asked about
        std::size_t all;
    };
    /// Both counts in one pass over the text.
    TCount countAround(std::string_view text, std::size_t position) const;

private:
    bool matchesAt(std::string_view text, std::size_t at, std::size_t* end) const;

    std::string needle_;
    bool matchCase_;
    std::vector<char32_t> folded_;   // the needle's characters, folded
    std::array<bool, 256> starts_{}; // first bytes of the characters that fold to folded_[0]
};

} // namespace textclean
