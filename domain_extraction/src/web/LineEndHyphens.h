#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace domain_extraction::detail {

/// Joins the parts of a name that a formatted text hyphenated at a line end: in
/// "exam‐\n     ple.com" the hyphen (see LineEndHyphens in WebRules.h), the line break
/// and the blanks around it are dropped, so that "example.com" is read. Only where the
/// hyphen follows an ASCII letter or digit and the next line's word starts with one and
/// holds a dot between name characters: "well‐\n known" and "host.example.com‐\n based"
/// stay as they are. Text is fed in pieces; the bytes that cannot be judged yet are held
/// for the next piece, so the result does not depend on where the pieces are cut.
class HyphenJoiner {
public:
    /// The bytes to read for this piece: `bytes` itself, or a joined copy, either without
    /// the bytes held for the next piece.
    std::string_view join(std::string_view bytes);
    /// The bytes held at the end of the text, as they are; what is fed after reads as after
    /// a delimiter.
    std::string_view finish();

private:
    std::string_view emitted();

    std::string text_; ///< the held bytes and the piece, where either holds a hyphen
    std::string out_;
    std::string held_;
    char before_ = ' '; ///< the byte before held_, or before the next piece
};

} // namespace domain_extraction::detail
