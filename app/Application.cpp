#include "Application.h"

#include "AppConfig.h"
#include "FailureGuard.h"
#include "MainForm.h"
#include "QtServices.h"

namespace textclean {

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv) {
    // Not the display name: Qt would append it to the caption of every other window.
    setApplicationName(QStringLiteral("Rozi Dozoziv"));
    setApplicationVersion(QString::fromLatin1(ApplicationVersion));
    setDesktopFileName(QString::fromLatin1(ApplicationId));
    setWindowIcon(ProgramIcon());
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TQtMessageBoxes boxes;
        TFailureGuard(boxes, activeWindow()).report(CurrentFailureMessage());
        return false;
    }
}

} // namespace textclean
