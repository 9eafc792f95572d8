#pragma once

#include "ClipboardWriter.h"
#include "PlatformServices.h"

#include <memory>

class QMessageBox;

namespace textclean {

/// The Qt clipboard. On X11 and Wayland nothing can hold the clipboard open, so this
/// never fails.
class TQtClipboard final : public TClipboardWriter {
public:
    void setText(std::u16string_view text) override;
};

/// QDesktopServices::openUrl; its result is not examined.
class TQtLinkOpener final : public TLinkOpener {
public:
    void open(const QUrl& url) override;
};

/// Modal QMessageBox windows.
class TQtMessageBoxes final : public TMessageBoxes {
public:
    void showError(QWidget* owner, const TErrorMessage& message) override;
    bool ask(QWidget* owner, const TQuestion& question) override;

    /// The box showError runs, not yet shown: critical icon, one OK button that is both
    /// the default and the escape button, placed as `message` asks.
    static std::unique_ptr<QMessageBox> makeBox(QWidget* owner, const TErrorMessage& message);
};

/// QFileDialog's own dialogs.
class TQtFileDialogs final : public TFileDialogs {
public:
    QStringList openFiles(QWidget* owner, const QString& folder) override;
    QString saveFile(QWidget* owner, const QString& suggested) override;
};

} // namespace textclean
