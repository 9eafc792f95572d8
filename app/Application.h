#pragma once

#include "PlatformServices.h"

#include <QApplication>
#include <memory>

namespace textclean {

/// The application object: its name "Rozi Dozoziv", version, desktop entry and icon.
///
/// Every command already runs through the window's failure guard; notify() is only the
/// last net for a failure in an event handler outside any command, shown in the same box.
class TApplication : public QApplication {
    Q_OBJECT

public:
    /// `boxes` shows the failure box of the last net (null: Qt message boxes); it must
    /// outlive the application object.
    TApplication(int& argc, char** argv, TMessageBoxes* boxes = nullptr);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::unique_ptr<TMessageBoxes> ownBoxes_;
    TMessageBoxes* boxes_;
};

} // namespace textclean
