#pragma once

// The caret and the selection of a text area, by position: the offset in the area's UTF-8
// text, which is the character offset on ASCII text.

#include "TextArea.h"

#include <QPoint>

namespace textclean::testing {

/// Selects from `anchor` to `position`, the caret at `position`.
inline void select(TTextArea& area, long anchor, long position) {
    area.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor), position);
}

inline void moveCaretToEnd(TTextArea& area) {
    area.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
}

inline long caret(const TTextArea& area) {
    return area.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
}

inline long anchor(const TTextArea& area) {
    return area.SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
}

/// Where the caret is drawn, in the area's viewport.
inline QPoint caretPoint(const TTextArea& area) {
    const long at = caret(area);
    return {
        static_cast<int>(area.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, at)),
        static_cast<int>(area.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, at)) +
            2};
}

} // namespace textclean::testing
