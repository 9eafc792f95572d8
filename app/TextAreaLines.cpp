#include "TextAreaLines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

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

namespace {

// Gathers the text of the lines into pieces of `chunk` units for the sink: block breaks become
// '\n', and a line above MaxLineLength units stops the reading before any more of it is
// handed over.
class TPieceWriter {
public:
    TPieceWriter(const std::function<void(QStringView)>& sink, int chunk)
        : sink_(sink)
        , piece_(static_cast<std::size_t>(std::max(chunk, 1))) {}

    void put(QStringView run) {
        for (;;) {
            const qsizetype lineEnd = run.indexOf(QChar::ParagraphSeparator);
            const QStringView part = lineEnd < 0 ? run : run.first(lineEnd);
            lineLength_ += part.size();
            if (lineLength_ > MaxLineLength) {
                throw std::runtime_error("Line too long");
            }
            copy(part);
            if (lineEnd < 0) {
                return;
            }
            copy(u"\n");
            lineLength_ = 0;
            run = run.sliced(lineEnd + 1);
        }
    }

    /// Ends the last line and hands over what is left.
    void finish() {
        copy(u"\n");
        flush();
    }

private:
    void copy(QStringView part) {
        while (!part.isEmpty()) {
            const auto room = static_cast<qsizetype>(piece_.size() - filled_);
            const qsizetype taken = std::min(room, part.size());
            std::copy_n(part.data(), taken, piece_.data() + filled_);
            filled_ += static_cast<std::size_t>(taken);
            part = part.sliced(taken);
            if (filled_ == piece_.size()) {
                flush();
            }
        }
    }

    void flush() {
        if (filled_ > 0) {
            sink_(QStringView(piece_.data(), static_cast<qsizetype>(filled_)));
            filled_ = 0;
        }
    }

    const std::function<void(QStringView)>& sink_;
    std::vector<QChar> piece_;
    std::size_t filled_ = 0;
    qsizetype lineLength_ = 0;
};

} // namespace

void TTextAreaLines::readPieces(const TPieceSink& sink, int chunk) const {
    const int lines = count();
    if (lines == 0) {
        return;
    }
    const QTextDocument& doc = *area_->document();
    const QTextBlock last = doc.findBlockByNumber(lines - 1);
    const QString text = doc.toRawText();
    TPieceWriter writer(sink, chunk);
    writer.put(QStringView(text).first(last.position() + last.length() - 1));
    writer.finish();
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
