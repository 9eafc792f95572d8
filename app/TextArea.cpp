#include "TextArea.h"

#include <QKeyEvent>
#include <QMimeData>

namespace textclean {

namespace {

bool holdsText(const QMimeData* source) {
    return source != nullptr && source->hasText() && !source->text().isEmpty();
}

} // namespace

TTextArea::TTextArea(QWidget* parent)
    : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

bool TTextArea::canInsertFromMimeData(const QMimeData* source) const {
    return holdsText(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TTextArea::insertFromMimeData(const QMimeData* source) {
    if (holdsText(source)) {
        QPlainTextEdit::insertFromMimeData(source);
    }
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
