#pragma once

#include "PlatformServices.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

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

/// What the program prints before it ends, instead of opening the window.
struct TCommandLineAnswer {
    int exitCode; ///< 0: `text` goes to standard output; otherwise to standard error
    QString text;

    friend bool operator==(const TCommandLineAnswer&, const TCommandLineAnswer&) = default;
};

/// Reads the window program's own options from `arguments` (the program's name first), once
/// the application object has taken Qt's options (-platform, -style and the rest) out of them.
/// --help and --version ask for their text; an unknown option is an error (exit code 2).
/// No value: nothing to answer, the window opens, with the FILEs given, which go to
/// `files` when it is not null.
std::optional<TCommandLineAnswer> AnswerCommandLine(const QStringList& arguments,
                                                    QStringList* files = nullptr);

/// The answer to --help or --version, read before any display is opened, so that both work
/// where there is none; no value for any other command line.
std::optional<TCommandLineAnswer> AnswerHelpOrVersion(int argc, char** argv);

} // namespace textclean
