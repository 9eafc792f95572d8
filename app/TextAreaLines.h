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

/// What Clean says of a line longer than MaxLineLength UTF-16 units: "Line too long".
class TLineTooLong : public std::runtime_error {
public:
    TLineTooLong()
        : std::runtime_error("Line too long") {}
};

/// The lines of one text area, as Clean reads them. A line ends at LF, CR LF or CR, and holds every
/// other character exactly as the area does (no-break spaces, U+2028, U+2029 and NUL included). A
/// final empty line, as after a final line break, is not counted, so an empty area has no lines.
class TTextAreaLines {
public:
    explicit TTextAreaLines(TTextArea& area)
        : area_(&area) {}

    int count() const;

    /// The size of the pieces readPieces() hands over at a time.
    static constexpr std::size_t DefaultChunk = std::size_t{1} << 20;

    using TPieceSink = std::function<void(std::string_view)>;

    /// Hands `text` (UTF-8) to sink(piece) in order, in pieces of whole lines, each of
    /// about `chunk` bytes or one line, whichever is longer, line ends included as they
    /// stand. Throws TLineTooLong at the first line above
    /// MaxLineLength UTF-16 units, before any of it is handed over. Touches nothing but
    /// `text`, so it may run on any thread.
    static void readPieces(std::string_view text, const TPieceSink& sink,
                           std::size_t chunk = DefaultChunk);

    /// Empties the area, its undo history included.
    void clear();

private:
    TTextArea* area_;
};

/// `lines`, each ended by '\n', with every '\n' turned into the platform's line end.
std::string WithPlatformLineEnds(std::string_view lines);

} // namespace textclean
