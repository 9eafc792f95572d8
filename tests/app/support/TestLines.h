#pragma once

#include "TextArea.h"
#include "TextAreaLines.h"

#include <QString>
#include <string>
#include <string_view>

namespace textclean::testing {

/// The lines of a text area as the tests read and write them: the window's own reader
/// (count, clear, the pieces Clean reads) and, for checking, each line, the whole text and
/// appended lines.
class TTestLines : public TTextAreaLines {
public:
    explicit TTestLines(TTextArea& area)
        : TTextAreaLines(area)
        , area_(&area) {}

    /// Line `index` (0 <= index < count()), without its line break. Throws TLineTooLong
    /// above MaxLineLength units, as Clean does.
    QString line(int index) const {
        using Sci = QsciScintillaBase;
        const std::string_view text = area_->utf8();
        const auto start =
            static_cast<std::size_t>(area_->SendScintilla(Sci::SCI_POSITIONFROMLINE, index));
        const auto end =
            static_cast<std::size_t>(area_->SendScintilla(Sci::SCI_GETLINEENDPOSITION, index));
        const std::string_view bytes = text.substr(start, end - start);
        QString line = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (line.size() > MaxLineLength) {
            throw TLineTooLong();
        }
        return line;
    }

    /// readPieces over the area's text, in place.
    void readText(const TPieceSink& sink, std::size_t chunk = DefaultChunk) const {
        readPieces(area_->utf8(), sink, chunk);
    }

    /// The area's whole text, line ends as they stand.
    QString wholeText() const { return area_->toPlainText(); }

    /// Appends `lines`, each followed by '\n', in one undo step, each line ended with the
    /// platform's line end: after the last line break, or after a new one when the text does
    /// not end with one.
    void appendLines(const QString& lines) {
        const std::string_view text = area_->utf8();
        std::string added;
        if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
            added = PlatformLineEnd;
        }
        const QByteArray bytes = lines.toUtf8();
        added += WithPlatformLineEnds(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        using Sci = QsciScintillaBase;
        area_->SendScintilla(Sci::SCI_BEGINUNDOACTION);
        area_->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(added.size()),
                             added.data());
        area_->SendScintilla(Sci::SCI_ENDUNDOACTION);
    }

    void append(const QString& line) { appendLines(line + u'\n'); }

private:
    TTextArea* area_;
};

} // namespace textclean::testing
