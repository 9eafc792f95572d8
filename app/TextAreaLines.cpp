#include "TextAreaLines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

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
    // The document's raw text holds the lines joined by U+2029, each character as the
    // blocks hold it (Qt's plain-text export would change some). A selection gives it a
    // chunk at a time without a copy of a string per line.
    QTextDocument& doc = *area_->document();
    const QTextBlock last = doc.findBlockByNumber(lines - 1);
    const int end = last.position() + last.length() - 1;
    QTextCursor cursor(&doc);
    qsizetype lineLength = 0;
    const auto grow = [&lineLength](qsizetype units) {
        lineLength += units;
        if (lineLength > MaxLineLength) {
            throw std::runtime_error("Line too long");
        }
    };
    for (int from = 0; from < end;) {
        const int to = std::min(end, from + std::max(chunk, 1));
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        const QString text = cursor.selectedText();
        QStringView rest(text);
        for (qsizetype lineEnd; (lineEnd = rest.indexOf(QChar::ParagraphSeparator)) >= 0;) {
            grow(lineEnd);
            sink(rest.first(lineEnd), true);
            lineLength = 0;
            rest = rest.sliced(lineEnd + 1);
        }
        grow(rest.size());
        if (!rest.isEmpty()) {
            sink(rest, false);
        }
        from = to;
    }
    sink(QStringView(), true);
}

QString TTextAreaLines::wholeText() const {
    const QTextDocument& doc = *area_->document();
    qsizetype size = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        size += block.length() + 1; // length() counts the block's separator
    }
    QString text;
    text.reserve(size);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block != doc.begin()) {
            text += u"\r\n";
        }
        text += block.text();
    }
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
