#pragma once

#include <string_view>

namespace textclean {

/// Puts text on the system clipboard. Free of any toolkit type, so the Windows adapter
/// builds from the system headers alone.
class TClipboardWriter {
public:
    virtual ~TClipboardWriter() = default;

    /// Replaces the clipboard's content with `text` as Unicode text, every code unit kept
    /// (NUL and lone surrogates included). Throws std::runtime_error("Cannot open clipboard")
    /// when the clipboard cannot be opened; the clipboard is then unchanged.
    virtual void setText(std::u16string_view text) = 0;
};

} // namespace textclean
