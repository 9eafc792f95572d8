#pragma once

#include <QString>

class QUrl;
class QWidget;

namespace textclean {

class TClipboardWriter;

/// Opens a web address in the user's browser. The outcome is not reported.
class TLinkOpener {
public:
    virtual ~TLinkOpener() = default;
    virtual void open(const QUrl& url) = 0;
};

/// The content of one error box.
struct TErrorMessage {
    QString caption;
    QString text;
    /// Centred on the screen; otherwise centred on its owner window.
    bool centredOnScreen = false;

    friend bool operator==(const TErrorMessage&, const TErrorMessage&) = default;
};

/// Shows modal error boxes: the error icon and a single OK button that Enter and
/// Escape both press. Returns when the box is closed.
class TMessageBoxes {
public:
    virtual ~TMessageBoxes() = default;
    virtual void showError(QWidget* owner, const TErrorMessage& message) = 0;
};

/// The platform services the main window uses. A null member stands for the real one
/// (the system clipboard, the desktop's URL handler, Qt message boxes). The services
/// handed in must outlive the window.
struct TPlatformServices {
    TClipboardWriter* clipboard = nullptr;
    TLinkOpener* linkOpener = nullptr;
    TMessageBoxes* messageBoxes = nullptr;
};

} // namespace textclean
