#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace textclean {

class TTextArea;

/// The longest line, in UTF-16 code units, that can be read from a text area.
inline constexpr qsizetype MaxLineLength = 65535;

/// The line end of the lines the program writes: the platform's.
#ifdef _WIN32
inline constexpr std::string_view PlatformLineEnd = "\r\n";
#else
inline constexpr std::string_view PlatformLineEnd = "\n";
#endif

/// The lines of one text area. A line ends at LF, CR LF or CR, and holds every other
/// character exactly as the area does (no-break spaces, U+2028, U+2029 and NUL included).
/// A final empty line, as after a final line break, is not counted, so an empty area has
/// no lines.
class TTextAreaLines {
public:
    explicit TTextAreaLines(TTextArea& area)
        : area_(&area) {}

    int count() const;

    /// Line `index` (0 <= index < count()), without its line break.
    /// Throws std::runtime_error("Line too long") above MaxLineLength units.
    QString line(int index) const;

    /// The size of the pieces readText() hands over at a time.
    static constexpr std::size_t DefaultChunk = std::size_t{1} << 20;

    using TPieceSink = std::function<void(std::string_view)>;

    /// Hands `text` (UTF-8) to sink(piece) in order, in pieces of whole lines, each of
    /// about `chunk` bytes or one line, whichever is longer, line ends included as they
    /// stand. Throws std::runtime_error("Line too long") at the first line above
    /// MaxLineLength UTF-16 units, before any of it is handed over. Touches nothing but
    /// `text`, so it may run on any thread.
    static void readPieces(std::string_view text, const TPieceSink& sink,
                           std::size_t chunk = DefaultChunk);

    /// readPieces over the area's text, in place: no copy of the whole text.
    void readText(const TPieceSink& sink, std::size_t chunk = DefaultChunk) const;

    /// The area's whole text, line ends as they stand.
    QString wholeText() const;

    /// Appends `lines`, each followed by '\n', in one edit, each line ended with the
    /// platform's line end: after the last line break, or after a new one when the text
    /// does not end with one.
    void appendLines(const QString& lines);

    void append(const QString& line) { appendLines(line + u'\n'); }

    /// Empties the area, its undo history included.
    void clear();

private:
    TTextArea* area_;
};

/// `lines`, each ended by '\n', with every '\n' turned into the platform's line end.
std::string WithPlatformLineEnds(std::string_view lines);

} // namespace textclean
