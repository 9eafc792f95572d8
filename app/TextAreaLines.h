#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringView>
#include <functional>
#include <stdexcept>
#include <utility>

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

    /// The size of the pieces readText() hands over at a time.
    static constexpr int DefaultChunk = 1 << 16;

    /// Hands the text of every counted line, each line followed by '\n', to
    /// sink(QStringView piece) in order, in pieces of about `chunk` units or one line,
    /// whichever is longer. Every character arrives as line() reads it; '\n' occurs only at
    /// line ends. Holds one piece at a time, never a copy of the whole text. Reads nothing
    /// but the area's document, so it may run on another thread while no thread changes,
    /// lays out or paints that document. Throws std::runtime_error("Line too long") at the
    /// first line above MaxLineLength units, before any of it is handed over.
    template <class F> void readText(F&& sink, int chunk = DefaultChunk) const {
        readPieces(TPieceSink(std::forward<F>(sink)), chunk);
    }

    /// Every block's text joined by CR LF: the area's whole text, a final line break included.
    QString wholeText() const;

    /// Appends `lines`, each followed by '\n', in one edit: after the last line break, or
    /// after a new one when the text does not end with one.
    void appendLines(const QString& lines);

    void append(const QString& line) { appendLines(line + u'\n'); }

    void clear() { area_->clear(); }

private:
    using TPieceSink = std::function<void(QStringView)>;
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
