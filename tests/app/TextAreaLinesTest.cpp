#include "TextAreaLines.h"

#include "TextArea.h"
#include "Units.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <iterator>

using textclean::MaxLineLength;
using textclean::TTextArea;
using textclean::TTextAreaLines;

using textclean::testing::units;

namespace {

// The lines as readText() hands them over, `chunk` units read at a time.
QStringList linesOf(const TTextAreaLines& lines, int chunk = TTextAreaLines::DefaultChunk) {
    QString text;
    lines.readText([&text](QStringView piece) { text += piece; }, chunk);
    if (text.isEmpty()) {
        return {};
    }
    if (!text.endsWith(u'\n')) {
        return {QStringLiteral("(no final line break)")};
    }
    text.chop(1);
    return text.split(u'\n');
}

} // namespace

class TextAreaLinesTest : public QObject {
    Q_OBJECT

private slots:
    void countsLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("one space") << QStringLiteral(" ") << 1;
        QTest::newRow("one line break") << QStringLiteral("\n") << 1;
        QTest::newRow("line and break") << QStringLiteral("a\n") << 1;
        QTest::newRow("two lines") << QStringLiteral("a\nb") << 2;
        QTest::newRow("empty line kept") << QStringLiteral("a\n\n") << 2;
        QTest::newRow("CR LF breaks") << QStringLiteral("a\r\nb\r\n") << 2;
        QTest::newRow("U+2029 is a break") << units({u'a', 0x2029, u'b'}) << 2;
        QTest::newRow("U+2028 is not") << units({u'a', 0x2028, u'b'}) << 1;
    }
    void countsLines() {
        QFETCH(QString, text);
        QFETCH(int, count);
        TTextArea area;
        area.setPlainText(text);
        const TTextAreaLines lines(area);
        QCOMPARE(lines.count(), count);
        QStringList each;
        for (int i = 0; i < count; ++i) {
            each << lines.line(i);
        }
        for (int chunk : {1, 2, 4, TTextAreaLines::DefaultChunk}) {
            QCOMPARE(linesOf(lines, chunk), each);
        }
    }

    // Characters that Qt's plain-text export changes must reach Clean exactly as entered,
    // whether set or pasted.
    void readsLinesUnchanged_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("no-break space") << units({u'a', 0x00A0, u'b'});
        QTest::newRow("line separator") << units({u'a', 0x2028, u'b'});
        QTest::newRow("NUL") << units({u'a', 0x0000, u'b'});
        QTest::newRow("lone high surrogate") << units({u'a', 0xD800, u'b'});
        QTest::newRow("lone low surrogate") << units({u'a', 0xDC00, u'b'});
        QTest::newRow("surrogate pair") << units({u'a', 0xD83D, 0xDE00});
        QTest::newRow("controls") << units({u'\t', 0x000B, 0x000C, 0x0085, 0xFEFF, 0xFFFC});
    }
    void readsLinesUnchanged() {
        QFETCH(QString, line);
        TTextArea set;
        set.setPlainText(line + QStringLiteral("\nnext"));
        QCOMPARE(TTextAreaLines(set).line(0), line);
        for (int chunk : {1, 2, 3, 5, TTextAreaLines::DefaultChunk}) {
            QCOMPARE(linesOf(TTextAreaLines(set), chunk),
                     QStringList({line, QStringLiteral("next")}));
        }

        TTextArea pasted;
        QGuiApplication::clipboard()->setText(line + QStringLiteral("\r\nnext"));
        pasted.paste();
        QCOMPARE(TTextAreaLines(pasted).line(0), line);
        QCOMPARE(TTextAreaLines(pasted).line(1), QStringLiteral("next"));
    }

    void refusesLinesAboveTheLimit() {
        TTextArea area;
        const QString longest(MaxLineLength, u'x');
        area.setPlainText(longest + u'\n' + longest + u'y');
        const TTextAreaLines lines(area);
        QCOMPARE(lines.line(0).size(), MaxLineLength);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, lines.line(1));
        for (int chunk : {1000, 65535, 65536, 65537, TTextAreaLines::DefaultChunk, 1 << 20}) {
            qsizetype endedLines = 0;
            try {
                lines.readText([&](QStringView piece) { endedLines += piece.count(u'\n'); }, chunk);
                QFAIL("a line of 65,536 units was read");
            } catch (const std::runtime_error& e) {
                QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Line too long"));
            }
            QVERIFY(endedLines <= 1); // the long line never ends
        }
    }

    // Edits leave the document's text stored out of order; reading must still follow the lines.
    void readsTextAfterEdits() {
        TTextArea area;
        area.setPlainText(QStringLiteral("alpha.example\nbeta\ngamma.test\n"));
        QRandomGenerator random(20261215);
        const QString pieces[] = {QStringLiteral("x"), QStringLiteral("\n"),
                                  QStringLiteral("one.two\nthree"), units({0x00A0, 0x2028}),
                                  QStringLiteral("\r\n\r\nz")};
        for (int edit = 0; edit < 300; ++edit) {
            QTextCursor cursor(area.document());
            const int length = area.document()->characterCount() - 1;
            cursor.setPosition(random.bounded(length + 1));
            switch (random.bounded(4)) {
            case 0:
                cursor.setPosition(std::min(length, cursor.position() + random.bounded(12)),
                                   QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                break;
            case 1:
                area.undo();
                break;
            default:
                cursor.insertText(pieces[random.bounded(static_cast<int>(std::size(pieces)))]);
            }
            const TTextAreaLines lines(area);
            QStringList each;
            for (int i = 0; i < lines.count(); ++i) {
                each << lines.line(i);
            }
            for (int chunk : {1, 7, TTextAreaLines::DefaultChunk}) {
                QCOMPARE(linesOf(lines, chunk), each);
            }
            QStringList blocks;
            for (QTextBlock block = area.document()->begin(); block.isValid();
                 block = block.next()) {
                blocks << block.text();
            }
            QCOMPARE(lines.wholeText(), blocks.join(QStringLiteral("\r\n")));
        }
    }

    void joinsWholeTextWithCrLf_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("whole");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("one line") << QStringLiteral("a") << QStringLiteral("a");
        QTest::newRow("final break kept")
            << QStringLiteral("a\nb\n") << QStringLiteral("a\r\nb\r\n");
        QTest::newRow("empty lines") << QStringLiteral("\n\n") << QStringLiteral("\r\n\r\n");
        QTest::newRow("NBSP and NUL")
            << units({0x00A0, u'\n', 0x0000}) << units({0x00A0, u'\r', u'\n', 0x0000});
    }
    void joinsWholeTextWithCrLf() {
        QFETCH(QString, text);
        QFETCH(QString, whole);
        TTextArea area;
        area.setPlainText(text);
        QCOMPARE(TTextAreaLines(area).wholeText(), whole);
    }

    void appendsLinesInOneEdit_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty area") << QString() << QStringLiteral("x\r\ny\r\n");
        QTest::newRow("after a break")
            << QStringLiteral("a\n") << QStringLiteral("a\r\nx\r\ny\r\n");
        QTest::newRow("no final break") << QStringLiteral("a") << QStringLiteral("a\r\nx\r\ny\r\n");
    }
    void appendsLinesInOneEdit() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        TTextArea area;
        area.setPlainText(before);
        TTextAreaLines(area).appendLines(QStringLiteral("x\ny\n"));
        QCOMPARE(TTextAreaLines(area).wholeText(), after);
        area.undo(); // one edit: one undo step takes it all back
        QCOMPARE(area.toPlainText(), before);
    }

    void appendsAndClears() {
        TTextArea area;
        TTextAreaLines lines(area);
        lines.append(QStringLiteral("one"));
        lines.append(QStringLiteral("two"));
        QCOMPARE(lines.wholeText(), QStringLiteral("one\r\ntwo\r\n"));
        QCOMPARE(lines.count(), 2);
        lines.clear();
        QCOMPARE(lines.count(), 0);
        QVERIFY(area.isEmpty());
    }
};

QTEST_MAIN(TextAreaLinesTest)
#include "TextAreaLinesTest.moc"
