#pragma once

#include <QPlainTextEdit>

namespace textclean {

/// A multi-line Unicode text area: no word wrap, a vertical scroll bar, Tab moves the
/// focus, Enter (with or without Shift) breaks the line, and pasting or dropping
/// anything that holds no text changes nothing (Qt 6.4's own paste crashes on a
/// clipboard without formats).
class TTextArea : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TTextArea(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace textclean
