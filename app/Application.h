#pragma once

#include <QApplication>

namespace textclean {

/// The application object: its name "Rozi Dozoziv", version, desktop entry and icon.
///
/// Every command already runs through the window's failure guard; notify() is only the
/// last net for a failure in an event handler outside any command, shown in the same box.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace textclean
