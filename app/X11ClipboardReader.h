#pragma once

#include "ClipboardReader.h"

#include <chrono>

namespace textclean {

/// Reads the X clipboard (the CLIPBOARD selection, or PRIMARY for QClipboard::Selection) over a
/// connection of its own to the X server named by DISPLAY, so that one timeout bounds the whole
/// read: every request to the clipboard's owner, and every piece of an incremental (INCR) transfer,
/// together.
///
/// The text is asked for as UTF8_STRING, and only when the owner refuses that as
/// text/plain;charset=utf-8, STRING (Latin-1) or TEXT. A reply of a type that is not text
/// gives empty text. Invalid UTF-8 becomes U+FFFD; NUL characters the owner sends are kept.
/// When this program owns the clipboard, Qt's own copy of the text is returned as it is.
class TX11ClipboardReader final : public TClipboardReader {
public:
    static constexpr std::chrono::milliseconds DefaultTimeout{5000};

    explicit TX11ClipboardReader(std::chrono::milliseconds timeout = DefaultTimeout);

    using TClipboardReader::text;
    QString text(QClipboard::Mode mode) override;

private:
    std::chrono::milliseconds timeout_;
};

} // namespace textclean
