#pragma once

#include "ClipboardWriter.h"

#include <functional>

namespace textclean {

/// The Windows clipboard: one attempt to open it, then CF_UNICODETEXT. Windows itself
/// offers the same text as CF_TEXT in the code page to programs that read 8-bit text.
class TWindowsClipboard final : public TClipboardWriter {
public:
    /// `ownerWindow` returns the HWND that owns the clipboard while it is open (may be null).
    explicit TWindowsClipboard(std::function<void*()> ownerWindow);

    void setText(std::u16string_view text) override;

private:
    std::function<void*()> ownerWindow_;
};

} // namespace textclean
