/*
 * Fills a TTextArea by setting, pasting and editing text, then checks how TTextAreaLines splits,
 * reads and extends it. Lines can be read one at a time with line() or in pieces with readText(),
 * and several tests hold the two against each other over a range of chunk sizes, so that a cut
 * inside a character or a CR LF pair shows up. The helper linesOf() turns the pieces back into
 * lines for this comparison. The remaining tests cover the length limit, kept line ends, appending
 * and clearing.
 */
#include "TextAreaLines.h"

#include "Caret.h"
#include "TestLines.h"
#include "TextArea.h"
#include "Units.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <iterator>

using textclean::MaxLineLength;
using textclean::TTextArea;
using TTextAreaLines = textclean::testing::TTestLines;

using textclean::testing::units;

namespace {

// Expects text with bare LF breaks: where the platform's line end is CR LF, "a\n" becomes "a\r\n",
// but a CR LF already in the text would become CR CR LF. The argument is taken by value, so the
// replacement leaves the caller's string alone.
QString platformLines(QString lines) {
    return lines.replace(
        u'\n', QString::fromLatin1(textclean::PlatformLineEnd.data(),
                                   static_cast<qsizetype>(textclean::PlatformLineEnd.size())));
}

// The lines as readText() hands them over, `chunk` bytes read at a time; every piece must
// end at a line end, or at the end of the text.
QStringList linesOf(const TTextAreaLines& lines, std::size_t chunk = TTextAreaLines::DefaultChunk) {
    QString text;
    bool cutInsideALine = false;
    lines.readText(
        [&](std::string_view piece) {
            // Looks at the text gathered so far, before the new piece is added, so each piece is
            // judged when the next one arrives and the last may end anywhere. A piece ending
            // between CR and LF passes, as it ends in a CR.
            cutInsideALine = cutInsideALine ||
                             (!text.isEmpty() && !text.endsWith(u'\n') && !text.endsWith(u'\r'));
            text += QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
        },
        chunk);
    if (cutInsideALine) {
        // Qt Test's check macros use a plain return and do not fit a function with a result, so
        // the error travels as a list that no test expects and shows up in the caller's QCOMPARE.
        return {QStringLiteral("(a piece ended inside a line)")};
    }
    if (text.isEmpty()) {
        return {};
    }
    // CR LF has to come first in the pattern; otherwise "a\r\nb" would split at both characters
    // and gain an empty line in the middle.
    QStringList each = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A final break ends a line and does not start another: "a\n" splits into "a" and "", and the
    // "" is dropped. Only one is dropped, so "a\n\n" keeps its empty second line.
    if (each.constLast().isEmpty()) {
        each.removeLast();
    }
    return each;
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
        QTest::newRow("CR alone breaks") << QStringLiteral("a\rb\r") << 2;
        QTest::newRow("mixed breaks") << QStringLiteral("a\r\nb\nc\rd") << 4;
        // Unicode calls U+2029 and U+2028 paragraph and line separators, but here they are
        // ordinary characters within a line.
        QTest::newRow("U+2029 is not") << units({u'a', 0x2029, u'b'}) << 1;
        QTest::newRow("U+2028 is not") << units({u'a', 0x2028, u'b'}) << 1;
    }
    void countsLines() {
        QFETCH(QString, text);
        QFETCH(int, count);
        TTextArea area;
        area.setPlainText(text);
        const TTextAreaLines lines(area);
        QCOMPARE(lines.count(), count);
        // Collected with line(), then compared with what readText() delivers, so both ways of
        // reading must agree on each row.
        QStringList each;
        for (int i = 0; i < count; ++i) {
            each << lines.line(i);
        }
        // Chunks of 1 and 2 bytes are smaller than the three UTF-8 bytes of U+2028, and a chunk of
        // 1 also parts CR from LF.
        for (std::size_t chunk :
             {std::size_t{1}, std::size_t{2}, std::size_t{4}, TTextAreaLines::DefaultChunk}) {
            QCOMPARE(linesOf(lines, chunk), each);
        }
    }

    // Every character reaches Clean exactly as entered, whether set or pasted; only a lone
    // surrogate, which UTF-8 cannot hold, is held as U+FFFD.
    void readsLinesUnchanged_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("held");
        QTest::newRow("no-break space")
            << units({u'a', 0x00A0, u'b'}) << units({u'a', 0x00A0, u'b'});
        QTest::newRow("line separator")
            << units({u'a', 0x2028, u'b'}) << units({u'a', 0x2028, u'b'});
        QTest::newRow("paragraph separator")
            << units({u'a', 0x2029, u'b'}) << units({u'a', 0x2029, u'b'});
        QTest::newRow("NUL") << units({u'a', 0x0000, u'b'}) << units({u'a', 0x0000, u'b'});
        QTest::newRow("lone high surrogate")
            << units({u'a', 0xD800, u'b'}) << units({u'a', 0xFFFD, u'b'});
        QTest::newRow("lone low surrogate")
            << units({u'a', 0xDC00, u'b'}) << units({u'a', 0xFFFD, u'b'});
        QTest::newRow("surrogate pair")
            << units({u'a', 0xD83D, 0xDE00}) << units({u'a', 0xD83D, 0xDE00});
        // Vertical tab, form feed and U+0085 break lines under Unicode's rules, so this row fails
        // if a reader follows those rules instead of splitting at CR and LF alone.
        QTest::newRow("controls") << units({u'\t', 0x000B, 0x000C, 0x0085, 0xFEFF, 0xFFFC})
                                  << units({u'\t', 0x000B, 0x000C, 0x0085, 0xFEFF, 0xFFFC});
    }
    void readsLinesUnchanged() {
        QFETCH(QString, line);
        QFETCH(QString, held);
        TTextArea set;
        set.setPlainText(line + QStringLiteral("\nnext"));
        QCOMPARE(TTextAreaLines(set).line(0), held);
        // In the surrogate pair row, "a" and the emoji's four bytes fill a chunk of 5 exactly,
        // while the sizes 1, 2 and 3 cut through the emoji.
        for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                                  TTextAreaLines::DefaultChunk}) {
            QCOMPARE(linesOf(TTextAreaLines(set), chunk),
                     QStringList({held, QStringLiteral("next")}));
        }

        TTextArea pasted;
        QGuiApplication::clipboard()->setText(line + QStringLiteral("\r\nnext"));
        pasted.paste();
        QCOMPARE(TTextAreaLines(pasted).line(0), held);
        QCOMPARE(TTextAreaLines(pasted).line(1), QStringLiteral("next"));
    }

    void refusesLinesAboveTheLimit() {
        TTextArea area;
        // The longest line is counted in UTF-16 units, not in bytes: 'é' takes two bytes and
        // one unit, an emoji four bytes and two units; a CR ends a line too.
        const QString longest(MaxLineLength, u'\u00e9');
        const QString emoji = units({0xD83D, 0xDE00});
        area.setPlainText(longest + u'\r' + QString(MaxLineLength / 2, u'x') + emoji + u'\n' +
                          longest + u'y');
        const TTextAreaLines lines(area);
        QCOMPARE(lines.line(0).size(), MaxLineLength);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, lines.line(2));
        for (std::size_t chunk : {std::size_t{1000}, std::size_t{65535}, std::size_t{65536},
                                  std::size_t{131071}, TTextAreaLines::DefaultChunk}) {
            qsizetype endedLines = 0;
            try {
                lines.readText(
                    [&](std::string_view piece) {
                        endedLines += std::count(piece.begin(), piece.end(), '\n') +
                                      std::count(piece.begin(), piece.end(), '\r');
                    },
                    chunk);
                QFAIL("a line of 65,536 units was read");
            } catch (const textclean::TLineTooLong& e) {
                QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Line too long"));
            }
            // An upper bound, because the chunk size may decide how many of the two complete lines
            // are handed over before the exception.
            QVERIFY(endedLines <= 2); // the long line never ends
        }
    }

    // Edits leave the text stored around a gap; reading must still follow the lines.
    void readsTextAfterEdits() {
        TTextArea area;
        area.setPlainText(QStringLiteral("alpha.example\nbeta\ngamma.test\n"));
        // The fixed seed makes the same 300 edits on each run, so a failure can be repeated.
        QRandomGenerator random(20261215);
        // The breaks among the pieces matter most: a lone CR pasted just before an LF merges with
        // it into one break, and a piece pasted between CR and LF turns one break into two.
        const QString pieces[] = {
            QStringLiteral("x"),     QStringLiteral("\n"),        QStringLiteral("one.two\nthree"),
            units({0x00A0, 0x2028}), QStringLiteral("\r\n\r\nz"), QStringLiteral("\r")};
        for (int edit = 0; edit < 300; ++edit) {
            const auto length = static_cast<int>(area.utf8().size());
            // The upper bound is exclusive, hence the + 1: the position may be the very end of the
            // text, and an empty area gives 0.
            const int at = random.bounded(length + 1);
            // One edit in four removes up to 11 positions, one in four undoes and the other half
            // paste, so the text tends to grow.
            switch (random.bounded(4)) {
            case 0:
                textclean::testing::select(area, at, std::min(length, at + random.bounded(12)));
                area.removeSelectedText();
                break;
            case 1:
                area.undo();
                break;
            default:
                textclean::testing::select(area, at, at);
                area.pasteText(pieces[random.bounded(static_cast<int>(std::size(pieces)))]);
            }
            const TTextAreaLines lines(area);
            QStringList each;
            // No expected text is kept for the random edits; the check is that line() and
            // readText() still agree.
            for (int i = 0; i < lines.count(); ++i) {
                each << lines.line(i);
            }
            for (std::size_t chunk :
                 {std::size_t{1}, std::size_t{7}, TTextAreaLines::DefaultChunk}) {
                QCOMPARE(linesOf(lines, chunk), each);
            }
        }
    }

    void keepsTheLineEndsOfTheText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("one line") << QStringLiteral("a");
        QTest::newRow("LF") << QStringLiteral("a\nb\n");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n");
        QTest::newRow("CR") << QStringLiteral("a\rb");
        QTest::newRow("NBSP and NUL") << units({0x00A0, u'\n', 0x0000});
    }
    void keepsTheLineEndsOfTheText() {
        QFETCH(QString, text);
        TTextArea area;
        area.setPlainText(text);
        // Nothing may be converted on the way in or out, neither a CR LF to LF nor a no-break
        // space to a space, and pasting must keep the text as setting does.
        QCOMPARE(TTextAreaLines(area).wholeText(), text);
        TTextArea pasted;
        pasted.pasteText(text);
        QCOMPARE(TTextAreaLines(pasted).wholeText(), text);
    }

    void appendsLinesInOneEdit_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty area") << QString() << QStringLiteral("x\ny\n");
        QTest::newRow("after a break") << QStringLiteral("a\n") << QStringLiteral("a\nx\ny\n");
        QTest::newRow("after a CR LF") << QStringLiteral("a\r\n") << QStringLiteral("a\r\nx\ny\n");
        // The unfinished line "a" needs a break first, or "x" would join it. The expected addition
        // is after.mid(1), "\nx\ny\n", so that extra break is also the platform's.
        QTest::newRow("no final break") << QStringLiteral("a") << QStringLiteral("a\nx\ny\n");
    }
    void appendsLinesInOneEdit() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        TTextArea area;
        area.setPlainText(before);
        TTextAreaLines(area).appendLines(QStringLiteral("x\ny\n"));
        // The appended lines end with the platform's line end; the text before keeps its own.
        QCOMPARE(TTextAreaLines(area).wholeText(),
                 before + platformLines(after.mid(before.size())));
        area.undo(); // one edit: one undo step takes it all back
        QCOMPARE(area.toPlainText(), before);
    }

    void appendsAndClears() {
        TTextArea area;
        // One object is kept through all the edits, so its counts and text have to follow the area
        // and not the state at construction.
        TTextAreaLines lines(area);
        lines.append(QStringLiteral("one"));
        lines.append(QStringLiteral("two"));
        QCOMPARE(lines.wholeText(), platformLines(QStringLiteral("one\ntwo\n")));
        // append() ends each line it adds, so the text closes with a break, and that break must
        // not count as a third line.
        QCOMPARE(lines.count(), 2);
        lines.clear();
        QCOMPARE(lines.count(), 0);
        QVERIFY(area.isEmpty());
    }
};

// Starts an application with a GUI, which the clipboard used in readsLinesUnchanged needs.
QTEST_MAIN(TextAreaLinesTest)
#include "TextAreaLinesTest.moc"
