#pragma once

#include <QClipboard>
#include <QString>
#include <memory>

namespace textclean {

/// Reads the system clipboard's text for one paste.
class TClipboardReader {
public:
    virtual ~TClipboardReader() = default;

    /// The clipboard's text, fetched once: empty when nobody owns the clipboard, the owner
    /// offers no text, or its reply is not text. Throws std::runtime_error("The clipboard did
    /// not answer") when the owner does not deliver within one timeout; nothing is pasted then.
    QString text() { return text(QClipboard::Clipboard); }
    /// The same for `mode`: QClipboard::Selection is the selection a middle click pastes
    /// (X11), empty where the system has none.
    virtual QString text(QClipboard::Mode mode) = 0;
};

/// The reader for the running platform: on the X11 ("xcb") platform our own reader, which
/// bounds the whole read by one timeout; elsewhere Qt's clipboard. Call after the
/// QGuiApplication exists.
std::unique_ptr<TClipboardReader> MakeSystemClipboardReader();

} // namespace textclean
