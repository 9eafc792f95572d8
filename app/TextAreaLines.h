#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringView>
#include <functional>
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

    /// The size of the pieces readLines() takes from the area at a time.
    static constexpr int DefaultChunk = 1 << 16;

    /// Hands every counted line, in order and exactly as line() reads it, to
    /// sink(QStringView piece, bool lineEnds): a line comes in one or more pieces, its last
    /// piece (perhaps empty) with lineEnds set. The area's text is read `chunk` units at a
    /// time, so memory stays small whatever its size. Throws std::runtime_error("Line too
    /// long") at the first line above MaxLineLength units, before that line has ended.
    template <class F> void readLines(F&& sink, int chunk = DefaultChunk) const {
        readPieces(TPieceSink(sink), chunk);
    }

    /// Every block's text joined by CR LF: the area's whole text, a final line break included.
    QString wholeText() const;

    /// Appends `lines`, each followed by '\n', in one edit: after the last line break, or
    /// after a new one when the text does not end with one.
    void appendLines(const QString& lines);

    void append(const QString& line) { appendLines(line + u'\n'); }

    void clear() { area_->clear(); }

private:
    using TPieceSink = std::function<void(QStringView, bool)>;
    void readPieces(const TPieceSink& sink, int chunk) const;

    static const QString& checked(const QString& line) {
        if (line.size() > MaxLineLength) {
            throw std::runtime_error("Line too long");
        }
        return line;
    }

    QPlainTextEdit* area_;
};

} // namespace textclean
