#pragma once

#include <QPlainTextEdit>

namespace textclean {

/// A multi-line Unicode text area: no word wrap, a vertical scroll bar, Tab moves the
/// focus, and Enter (with or without Shift) breaks the line.
///
/// Every way of putting text in from outside (paste(), the paste keys, the context menu's
/// Paste, dropping) reads the offered text once, under the wait cursor, and hands that
/// string to pasteText(); Qt never sees the offered data again. A clipboard owner may
/// leave after one answer, and Qt 6.4 crashes when it asks a vanished owner for its
/// formats a second time.
class TTextArea : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TTextArea(QWidget* parent = nullptr);

    /// Inserts `text` at the caret, replacing the selection, as one undo step, and scrolls
    /// the caret into view. An empty `text` changes nothing, the selection included.
    void pasteText(const QString& text);

    /// Removes the whole text as one undo step, so that undo brings it back.
    void removeAllText();

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace textclean
