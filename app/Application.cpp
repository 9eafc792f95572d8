#include "Application.h"

#include "AppConfig.h"
#include "FailureGuard.h"
#include "MainForm.h"
#include "QtServices.h"

namespace textclean {

TApplication::TApplication(int& argc, char** argv, TMessageBoxes* boxes)
    : QApplication(argc, argv)
    , ownBoxes_(boxes != nullptr ? nullptr : std::make_unique<TQtMessageBoxes>())
    , boxes_(boxes != nullptr ? boxes : ownBoxes_.get()) {
    // Not the display name: Qt would append it to the caption of every other window.
    setApplicationName(QStringLiteral("Rozi Dozoziv"));
    // With the name, where the window's settings are kept.
    setOrganizationName(QStringLiteral("Quorvel"));
    setApplicationVersion(QString::fromLatin1(ApplicationVersion));
    setDesktopFileName(QString::fromLatin1(ApplicationId));
    setWindowIcon(ProgramIcon());
}

TApplication::~TApplication() = default;

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TFailureGuard(*boxes_, activeWindow()).report(CurrentFailureMessage());
        return false;
    }
}

} // namespace textclean
