/*
 * Builds boxes with TQtMessageBoxes::makeBox and checks their texts, button, keys, width and
 * place. Each test makes a box of its own, shows it and waits until it is exposed before measuring
 * it or sending keys, since a frame has no reliable geometry earlier. Qt Test runs the private
 * slots and feeds a slot with the rows of the slot that has the same name plus _data.
 */
#include "MainForm.h"
#include "QtServices.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using textclean::EmptySourceMessage;
using textclean::TErrorMessage;
using textclean::TQtMessageBoxes;

// The real boxes, shown without exec() so that no test waits on a modal loop.
class MessageBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void emptySourceBoxLooksAsIntended() {
        QWidget owner;
        owner.setGeometry(20, 20, 300, 200);
        owner.show();
        // Declared after its owner, so destroyed before it: an owner that is also the box's parent
        // would otherwise delete the box while this pointer still holds it.
        const auto box = TQtMessageBoxes::makeBox(&owner, EmptySourceMessage());
        QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
        QCOMPARE(box->text(), QStringLiteral("Please enter some text first!"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->standardButton(box->buttons().at(0)), QMessageBox::Ok);
        QCOMPARE(box->defaultButton(), box->buttons().at(0));
        QCOMPARE(box->escapeButton(), box->buttons().at(0));
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // The distance is |dx| + |dy|: an offset of (1, 0) passes, (1, 1) fails. The check is
        // retried because a window may still be moved after it is exposed.
        const QPoint screenCentre = owner.screen()->availableGeometry().center();
        // By its frame, known once the box is shown.
        QTRY_VERIFY2((box->frameGeometry().center() - screenCentre).manhattanLength() <= 1,
                     "the box is not centred on the screen");
    }

    void enterAndEscapePressOk_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void enterAndEscapePressOk() {
        QFETCH(int, key);
        const auto box = TQtMessageBoxes::makeBox(nullptr, EmptySourceMessage());
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QTest::keyClick(box.get(), Qt::Key(key));
        // keyClick delivers press and release before it returns, so the box must already be closed
        // here, with no further wait.
        QVERIFY(!box->isVisible());
        QCOMPARE(box->clickedButton(), box->buttons().at(0));
    }

    void failureBoxIsCentredOnItsOwner() {
        QWidget owner;
        owner.setGeometry(40, 40, 500, 400);
        owner.show();
        // The owner's frame is the reference for the centring, so it has to be on the screen
        // before the box is made.
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        const auto box = TQtMessageBoxes::makeBox(
            &owner, TErrorMessage{QStringLiteral("Rozi Dozoziv"), QStringLiteral("x."), false});
        QCOMPARE(box->windowTitle(), QStringLiteral("Rozi Dozoziv"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QVERIFY2(
            (box->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() <= 4,
            "the box is not centred on its owner");
    }

    // A window manager shortens a caption wider than its box: a box with a short text is
    // still wide enough for its caption and the frame's buttons.
    void boxIsWideEnoughForItsCaption() {
        const auto box = TQtMessageBoxes::makeBox(
            nullptr, TErrorMessage{QStringLiteral("Rozi Dozoziv"), QStringLiteral("x."), false});
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QFont caption = box->font();
        caption.setBold(true);
        // The text "x." is far narrower than the caption, so it cannot supply this width. Bold
        // gives a cautious estimate of the caption, and the 100 pixels leave room for the frame's
        // buttons.
        QVERIFY(box->width() >= QFontMetrics(caption).horizontalAdvance(box->windowTitle()) + 100);
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "MessageBoxesTest.moc"
