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
    const auto grow = [&lineLength](qsizetype length) {
        lineLength += length;
        if (lineLength > MaxLineLength) {
            throw std::runtime_error("Line too long");
        }
    };
    for (int from = 0; from < end;) {
        const int to = std::min(end, from + std::max(chunk, 1));
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        QString text = cursor.selectedText();
        QChar* units = text.data();
        qsizetype lineStart = 0;
        for (qsizetype lineEnd;
             (lineEnd = text.indexOf(QChar::ParagraphSeparator, lineStart)) >= 0;) {
            grow(lineEnd - lineStart);
            units[lineEnd] = u'\n';
            lineLength = 0;
            lineStart = lineEnd + 1;
        }
        grow(text.size() - lineStart);
        sink(text);
        from = to;
    }
    sink(u"\n");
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
