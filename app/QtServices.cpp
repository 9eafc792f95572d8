#include "QtServices.h"

#include "ScreenCentring.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStringView>
#include <QUrl>

namespace textclean {

void TQtClipboard::setText(std::u16string_view text) {
    QGuiApplication::clipboard()->setText(
        QStringView(text.data(), static_cast<qsizetype>(text.size())).toString());
}

void TQtLinkOpener::open(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

std::unique_ptr<QMessageBox> TQtMessageBoxes::makeBox(QWidget* owner,
                                                      const TErrorMessage& message) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, message.caption, message.text,
                                             QMessageBox::Ok, owner);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    if (message.centredOnScreen) {
        // An owner keeps the box modal to it, but Qt would centre the box on the owner.
        QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            box->adjustSize();
            CentreOnScreen(*box, *screen);
        }
    }
    return box;
}

void TQtMessageBoxes::showError(QWidget* owner, const TErrorMessage& message) {
    makeBox(owner, message)->exec();
}

} // namespace textclean
