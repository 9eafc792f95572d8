#include "TextAreaLines.h"

#include <QTextCursor>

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
