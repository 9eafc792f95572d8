#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace textclean {

class TTextArea;

/// Find in one text area: a bar below it with the text to find, Previous and Next, Match
/// case (off: case does not count) and how many matches there are ("3 of 120").
///
/// open() shows it (Ctrl+F), with a short one-line selection as the text to find. Typing finds
/// as one types; Enter and F3 find the next match, Shift with either the previous one, both
/// going round at the ends; Escape closes the bar and gives the area the focus back. F3
/// works from the area too, while the bar is open. Instant on text of many megabytes.
class TFindBar final : public QWidget {
    Q_OBJECT

public:
    TFindBar(TTextArea& area, QWidget* parent);

    void open();
    /// The next (or previous) match from the selection, going round at the end.
    void findNext();
    void findPrevious();
    /// "3 of 120", "No matches", or nothing while there is nothing to find.
    QString countText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class TFrom { SelectionStart, SelectionEnd, BeforeSelection };
    void find(TFrom from);
    void close();

    TTextArea* area_;
    QLineEdit* text_;
    QCheckBox* matchCase_;
    QLabel* count_;
};

} // namespace textclean
