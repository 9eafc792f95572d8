#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <stdexcept>

namespace textclean {

/// The longest line, in UTF-16 code units, that can be read from a text area.
inline constexpr qsizetype MaxLineLength = 65535;

/// The lines of one text area. A line is one text block, read exactly as it holds its
/// characters (no-break spaces, U+2028, NUL and lone surrogates included). A final empty
/// line, as after a final line break, is not counted, so an empty area has no lines.
class TTextAreaLines {
public:
    explicit TTextAreaLines(QPlainTextEdit& area)
        : area_(&area) {}

    int count() const;

    /// Line `index` (0 <= index < count()), without its line break.
    /// Throws std::runtime_error("Line too long") above MaxLineLength units.
    QString line(int index) const;

    /// Calls f(const QString&) with every counted line in order, as line() reads them.
    template <class F> void forEachLine(F&& f) const {
        const QTextDocument& doc = *area_->document();
        const int lines = count();
        QTextBlock block = doc.begin();
        for (int i = 0; i < lines; ++i, block = block.next()) {
            f(checked(block.text()));
        }
    }

    /// Every block's text joined by CR LF: the area's whole text, a final line break included.
    QString wholeText() const;

    /// Appends `lines`, each followed by '\n', in one edit: after the last line break, or
    /// after a new one when the text does not end with one.
    void appendLines(const QString& lines);

    void append(const QString& line) { appendLines(line + u'\n'); }

    void clear() { area_->clear(); }

private:
    static const QString& checked(const QString& line) {
        if (line.size() > MaxLineLength) {
            throw std::runtime_error("Line too long");
        }
        return line;
    }

    QPlainTextEdit* area_;
};

} // namespace textclean
