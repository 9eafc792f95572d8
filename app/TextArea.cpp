#include "TextArea.h"

#include "WaitCursor.h"

#include <QKeyEvent>
#include <QMimeData>

namespace textclean {

TTextArea::TTextArea(QWidget* parent)
    : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

void TTextArea::pasteText(const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    // One insertion of the whole string: the document takes it in a single copy and records
    // one undo step, where Qt's own paste builds a second document from it first.
    insertPlainText(text);
    ensureCursorVisible();
}

void TTextArea::removeAllText() {
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.endEditBlock();
}

// Only says whether a drop or the context menu's Paste is offered, so it looks at the
// formats and does not fetch the text.
bool TTextArea::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && source->hasText();
}

void TTextArea::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr) {
        return;
    }
    const TWaitCursor wait;
    pasteText(source->text());
}

void TTextArea::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        // Qt would insert U+2028 inside the line; Enter must break the line.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), static_cast<ushort>(event->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace textclean
