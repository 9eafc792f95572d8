/*
 * Carries out the window's clipboard, link, message box and file dialog requests with Qt's own
 * classes. None of these classes keeps state between calls, and the boxes and dialogs block the
 * caller until the user closes them. Both kinds of box go through fitCaption before they are
 * shown; only an error box can also be centred on the screen.
 */
#include "QtServices.h"

#include "ScreenCentring.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStringView>
#include <QUrl>

namespace textclean {

void TQtClipboard::setText(std::u16string_view text) {
    // The view's length is passed on, so the text needs no closing NUL, and toString() copies it
    // out of the caller's buffer.
    QGuiApplication::clipboard()->setText(
        QStringView(text.data(), static_cast<qsizetype>(text.size())).toString());
}

void TQtLinkOpener::open(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

namespace {

// Qt sizes a message box by its text alone, and a window manager shortens a caption that
// does not fit ("Ro...ziv"): the box is made at least as wide as its caption, with room
// for the frame's buttons.
void fitCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    QFont captionFont = box.font();
    captionFont.setBold(true);
    constexpr int FrameButtons = 120;
    // A caption 200 pixels wide in bold gives 200 * 5 / 4 + 120 = 370.
    const int width =
        QFontMetrics(captionFont).horizontalAdvance(box.windowTitle()) * 5 / 4 + FrameButtons;
    // An extra last row across every column forces the width while the spacer itself has no
    // height; the grid takes ownership of it.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

std::unique_ptr<QMessageBox> TQtMessageBoxes::makeBox(QWidget* owner,
                                                      const TErrorMessage& message) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, message.caption, message.text,
                                             QMessageBox::Ok, owner);
    fitCaption(*box);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    if (message.centredOnScreen) {
        // An owner keeps the box modal to it, but Qt would centre the box on the owner.
        QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            // CentreOnScreen first places the box by its present size, so the size must be settled
            // here, the caption's spacer included.
            box->adjustSize();
            CentreOnScreen(*box, *screen);
        }
    }
    return box;
}

void TQtMessageBoxes::showError(QWidget* owner, const TErrorMessage& message) {
    // The temporary pointer keeps the box alive until exec() returns and deletes it at the end of
    // the statement.
    makeBox(owner, message)->exec();
}

bool TQtMessageBoxes::ask(QWidget* owner, const TQuestion& question) {
    QMessageBox box(QMessageBox::Question, question.caption, question.text, QMessageBox::NoButton,
                    owner);
    QPushButton* goOn = box.addButton(question.goOn, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(goOn);
    box.setEscapeButton(cancel);
    fitCaption(box);
    box.exec();
    // Escape counts as a click on Cancel, so it gives false too.
    return box.clickedButton() == goOn;
}

QStringList TQtFileDialogs::openFiles(QWidget* owner, const QString& folder) {
    return QFileDialog::getOpenFileNames(
        owner, QStringLiteral("Open"), folder,
        QStringLiteral("Text files (*.txt *.log *.csv *.md "
                       "*.html *.htm *.xml *.json);;All files (*)"),
        nullptr);
}

QString TQtFileDialogs::saveFile(QWidget* owner, const QString& suggested) {
    return QFileDialog::getSaveFileName(owner, QStringLiteral("Save As"), suggested,
                                        QStringLiteral("Text files (*.txt);;All files (*)"));
}

} // namespace textclean
