#include "LongTask.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using textclean::TLongTasks;
using textclean::TTaskProgress;

namespace {

// A window with a text field, a footer label and a Cancel button, as the main window has.
struct TWindow {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QLabel* status = new QLabel(QStringLiteral("before"), &window);
    QToolButton* cancel = new QToolButton(&window);

    TWindow() {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(status);
        column->addWidget(cancel);
    }
    bool show() {
        window.show();
        window.activateWindow();
        field->setFocus();
        return QTest::qWaitForWindowActive(&window);
    }
};

// Runs until cancelled; gives up after a while so that a fault ends the test instead of
// hanging it.
void untilCancelled(TTaskProgress& progress) {
    progress.setTotal(100);
    progress.advance(42);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
        progress.checkpoint();
        std::this_thread::yield();
    }
}

} // namespace

class LongTaskTest : public QObject {
    Q_OBJECT

private slots:
    void runsToItsEndUnderTheWaitCursor() {
        TWindow w;
        TLongTasks tasks(w.window, *w.status, *w.cancel);
        std::atomic<bool> waitCursor{false};
        bool ran = false;
        QTimer::singleShot(0, [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            waitCursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        });
        QVERIFY(tasks.run(QStringLiteral("Working"), [&](TTaskProgress& progress) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            while (std::chrono::steady_clock::now() < until) {
                progress.checkpoint();
                std::this_thread::yield();
            }
            ran = true;
        }));
        QVERIFY(ran);
        QVERIFY(waitCursor);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QCOMPARE(w.status->text(), QStringLiteral("before"));
        QVERIFY(!tasks.busy());
    }

    void failureOfTheTaskComesBack() {
        TWindow w;
        TLongTasks tasks(w.window, *w.status, *w.cancel);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 tasks.run(QStringLiteral("Working"), [](TTaskProgress&) {
                                     throw std::runtime_error("Cannot read");
                                 }));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QVERIFY(!tasks.busy());
    }

    // Escape cancels; what the user types meanwhile does not reach the window.
    void escapeCancelsAndOtherInputWaits() {
        TWindow w;
        QVERIFY(w.show());
        TLongTasks tasks(w.window, *w.status, *w.cancel);
        QTimer::singleShot(0, [&] {
            QTest::keyClicks(w.field, QStringLiteral("typed"));
            QTest::keyClick(w.field, Qt::Key_Escape);
        });
        QVERIFY(!tasks.run(QStringLiteral("Working"), untilCancelled));
        QVERIFY(w.field->text().isEmpty());
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    // Past its delay the footer shows what is done and how far it got, with a Cancel
    // button; both go once the task ends. A task that has done all it counts is still
    // running (the window has yet to take its result in), so it never shows 100%; where the
    // total is not known (a pipe), the bytes done show.
    void progressShowsAndTheButtonCancels_data() {
        QTest::addColumn<quint64>("total");
        QTest::addColumn<quint64>("done");
        QTest::addColumn<QString>("shown");
        QTest::newRow("part") << quint64{100} << quint64{42}
                              << QStringLiteral("Cleaning... 42% (Escape cancels)");
        QTest::newRow("all counted")
            << quint64{100} << quint64{100} << QStringLiteral("Cleaning... 99% (Escape cancels)");
        QTest::newRow("total unknown") << quint64{0} << quint64{12'300'000}
                                       << QStringLiteral("Cleaning... 12.3 MB (Escape cancels)");
    }
    void progressShowsAndTheButtonCancels() {
        QFETCH(quint64, total);
        QFETCH(quint64, done);
        QFETCH(QString, shown);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TWindow w;
        QVERIFY(w.show());
        TLongTasks tasks(w.window, *w.status, *w.cancel, 0);
        QVERIFY(w.cancel->isHidden());
        // Once the button shows, what the footer says is read and the button clicked.
        QString seen;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            if (w.cancel->isVisible() && seen.isEmpty()) {
                seen = w.status->text();
                QTest::mouseClick(w.cancel, Qt::LeftButton);
            }
        });
        look.start(10);
        QVERIFY(!tasks.run(QStringLiteral("Cleaning"), [&](TTaskProgress& progress) {
            progress.setTotal(total);
            progress.advance(done);
            while (true) {
                progress.checkpoint();
                std::this_thread::yield();
            }
        }));
        QCOMPARE(seen, shown);
        QCOMPARE(w.status->text(), QStringLiteral("before"));
        QVERIFY(w.cancel->isHidden());
        QLocale::setDefault(QLocale::system());
    }

    // One close while a task runs (a click on the window's close button, or the end of the
    // session) cancels the task, and the window closes once the task has stopped.
    void closingCancelsAndCloses() {
        TWindow w;
        QVERIFY(w.show());
        TLongTasks tasks(w.window, *w.status, *w.cancel);
        QTimer::singleShot(0, [&] { w.window.close(); });
        QVERIFY(!tasks.run(QStringLiteral("Working"), untilCancelled));
        QTRY_VERIFY(!w.window.isVisible());
    }
};

QTEST_MAIN(LongTaskTest)
#include "LongTaskTest.moc"
