/*
 * Searches one text area for the typed text and selects what it finds. Typing, the case box, the
 * buttons, the keys and opening the bar all end in find(), and differ only in where it starts. The
 * area's selection is the sole record of the current match: find() reads its starting point from
 * it and sets it to the new match, so moving the caret also moves the next search. Positions are
 * byte offsets into the area's UTF-8 text, as Scintilla counts them.
 */
#include "FindBar.h"

#include "TextArea.h"
#include "TextFinder.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QShortcut>
#include <QToolButton>

namespace textclean {

namespace {

using Sci = QsciScintillaBase;

// The longest selection that open() takes as the text to find.
constexpr qsizetype LongestTakenSelection = 200;

QToolButton* makeButton(QWidget* parent, const char* name, const QString& text,
                        const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // Clicking leaves the focus in the text field, so typing and Enter go on working there.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TFindBar::TFindBar(TTextArea& area, QWidget* parent)
    : QWidget(parent)
    , area_(&area)
    , text_(new QLineEdit(this))
    , matchCase_(new QCheckBox(QStringLiteral("Match case"), this))
    , count_(new QLabel(this)) {
    text_->setObjectName(QStringLiteral("FindText"));
    text_->setPlaceholderText(QStringLiteral("Find"));
    text_->setClearButtonEnabled(true);
    text_->setAccessibleName(QStringLiteral("Find in %1").arg(area.accessibleName()));
    matchCase_->setObjectName(QStringLiteral("FindCase"));
    matchCase_->setFocusPolicy(Qt::NoFocus);
    count_->setObjectName(QStringLiteral("FindCount"));
    QToolButton* previous = makeButton(this, "FindPrevious", QStringLiteral("\u25B2"),
                                       QStringLiteral("Previous match (Shift+F3)"));
    QToolButton* next =
        makeButton(this, "FindNext", QStringLiteral("\u25BC"), QStringLiteral("Next match (F3)"));
    QToolButton* close =
        makeButton(this, "FindClose", QStringLiteral("\u2715"), QStringLiteral("Close (Escape)"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(2);
    row->addWidget(text_, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(matchCase_);
    row->addWidget(count_);
    row->addWidget(close);

    // Searching from the selection's start lets a match grow in place: with "ab" found at byte 10,
    // typing "c" tests byte 10 again before moving on.
    connect(text_, &QLineEdit::textEdited, this, [this] { find(TFrom::SelectionStart); });
    connect(matchCase_, &QCheckBox::toggled, this, [this] { find(TFrom::SelectionStart); });
    connect(previous, &QToolButton::clicked, this, &TFindBar::findPrevious);
    connect(next, &QToolButton::clicked, this, &TFindBar::findNext);
    connect(close, &QToolButton::clicked, this, &TFindBar::close);
    // F3 from the bar or the area, while the bar is open.
    for (const bool forward : {true, false}) {
        auto* key = new QShortcut(
            forward ? QKeySequence(Qt::Key_F3) : QKeySequence(Qt::SHIFT | Qt::Key_F3), parent);
        key->setContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, this, [this, forward] {
            // While the bar is hidden either key opens it, and open() itself does the first find.
            if (!isVisible()) {
                open();
            } else if (forward) {
                findNext();
            } else {
                findPrevious();
            }
        });
    }
    // The count goes stale when the text changes; it is counted again at the next find.
    connect(area_, &TTextArea::textChanged, count_, &QLabel::clear);
    hide();
}

void TFindBar::open() {
    const QString selected = area_->selectedText();
    if (!selected.isEmpty() && selected.size() <= LongestTakenSelection &&
        !selected.contains(u'\n') && !selected.contains(u'\r')) {
        // setText() does not emit textEdited, so this starts no search; the one at the end of
        // open() is the only one. A selection of 201 units, or one with a line break, leaves the
        // earlier search text in place.
        text_->setText(selected);
    }
    show();
    text_->setFocus();
    text_->selectAll();
    find(TFrom::SelectionStart);
}

void TFindBar::findNext() {
    find(TFrom::SelectionEnd);
}

void TFindBar::findPrevious() {
    find(TFrom::BeforeSelection);
}

QString TFindBar::countText() const {
    return count_->text();
}

void TFindBar::find(TFrom from) {
    const QByteArray needle = text_->text().toUtf8();
    if (needle.isEmpty()) {
        count_->clear();
        return;
    }
    const TTextFinder finder(
        std::string_view(needle.constData(), static_cast<std::size_t>(needle.size())),
        matchCase_->isChecked());
    const std::string_view text = area_->utf8();
    const auto start = static_cast<std::size_t>(area_->SendScintilla(Sci::SCI_GETSELECTIONSTART));
    const auto end = static_cast<std::size_t>(area_->SendScintilla(Sci::SCI_GETSELECTIONEND));
    std::size_t matchEnd = 0;
    std::size_t match = TTextFinder::NotFound;
    if (from == TFrom::BeforeSelection) {
        match = finder.previous(text, start, &matchEnd);
        // Only when nothing lies before the selection is the text searched again from its end; a
        // sole match is thus found again and stays selected.
        if (match == TTextFinder::NotFound) {
            match = finder.previous(text, text.size(), &matchEnd); // round from the end
        }
    } else {
        match = finder.next(text, from == TFrom::SelectionStart ? start : end, &matchEnd);
        if (match == TTextFinder::NotFound) {
            match = finder.next(text, 0, &matchEnd); // round from the start
        }
    }
    if (match == TTextFinder::NotFound) {
        count_->setText(QStringLiteral("No matches"));
        return;
    }
    // The anchor goes to the match's start and the caret to its end, so a following findNext()
    // starts behind it.
    area_->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(match),
                         static_cast<long>(matchEnd));
    area_->SendScintilla(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(match),
                         static_cast<long>(matchEnd));
    const QLocale locale;
    // With 2 matches before this one and 120 in all, the label reads "3 of 120".
    const TTextFinder::TCount counted = finder.countAround(text, match);
    const auto ordinal = static_cast<qulonglong>(counted.before) + 1;
    const auto total = static_cast<qulonglong>(counted.all);
    count_->setText(
        QStringLiteral("%1 of %2").arg(locale.toString(ordinal), locale.toString(total)));
}

// Hides QWidget::close(): no close event is sent, and the search text stays for the next open().
void TFindBar::close() {
    hide();
    area_->setFocus();
}

void TFindBar::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        (event->modifiers() & Qt::ShiftModifier) ? findPrevious() : findNext();
        // Accepting keeps Enter from reaching the window's keyPressEvent(), which would run Clean.
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace textclean
