#include "TextArea.h"

#include "TextAreaLines.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>

using textclean::TTextArea;
using textclean::TTextAreaLines;

class TextAreaTest : public QObject {
    Q_OBJECT

private slots:
    // Qt 6.4 crashes when it pastes mime data without formats.
    void pasteWithoutTextChangesNothing_data() {
        QTest::addColumn<int>("clipboard");
        QTest::newRow("no formats") << 0;
        QTest::newRow("image only") << 1;
        QTest::newRow("empty text") << 2;
        QTest::newRow("cleared") << 3;
    }
    void pasteWithoutTextChangesNothing() {
        QFETCH(int, clipboard);
        auto* data = new QMimeData;
        if (clipboard == 1) {
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            data->setImageData(image);
        } else if (clipboard == 2) {
            data->setText(QString());
        }
        QGuiApplication::clipboard()->setMimeData(data);
        if (clipboard == 3) {
            QGuiApplication::clipboard()->clear();
        }

        TTextArea area;
        area.setPlainText(QStringLiteral("keep"));
        QTextCursor cursor = area.textCursor();
        cursor.setPosition(1);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        area.setTextCursor(cursor);
        area.paste();
        QTest::keyClick(&area, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(area.toPlainText(), QStringLiteral("keep"));
        QCOMPARE(area.textCursor().selectedText(), QStringLiteral("ee"));
    }

    void enterBreaksTheLineWithOrWithoutShift_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
        QTest::newRow("Shift+Enter")
            << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier);
    }
    void enterBreaksTheLineWithOrWithoutShift() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TTextArea area;
        QTest::keyClicks(&area, QStringLiteral("a"));
        QTest::keyClick(&area, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClicks(&area, QStringLiteral("b"));
        const TTextAreaLines lines(area);
        QCOMPARE(lines.count(), 2);
        QCOMPARE(lines.line(0), QStringLiteral("a"));
        QCOMPARE(lines.line(1), QStringLiteral("b"));
    }
};

QTEST_MAIN(TextAreaTest)
#include "TextAreaTest.moc"
