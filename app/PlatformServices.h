#pragma once

#include <QString>
#include <QStringList>

class QUrl;
class QWidget;

namespace textclean {

class TClipboardReader;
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

/// A question with two answers: go on (the default) or cancel (Escape).
struct TQuestion {
    QString caption;
    QString text;
    QString goOn; // the caption of the button that goes on

    friend bool operator==(const TQuestion&, const TQuestion&) = default;
};

/// Shows modal boxes. An error box has the error icon and a single OK button that Enter
/// and Escape both press. Each returns when its box is closed.
class TMessageBoxes {
public:
    virtual ~TMessageBoxes() = default;
    virtual void showError(QWidget* owner, const TErrorMessage& message) = 0;
    /// True when the user chose to go on.
    virtual bool ask(QWidget* owner, const TQuestion& question) = 0;
};

/// Asks the user for files. Each returns when its dialog is closed; an empty answer means
/// the user cancelled.
class TFileDialogs {
public:
    virtual ~TFileDialogs() = default;
    /// Files to open, starting in `folder`.
    virtual QStringList openFiles(QWidget* owner, const QString& folder) = 0;
    /// A file to save to, starting at `suggested` (a folder and a file name).
    virtual QString saveFile(QWidget* owner, const QString& suggested) = 0;
};

/// The platform services the main window uses. A null member stands for the real one
/// (the system clipboard, the desktop's URL handler, Qt message boxes, Qt file dialogs).
/// The services handed in must outlive the window.
struct TPlatformServices {
    TClipboardWriter* clipboard = nullptr;
    TLinkOpener* linkOpener = nullptr;
    TMessageBoxes* messageBoxes = nullptr;
    TFileDialogs* fileDialogs = nullptr;
    TClipboardReader* clipboardReader = nullptr;
};

} // namespace textclean
