#include "TextAreaLines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

// The text is read block by block: QTextBlock::text() holds every character as the
// document stores it (only toPlainText() turns no-break spaces and U+2028 into other
// characters). Measured on 10 MB against toRawText(), in the same runs: about as fast
// (62-71 ms against 66-75 ms), with no copy of the whole text, whose fresh pages cost
// most of toRawText()'s time, and the first lines ready at once.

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
    const qsizetype piece = std::max(chunk, 1);
    QString text;
    text.reserve(piece + 1);
    QTextBlock block = area_->document()->begin();
    for (int line = 0; line < lines; ++line, block = block.next()) {
        // A block's length counts its line break.
        if (block.length() - 1 > MaxLineLength) {
            throw std::runtime_error("Line too long");
        }
        text += block.text();
        text += u'\n';
        if (text.size() >= piece) {
            sink(text);
            text.resize(0); // keeps the room for the next piece
        }
    }
    if (!text.isEmpty()) {
        sink(text);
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
