/*
 * Answers the command line and supplies the application object whose event delivery catches stray
 * exceptions. AnswerHelpOrVersion() looks at the raw arguments before an application with a
 * display exists and hands just the help and version requests to AnswerCommandLine(), which does
 * the parsing for both paths. Neither prints or exits: the caller gets an exit code with a text,
 * or no value when the window is to open. The application's name and version must be set before
 * AnswerCommandLine() builds the version text, as it reads them from QCoreApplication.
 */
#include "Application.h"

#include "AppConfig.h"
#include "FailureGuard.h"
#include "MainForm.h"
#include "QtServices.h"
#include "TextAreaLines.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <array>

namespace textclean {

// A box object is made and owned only when the caller passes none. ownBoxes_ is declared before
// boxes_, so it is already built when boxes_ takes its pointer.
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
        // An exception must not travel on through Qt's event loop, so one thrown by a handler ends
        // here. The box gets the active window as its owner, which may be null, and false tells Qt
        // that the event was not handled.
        TFailureGuard(*boxes_, activeWindow()).report(CurrentFailureMessage());
        return false;
    }
}

std::optional<TCommandLineAnswer> AnswerCommandLine(const QStringList& arguments,
                                                    QStringList* files) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Opens the Rozi Dozoziv window: Clean lists every distinct domain name of the\n"
            "text in the Source area, once each, in the Destination area. FILEs given\n"
            "open in the Source area, one after another (UTF-8, or UTF-16 with a byte\n"
            "order mark).\n\n"
            "A line in the window's text areas may be at most %1 UTF-16 code units\n"
            "long; Clean stops at a longer one with \"Line too long.\" The command-line\n"
            "tool textclean-cli reads lines of any length.\n\n"
            "Qt's own options, such as -platform NAME or -style NAME, are accepted too.")
            .arg(QLocale(QLocale::English).toString(MaxLineLength)));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits."));
    parser.addOptions({help, version});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A text file to open."),
                                 QStringLiteral("[FILE...]"));
    const QString programName = QStringLiteral("textclean");
    const QString tryHelp =
        QStringLiteral("\nTry '%1 --help' for more information.\n").arg(programName);
    // An unknown option ends here even beside --help, because parsing fails before the help flag
    // is looked at.
    if (!parser.parse(arguments)) {
        return TCommandLineAnswer{2, programName + QStringLiteral(": ") + parser.errorText() +
                                         tryHelp};
    }
    // Help goes before the version, so asking for both gives the help.
    if (parser.isSet(help)) {
        return TCommandLineAnswer{0, parser.helpText()};
    }
    if (parser.isSet(version)) {
        return TCommandLineAnswer{0, QCoreApplication::applicationName() + u' ' +
                                         QCoreApplication::applicationVersion() + u'\n'};
    }
    if (files != nullptr) {
        *files = parser.positionalArguments();
    }
    return std::nullopt;
}

std::optional<TCommandLineAnswer> AnswerHelpOrVersion(int argc, char** argv) {
    static constexpr std::array<const char*, 4> Asking = {"-h", "--help", "-v", "--version"};
    QStringList asked;
    for (int i = 1; i < argc; ++i) {
        // Arguments are compared whole, so a combined "-hv" gives no value here.
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (std::any_of(Asking.begin(), Asking.end(),
                        [&](const char* name) { return argument == QLatin1String(name); })) {
            asked.push_back(argument);
        }
    }
    if (asked.isEmpty()) {
        return std::nullopt;
    }
    // Only the help or the version is read here: Qt's own options, unknown to this parser,
    // do not matter once either is asked for.
    const QCoreApplication core(argc, argv);
    // AnswerCommandLine() reads both values back for the version text, and no TApplication has set
    // them at this point.
    QCoreApplication::setApplicationName(QStringLiteral("Rozi Dozoziv"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ApplicationVersion));
    // parse() takes the first entry as the program's name, so the list needs one in front of the
    // options.
    asked.push_front(QStringLiteral("textclean"));
    return AnswerCommandLine(asked);
}

} // namespace textclean
