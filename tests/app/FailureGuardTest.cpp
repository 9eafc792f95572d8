/*
 * Checks how a guard turns whatever a task throws into one error box, and how the text of such a
 * box is closed with a full stop. The guard tests make their own boxes, hand them to the guard,
 * run a small lambda through it and then read what the boxes recorded. The boxes are declared
 * before the guard, so they outlive it.
 */
#include "FailureGuard.h"

#include "FakeServices.h"

#include <QTest>
#include <stdexcept>

using textclean::TErrorMessage;
using textclean::TFailureGuard;
using textclean::WithFullStop;
using textclean::testing::TFakeMessageBoxes;

class FailureGuardTest : public QObject {
    Q_OBJECT

private slots:
    // The last character is compared with '.', U+002E: one above it gains a full stop, one equal
    // to it or below stays as it is. So '/' (U+002F) gives "x/." while '-' (U+002D) leaves "x-".
    void addsFullStopAfterCharactersAboveIt_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << QStringLiteral("x") << QStringLiteral("x.");
        QTest::newRow("full stop") << QStringLiteral("x.") << QStringLiteral("x.");
        QTest::newRow("'!' sorts before") << QStringLiteral("x!") << QStringLiteral("x!");
        QTest::newRow("'-' sorts before") << QStringLiteral("x-") << QStringLiteral("x-");
        QTest::newRow("')' sorts before") << QStringLiteral("x)") << QStringLiteral("x)");
        QTest::newRow("space") << QStringLiteral("x ") << QStringLiteral("x ");
        QTest::newRow("'/' sorts after") << QStringLiteral("x/") << QStringLiteral("x/.");
        QTest::newRow("digit") << QStringLiteral("x1") << QStringLiteral("x1.");
        QTest::newRow("question mark") << QStringLiteral("x?") << QStringLiteral("x?.");
        QTest::newRow("non-ASCII") << QStringLiteral("x\u00e9") << QStringLiteral("x\u00e9.");
        // With no last character to compare, the text stays empty instead of becoming a lone full
        // stop.
        QTest::newRow("empty") << QString() << QString();
    }
    void addsFullStopAfterCharactersAboveIt() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(WithFullStop(message), shown);
    }

    void turnsEveryFailureIntoTheBox_data() {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("runtime error") << 0 << QStringLiteral("Line too long.");
        // The what() of std::bad_alloc depends on the standard library, so the box is expected to
        // hold a fixed text.
        QTest::newRow("out of memory") << 1 << QStringLiteral("Out of memory.");
        QTest::newRow("not a std::exception") << 2 << QStringLiteral("Unknown failure.");
    }
    void turnsEveryFailureIntoTheBox() {
        QFETCH(int, failure);
        QFETCH(QString, text);
        TFakeMessageBoxes boxes;
        TFailureGuard guard(boxes, nullptr);
        bool failed = false;
        guard.run([&] {
            failed = true;
            if (failure == 0) {
                throw std::runtime_error("Line too long");
            }
            if (failure == 1) {
                throw std::bad_alloc();
            }
            throw 42;
        });
        // Without this flag, a guard that reported a failure but never ran the task could not be
        // told apart.
        QVERIFY(failed);
        QCOMPARE(boxes.shown.size(), std::size_t{1});
        QCOMPARE(boxes.shown[0], (TErrorMessage{QStringLiteral("Rozi Dozoziv"), text, false}));
    }

    void successShowsNothing() {
        TFakeMessageBoxes boxes;
        TFailureGuard guard(boxes, nullptr);
        int runs = 0;
        guard.run([&] { ++runs; });
        QCOMPARE(runs, 1);
        QVERIFY(boxes.shown.empty());
    }

    // The box itself fails: the guard was asked to show it, and nothing leaves the guard
    // (run and report are noexcept, so an escape would end the test).
    void aFailingBoxDoesNotEscape() {
        struct TThrowingBoxes final : textclean::TMessageBoxes {
            void showError(QWidget*, const TErrorMessage& message) override {
                // Recorded before the throw, so the list proves that the guard asked for the box
                // even though showing it failed.
                asked.push_back(message.text);
                throw std::runtime_error("no box");
            }
            bool ask(QWidget*, const textclean::TQuestion&) override { return false; }
            QStringList asked;
        } boxes;
        TFailureGuard guard(boxes, nullptr);
        guard.run([] { throw std::runtime_error("first"); });
        QCOMPARE(boxes.asked, QStringList{QStringLiteral("first.")});
        // The same guard is used again, now without a task: an earlier failing box must not keep
        // it from reporting.
        guard.report(QStringLiteral("second"));
        QCOMPARE(boxes.asked, (QStringList{QStringLiteral("first."), QStringLiteral("second.")}));
    }
};

QTEST_MAIN(FailureGuardTest)
#include "FailureGuardTest.moc"
