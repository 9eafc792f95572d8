#include "TextAreaLines.h"

#include "TextArea.h"

#include <algorithm>
#include <cstring>

namespace textclean {

namespace {

using Sci = QsciScintillaBase;

// UTF-16 units of UTF-8 text: one per character, two for a character beyond U+FFFF.
// Continuation bytes add nothing; the lead byte of a four-byte sequence adds two.
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) == 0x80 ? 0 : byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Throws when a line of `text` is longer than MaxLineLength units. A line of at most
// MaxLineLength bytes never is (no character takes fewer bytes than units), so only the
// stretches between line feeds that are longer are looked at closely.
void checkLineLengths(std::string_view text) {
    constexpr auto Limit = static_cast<std::size_t>(MaxLineLength);
    std::size_t start = 0;
    while (start < text.size()) {
        const void* found = std::memchr(text.data() + start, '\n', text.size() - start);
        const std::size_t end =
            found != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                : text.size();
        if (end - start > Limit) {
            // The stretch may still hold CR line ends.
            std::string_view stretch = text.substr(start, end - start);
            while (!stretch.empty()) {
                const std::size_t cr = std::min(stretch.find('\r'), stretch.size());
                if (cr > Limit && utf16Length(stretch.substr(0, cr)) > Limit) {
                    throw TLineTooLong();
                }
                stretch.remove_prefix(std::min(cr + 1, stretch.size()));
            }
        }
        start = end + 1;
    }
}

} // namespace

int TTextAreaLines::count() const {
    const auto lines = static_cast<int>(area_->SendScintilla(Sci::SCI_GETLINECOUNT));
    const long lastStart = area_->SendScintilla(Sci::SCI_POSITIONFROMLINE, lines - 1);
    const bool lastEmpty = area_->SendScintilla(Sci::SCI_GETLENGTH) == lastStart;
    return lastEmpty ? lines - 1 : lines;
}

void TTextAreaLines::readPieces(std::string_view text, const TPieceSink& sink, std::size_t chunk) {
    const std::size_t piece = std::max<std::size_t>(chunk, 1);
    while (!text.empty()) {
        std::size_t end = std::min(piece, text.size());
        // Whole lines only: up to the line end at or after the piece's size. A CR LF is
        // never cut in two.
        while (end < text.size() && !isLineEnd(text[end - 1])) {
            ++end;
        }
        if (end < text.size() && text[end - 1] == '\r' && text[end] == '\n') {
            ++end;
        }
        const std::string_view lines = text.substr(0, end);
        checkLineLengths(lines);
        sink(lines);
        text.remove_prefix(end);
    }
}

std::string WithPlatformLineEnds(std::string_view lines) {
    if (PlatformLineEnd == "\n") {
        return std::string(lines);
    }
    std::string ended;
    ended.reserve(lines.size() +
                  static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')));
    for (const char c : lines) {
        if (c == '\n') {
            ended += PlatformLineEnd;
        } else {
            ended += c;
        }
    }
    return ended;
}

void TTextAreaLines::clear() {
    area_->loadUtf8({});
}

} // namespace textclean
