/*
 * Checks the application object with fake message boxes: the names it gives Qt, the answers to a
 * command line, and what becomes of an exception that leaves an event handler. AnswerCommandLine
 * is called directly with made-up arguments; a value is a text to print with its exit code, no
 * value means the window is to open. main builds the boxes, then the application that shows errors
 * in them, then the test that reads them, so all tests share one record.
 */
#include "Application.h"

#include "FakeServices.h"

#include <QTest>
#include <optional>
#include <stdexcept>

using textclean::AnswerCommandLine;
using textclean::TCommandLineAnswer;
using textclean::TErrorMessage;
using textclean::testing::TFakeMessageBoxes;

namespace {

// A widget whose key handler fails outside any command.
class TFailingWidget : public QWidget {
protected:
    // Only the press is overridden, so one key click throws once; the release goes to QWidget's
    // own handler.
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("Stray failure"); }
};

} // namespace

// The application object: its names, and the last net under event handlers.
class ApplicationTest : public QObject {
    Q_OBJECT

public:
    explicit ApplicationTest(TFakeMessageBoxes& boxes)
        : boxes_(&boxes) {}

private slots:
    // Qt keeps these values statically; main sets none of them itself, so they come from building
    // TApplication.
    void namesTheProgram() {
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Rozi Dozoziv"));
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Rozi Dozoziv"));
        QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0.0"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("example.quorvel.RoziDozoziv"));
        QVERIFY(!QApplication::windowIcon().isNull());
    }

    // Qt's own options are gone by the time the program reads its command line.
    void answersItsOwnOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("textHolds");
        // Each fragment must occur somewhere in the answer; the text around them is free to
        // change.
        const QStringList help = {QStringLiteral("Usage: "),
                                  QStringLiteral("--help"),
                                  QStringLiteral("--version"),
                                  QStringLiteral("65,535 UTF-16"),
                                  QStringLiteral("\"Line too long.\""),
                                  QStringLiteral("textclean-cli reads lines of any length")};
        const QStringList version = {QStringLiteral("Rozi Dozoziv 1.0.0.0\n")};
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << help;
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << help;
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << version;
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << 0 << version;
        // A wrong option gives exit code 2, not 0, and the message names it without its dashes:
        // --colour becomes 'colour'.
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--colour")} << 2
            << QStringList{QStringLiteral("textclean: Unknown option 'colour'."),
                           QStringLiteral("Try 'textclean --help'")};
    }
    void answersItsOwnOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, textHolds);
        const std::optional<TCommandLineAnswer> answer =
            AnswerCommandLine(QStringList{QStringLiteral("textclean")} + arguments);
        // A failed QVERIFY leaves the test, so the empty optional is not dereferenced below.
        QVERIFY(answer.has_value());
        QCOMPARE(answer->exitCode, exitCode);
        for (const QString& part : textHolds) {
            QVERIFY2(answer->text.contains(part), qPrintable(answer->text));
        }
    }

    void noOptionOpensTheWindow() {
        QCOMPARE(AnswerCommandLine({QStringLiteral("textclean")}), std::nullopt);
    }

    // Files on the command line open in the window, in the order given, Qt's own options
    // already taken out.
    void filesOpenTheWindowWithThem() {
        // "--" ends the options and is not listed itself, so "-b.txt" after it counts as a file
        // despite its dash.
        QStringList files;
        QCOMPARE(AnswerCommandLine({QStringLiteral("textclean"), QStringLiteral("a.txt"),
                                    QStringLiteral("--"), QStringLiteral("-b.txt")},
                                   &files),
                 std::nullopt);
        QCOMPARE(files, (QStringList{QStringLiteral("a.txt"), QStringLiteral("-b.txt")}));
    }

    void aFailureInAnEventHandlerShowsTheBox() {
        TFailingWidget widget;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::keyClick(&widget, Qt::Key_A);
        // The whole record is compared, so no earlier test may have shown a box. The exception's
        // text gains a full stop on its way there.
        QCOMPARE(boxes_->shown,
                 std::vector<TErrorMessage>(
                     {{QStringLiteral("Rozi Dozoziv"), QStringLiteral("Stray failure."), false}}));
        QTest::keyClick(&widget, Qt::Key_B); // the program goes on
        QCOMPARE(boxes_->shown.size(), std::size_t{2});
    }

private:
    // Not owned: the boxes live in main and outlast the test.
    TFakeMessageBoxes* boxes_;
};

int main(int argc, char* argv[]) {
    TFakeMessageBoxes boxes;
    textclean::TApplication application(argc, argv, &boxes);
    ApplicationTest test(boxes);
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
