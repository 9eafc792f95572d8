#include "Application.h"

#include "FakeServices.h"

#include <QTest>
#include <stdexcept>

using textclean::TErrorMessage;
using textclean::testing::TFakeMessageBoxes;

namespace {

// A widget whose key handler fails outside any command.
class TFailingWidget : public QWidget {
protected:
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
    void namesTheProgram() {
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Rozi Dozoziv"));
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Rozi Dozoziv"));
        QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0.0"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("example.quorvel.RoziDozoziv"));
        QVERIFY(!QApplication::windowIcon().isNull());
    }

    void aFailureInAnEventHandlerShowsTheBox() {
        TFailingWidget widget;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::keyClick(&widget, Qt::Key_A);
        QCOMPARE(boxes_->shown,
                 std::vector<TErrorMessage>(
                     {{QStringLiteral("Rozi Dozoziv"), QStringLiteral("Stray failure."), false}}));
        QTest::keyClick(&widget, Qt::Key_B); // the program goes on
        QCOMPARE(boxes_->shown.size(), std::size_t{2});
    }

private:
    TFakeMessageBoxes* boxes_;
};

int main(int argc, char* argv[]) {
    TFakeMessageBoxes boxes;
    textclean::TApplication application(argc, argv, &boxes);
    ApplicationTest test(boxes);
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
