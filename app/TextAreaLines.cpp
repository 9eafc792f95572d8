#include "TextAreaLines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

// The text is read through toRawText(): every character as the document stores it (only
// toPlainText() turns no-break spaces and U+2028 into other characters), a block break being
// U+2029. It copies the text once, walking the document's pieces in order. Measured with
// bench/gui on 10 MB against the other public ways, in the same runs: selections of 64K units
// (one lookup per piece) made Clean about 0.03 of setPlainText slower, reading block by block
// or fragment by fragment 1.2 to 2.2 times as slow; the copy takes Clean's extra memory from
// 0.6 to 1.14 of the text's UTF-16 size.

namespace textclean {

int TTextAreaLines::count() const {
    const QTextDocument& doc = *area_->document();
    int lines = doc.blockCount();
    if (doc.lastBlock().text().isEmpty()) {
        --lines;
    }
    return lines;
}

QString TTextAreaLines::line(int index) const {
    return checked(area_->document()->findBlockByNumber(index).text());
}

void TTextAreaLines::readPieces(const TPieceSink& sink, int chunk) const {
    const int lines = count();
    if (lines == 0) {
        return;
    }
    const QTextDocument& doc = *area_->document();
    const QTextBlock last = doc.findBlockByNumber(lines - 1);
    const qsizetype end = last.position() + last.length() - 1;
    // The copy is this call's own: its block breaks become '\n' where they stand, and the
    // pieces are views into it (copying it again into pieces cost Clean about 0.01 of
    // setPlainText).
    QString text = doc.toRawText();
    QChar* units = text.data();
    const qsizetype piece = std::max(chunk, 1);
    qsizetype handed = 0;
    for (qsizetype lineStart = 0;;) {
        qsizetype lineEnd = QStringView(units, end).indexOf(QChar::ParagraphSeparator, lineStart);
        if (lineEnd < 0) {
            lineEnd = end;
        }
        if (lineEnd - lineStart > MaxLineLength) {
            throw std::runtime_error("Line too long");
        }
        if (lineEnd < text.size()) {
            units[lineEnd] = u'\n';
        }
        const qsizetype ready = std::min(lineEnd + 1, text.size());
        for (; ready - handed >= piece; handed += piece) {
            sink(QStringView(units + handed, piece));
        }
        if (lineEnd == end) {
            if (ready > handed) {
                sink(QStringView(units + handed, ready - handed));
            }
            if (ready == end) {
                sink(u"\n"); // the text ends with its last line
            }
            return;
        }
        lineStart = lineEnd + 1;
    }
}

QString TTextAreaLines::wholeText() const {
    const QTextDocument& doc = *area_->document();
    const QString stored = doc.toRawText();
    QString text;
    text.reserve(stored.size() + doc.blockCount() - 1); // each line break grows into two units
    QStringView run(stored);
    for (qsizetype lineEnd; (lineEnd = run.indexOf(QChar::ParagraphSeparator)) >= 0;) {
        text += run.first(lineEnd);
        text += u"\r\n";
        run = run.sliced(lineEnd + 1);
    }
    text += run;
    return text;
}

void TTextAreaLines::appendLines(const QString& lines) {
    QTextCursor cursor(area_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (!area_->document()->lastBlock().text().isEmpty()) {
        cursor.insertText(QStringLiteral("\n"));
    }
    cursor.insertText(lines);
    cursor.endEditBlock();
}

} // namespace textclean
