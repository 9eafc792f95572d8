#include "TextArea.h"

#include "ClipboardReader.h"
#include "FailureGuard.h"
#include "WaitCursor.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QStringEncoder>
#include <QUrl>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

namespace textclean {

namespace {

using Sci = QsciScintillaBase;

// The commands a plain text area has, on the keys Scintilla gives them. Every other
// command of Scintilla's (line delete, duplicate and transpose, case changes, zoom,
// rectangular selection, paragraph moves, overtype...) is a source editor's and loses its
// keys. Paste, Undo and Redo are not here: the area reads the clipboard itself (see paste()),
// and undoes without a report of every character (see TQuietEdit).
constexpr std::array PlainTextCommands = {
    QsciCommand::LineDown,       QsciCommand::LineDownExtend,
    QsciCommand::LineUp,         QsciCommand::LineUpExtend,
    QsciCommand::LineScrollDown, QsciCommand::LineScrollUp,
    QsciCommand::CharLeft,       QsciCommand::CharLeftExtend,
    QsciCommand::CharRight,      QsciCommand::CharRightExtend,
    QsciCommand::WordLeft,       QsciCommand::WordLeftExtend,
    QsciCommand::WordRight,      QsciCommand::WordRightExtend,
    QsciCommand::Home,           QsciCommand::HomeExtend,
    QsciCommand::VCHome,         QsciCommand::VCHomeExtend,
    QsciCommand::LineEnd,        QsciCommand::LineEndExtend,
    QsciCommand::DocumentStart,  QsciCommand::DocumentStartExtend,
    QsciCommand::DocumentEnd,    QsciCommand::DocumentEndExtend,
    QsciCommand::PageUp,         QsciCommand::PageUpExtend,
    QsciCommand::PageDown,       QsciCommand::PageDownExtend,
    QsciCommand::Delete,         QsciCommand::DeleteBack,
    QsciCommand::DeleteWordLeft, QsciCommand::DeleteWordRight,
    QsciCommand::SelectAll,      QsciCommand::SelectionCut,
    QsciCommand::SelectionCopy,  QsciCommand::Newline,
};

bool isPlainTextCommand(QsciCommand::Command command) {
    return std::find(PlainTextCommands.begin(), PlainTextCommands.end(), command) !=
           PlainTextCommands.end();
}

// UTF-8 cannot hold a lone surrogate: it becomes U+FFFD (QString::toUtf8 would make it '?').
QByteArray utf8Of(const QString& text) {
    // Stateless: a lone surrogate at the very end is written too, not held for its pair.
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    return encoder(text);
}

std::string_view viewOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Files and text from elsewhere are taken as copies: a move would have the program they came
// from delete them.
void acceptAsCopy(QDropEvent& event) {
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

bool offersFiles(const QMimeData* source) {
    if (source == nullptr || !source->hasUrls()) {
        return false;
    }
    const QList<QUrl> urls = source->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// Scintilla reports every insertion and deletion with its text, and QScintilla's
// accessibility bridge turns each report into a QString and counts the characters before it:
// a fifth of a 20 MB paste's time, and most of an undo of it. A large edit, and every undo
// and redo, goes unreported and is announced afterwards as one update of the text.
} // namespace

class TQuietEdit {
public:
    TQuietEdit(TTextArea& area, bool quiet)
        : area_(quiet ? &area : nullptr) {
        if (area_ != nullptr) {
            mask_ = area_->SendScintilla(Sci::SCI_GETMODEVENTMASK);
            // Every bit off: a report goes out when any bit of its kind is in the mask, and an
            // insertion is also "performed by the user" and "starts an action".
            area_->SendScintilla(Sci::SCI_SETMODEVENTMASK, 0UL);
        }
    }
    ~TQuietEdit() {
        if (area_ == nullptr) {
            return;
        }
        area_->SendScintilla(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask_));
        area_->fitLongLines(true);
        if (QAccessible::isActive()) {
            // The text changed as a whole: no old text is told, only that it changed.
            QAccessibleTextUpdateEvent updated(area_, 0, QString(), QString());
            QAccessible::updateAccessibility(&updated);
        }
    }
    TQuietEdit(const TQuietEdit&) = delete;
    TQuietEdit& operator=(const TQuietEdit&) = delete;

private:
    TTextArea* area_;
    long mask_ = 0;
};

TTextArea::TTextArea(QWidget* parent)
    : QsciScintilla(parent) {
    // A document without a style byte per byte of text: a plain text area has one style,
    // and the styles would cost as much memory as the text (20 MB more for 20 MB) and
    // fresh pages to fill. First, as the document carries the code page and line ends.
    const long plain =
        SendScintilla(SCI_CREATEDOCUMENT, 0UL, static_cast<long>(SC_DOCUMENTOPTION_STYLES_NONE));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, plain);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, plain); // the area holds the one reference left
    QsciScintilla::setUtf8(true);
    setWrapMode(WrapNone);
    setMargins(0);
    for (int margin = 0; margin < 5; ++margin) {
        setMarginWidth(margin, 0);
    }
    SendScintilla(SCI_SETMARGINLEFT, 0, 2L);
    setFolding(NoFoldStyle);
    setCaretLineVisible(false);
    setBraceMatching(NoBraceMatch);
    setAutoIndent(false);
    setAutoCompletionSource(AcsNone);
    // The text has one style and no lexer, yet Scintilla asks for the text up to what it
    // paints to be styled before every paint and, while it is not, lays the caret's line out
    // anew: a whole core for as long as a 60 MB line is shown. Marking it styled ends that.
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this, [this](int position) {
        const long styled = SendScintilla(SCI_GETENDSTYLED);
        SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(styled));
        SendScintilla(SCI_SETSTYLING, static_cast<unsigned long>(position - styled), 0L);
    });
    // A long line scrolls sideways as the caret moves, without a horizontal bar.
    SendScintilla(SCI_SETHSCROLLBAR, 0UL);
    SendScintilla(SCI_SETMULTIPLESELECTION, 0UL);
    // Dropped text keeps its own line ends, as pasted text does.
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 0UL);
    // Control characters (a binary file's) show as the font shows them, as in a plain text
    // area, not as Scintilla's labels (BEL, SYN, ESC...). NUL keeps its label: a
    // representation is named by its character as a C string, which NUL ends.
    const auto clearLabel = [this](const char* character) {
        SendScintilla(SCI_CLEARREPRESENTATION, character, "");
    };
    for (char control = 1; control < 0x20; ++control) {
        if (control == '\t' || control == '\n' || control == '\r') {
            continue; // drawn as what they do
        }
        const std::array<char, 2> character{control, '\0'};
        clearLabel(character.data());
    }
    for (int control = 0x80; control < 0xA0; ++control) {
        const std::array<char, 3> character{'\xC2', static_cast<char>(control), '\0'};
        clearLabel(character.data());
    }
    // Scintilla's own menu would paste through Qt; ours reads the clipboard once.
    SendScintilla(SCI_USEPOPUP, 0UL);
    setEolMode(
#ifdef _WIN32
        EolWindows
#else
        EolUnix
#endif
    );
    keepPlainTextKeys();
    applySystemLook();
    setAcceptDrops(true);
    connect(this, &QsciScintilla::textChanged, this, [this] { fitLongLines(wrapsLongLines()); });
    // Last: Scintilla sets its bars' policies again whenever it reconfigures them.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

TTextArea::~TTextArea() = default;

void TTextArea::keepPlainTextKeys() {
    for (QsciCommand* command : standardCommands()->commands()) {
        if (!isPlainTextCommand(command->command())) {
            command->setKey(0);
            command->setAlternateKey(0);
        }
    }
}

void TTextArea::applySystemLook() {
    setFont(font());
    const QPalette& colours = palette();
    setPaper(colours.color(QPalette::Base));
    setColor(colours.color(QPalette::Text));
    setCaretForegroundColor(colours.color(QPalette::Text));
    setSelectionBackgroundColor(colours.color(QPalette::Highlight));
    setSelectionForegroundColor(colours.color(QPalette::HighlightedText));
}

void TTextArea::changeEvent(QEvent* event) {
    QsciScintilla::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        applySystemLook();
    }
}

std::string_view TTextArea::utf8() const {
    const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
    if (length == 0) {
        return {};
    }
    // Closes the buffer's gap once; no copy of the text.
    const auto* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return {text, length};
}

QString TTextArea::toPlainText() const {
    const std::string_view text = utf8();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void TTextArea::setPlainText(const QString& text) {
    loadUtf8(viewOf(utf8Of(text)));
}

void TTextArea::loadUtf8(std::string_view text) {
    const TQuietEdit quiet(*this, true);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_CLEARALL);
    if (!text.empty()) {
        SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.data());
    }
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_GOTOPOS, 0UL);
}

std::size_t TTextArea::longestLine(std::string_view text) {
    std::size_t longest = 0;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n' || text[at] == '\r') {
            longest = std::max(longest, at - start);
            start = at + 1;
        }
    }
    return std::max(longest, text.size() - start);
}

void TTextArea::fitLongLines(bool everyLine) {
    // Without its line end.
    const auto lengthOf = [this](long line) {
        const auto number = static_cast<unsigned long>(line);
        return static_cast<std::size_t>(SendScintilla(SCI_GETLINEENDPOSITION, number) -
                                        SendScintilla(SCI_POSITIONFROMLINE, number));
    };
    std::size_t longest = 0;
    if (everyLine) {
        // By the line index: as many steps as lines, not bytes.
        const long lines = SendScintilla(SCI_GETLINECOUNT);
        for (long line = 0; line < lines && longest <= WrapFromLineBytes; ++line) {
            longest = std::max(longest, lengthOf(line));
        }
    } else {
        longest = lengthOf(SendScintilla(
            SCI_LINEFROMPOSITION, static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS))));
    }
    const bool wrap = longest > WrapFromLineBytes;
    if (wrap != wrapsLongLines() && (everyLine || wrap)) {
        setWrapMode(wrap ? WrapCharacter : WrapNone);
    }
}

void TTextArea::forgetHistoryBefore(std::size_t editBytes) {
    if (editBytes < LargeEditBytes) {
        return;
    }
    // Forgetting the history makes the present text the unmodified one, whatever it is.
    const bool modified = isModified();
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    if (modified) {
        emit unmodifiedTextLost();
    }
}

void TTextArea::replaceRange(std::size_t from, std::size_t to, std::string_view text) {
    const std::size_t editBytes = to - from + text.size();
    const TQuietEdit quiet(*this, editBytes >= LargeEditBytes);
    forgetHistoryBefore(editBytes);
    SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(from));
    SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(to));
    // Takes a length, so NUL characters go in too; Scintilla insists on a pointer even for
    // no text.
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()),
                  text.empty() ? "" : text.data());
}

void TTextArea::replaceAllUtf8(std::string_view text) {
    replaceRange(0, static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH)), text);
    SendScintilla(SCI_GOTOPOS, 0UL);
}

void TTextArea::pasteText(const QString& text) {
    pasteUtf8(viewOf(utf8Of(text)));
}

void TTextArea::pasteUtf8(std::string_view text) {
    if (text.empty()) {
        return;
    }
    if (longestLine(text) > LongestLineBytes) {
        throw std::runtime_error(
            QStringLiteral("The text has a line of more than %1, too long to show. Save it to "
                           "a file and open that: the file's names can be cleaned directly.")
                .arg(QLocale().formattedDataSize(LongestLineBytes, 0))
                .toStdString());
    }
    const auto from = static_cast<std::size_t>(SendScintilla(SCI_GETSELECTIONSTART));
    const auto to = static_cast<std::size_t>(SendScintilla(SCI_GETSELECTIONEND));
    replaceRange(from, to, text);
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(from + text.size()));
    SendScintilla(SCI_SCROLLCARET);
}

void TTextArea::removeAllText() {
    replaceRange(0, static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH)), {});
}

void TTextArea::undo() {
    const TQuietEdit quiet(*this, true);
    QsciScintilla::undo();
}

void TTextArea::redo() {
    const TQuietEdit quiet(*this, true);
    QsciScintilla::redo();
}

QString TTextArea::clipboardText(QClipboard::Mode mode) const {
    const TWaitCursor wait;
    return clipboardReader_ != nullptr ? clipboardReader_->text(mode)
                                       : QGuiApplication::clipboard()->text(mode);
}

void TTextArea::paste() {
    pasteText(clipboardText(QClipboard::Clipboard));
}

void TTextArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton) {
        QsciScintilla::mousePressEvent(event);
        return;
    }
    // The selection's text where the click is, read as the clipboard is read: an owner that
    // does not answer costs one bounded wait and a failure box. Where the system has no
    // selection (Windows), the text is empty and nothing changes.
    event->accept();
    if (isReadOnly()) {
        return;
    }
    const QPoint at = event->position().toPoint();
    guarded([this, at] {
        const QString text = clipboardText(QClipboard::Selection);
        if (text.isEmpty()) {
            return;
        }
        SendScintilla(SCI_SETEMPTYSELECTION,
                      SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(at.x()),
                                    static_cast<long>(at.y())));
        pasteText(text);
    });
}

template <class F> void TTextArea::guarded(F&& command) {
    try {
        std::forward<F>(command)();
    } catch (...) {
        emit failed(CurrentFailureMessage());
    }
}

QMenu* TTextArea::createContextMenu() {
    // Built here rather than by Scintilla, whose menu asks the clipboard's owner whether it
    // holds text to enable Paste: an owner that does not answer would freeze the menu.
    auto* menu = new QMenu(this);
    const auto add = [this, menu](const char* name, const QString& text, const QKeySequence& keys,
                                  bool enabled, auto command) {
        QAction* action = menu->addAction(text, this, command);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        action->setEnabled(enabled);
    };
    const bool selected = hasSelectedText();
    const bool editable = !isReadOnly();
    add("edit-undo", QStringLiteral("&Undo"), QKeySequence::Undo, isUndoAvailable(),
        [this] { undo(); });
    add("edit-redo", QStringLiteral("&Redo"), QKeySequence::Redo, isRedoAvailable(),
        [this] { redo(); });
    menu->addSeparator();
    add("edit-cut", QStringLiteral("Cu&t"), QKeySequence::Cut, selected && editable,
        [this] { cut(); });
    add("edit-copy", QStringLiteral("&Copy"), QKeySequence::Copy, selected, [this] { copy(); });
    add("edit-paste", QStringLiteral("&Paste"), QKeySequence::Paste, editable,
        [this] { guarded([this] { paste(); }); });
    add("edit-delete", QStringLiteral("Delete"), QKeySequence(), selected && editable,
        [this] { removeSelectedText(); });
    menu->addSeparator();
    add("select-all", QStringLiteral("Select All"), QKeySequence::SelectAll, !isEmpty(),
        [this] { selectAll(); });
    menu->addSeparator();
    add("file-open", QStringLiteral("&Open..."), QKeySequence(), editable,
        [this] { emit openRequested(); });
    add("file-save-as", QStringLiteral("Save &As..."), QKeySequence(), true,
        [this] { emit saveRequested(); });
    return menu;
}

void TTextArea::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

// Only says whether a drop is offered, so it looks at the formats and does not fetch.
bool TTextArea::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && source->hasText();
}

QByteArray TTextArea::fromMimeData(const QMimeData* source, bool& rectangular) const {
    rectangular = false;
    if (source == nullptr) {
        return {};
    }
    const TWaitCursor wait;
    return utf8Of(source->text());
}

void TTextArea::dragEnterEvent(QDragEnterEvent* event) {
    if (offersFiles(event->mimeData())) {
        acceptAsCopy(*event);
        return;
    }
    QsciScintilla::dragEnterEvent(event);
}

void TTextArea::dragMoveEvent(QDragMoveEvent* event) {
    if (offersFiles(event->mimeData())) {
        acceptAsCopy(*event);
        return;
    }
    QsciScintilla::dragMoveEvent(event);
}

void TTextArea::dropEvent(QDropEvent* event) {
    const QMimeData* offer = event->mimeData();
    if (offersFiles(offer)) {
        QStringList paths;
        for (const QUrl& url : offer->urls()) {
            if (url.isLocalFile()) {
                paths.push_back(url.toLocalFile());
            }
        }
        acceptAsCopy(*event);
        emit filesDropped(paths);
        return;
    }
    if (event->source() == this) {
        // Text moved within the area: its line ends are already the area's.
        QsciScintilla::dropEvent(event);
        return;
    }
    // Scintilla would turn the dropped text's line ends into the area's; it goes in as
    // it came, where it lands, as one undo step.
    if (!canInsertFromMimeData(offer)) {
        event->ignore();
        return;
    }
    // A copy: the program the text came from keeps it.
    acceptAsCopy(*event);
    guarded([&] {
        const QPoint at = event->position().toPoint();
        const auto position = static_cast<std::size_t>(
            SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(at.x()), at.y()));
        bool rectangular = false;
        const QByteArray text = fromMimeData(offer, rectangular);
        replaceRange(position, position, viewOf(text));
        SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(position) +
                                       static_cast<unsigned long>(text.size()));
    });
}

bool TTextArea::focusNextPrevChild(bool next) {
    // Tab leaves the area, as in any plain text area of a form; Scintilla's own override
    // keeps Tab for indenting.
    return QWidget::focusNextPrevChild(next); // NOLINT(bugprone-parent-virtual-call)
}

void TTextArea::keyPressEvent(QKeyEvent* event) {
    const bool shiftInsert =
        event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier;
    if (event->matches(QKeySequence::Paste) || shiftInsert) {
        guarded([this] { paste(); });
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        if (!isReadOnly()) {
            event->matches(QKeySequence::Undo) ? undo() : redo();
        }
        event->accept();
        return;
    }
    const QString typed = event->text();
    const Qt::KeyboardModifiers chord =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (chord == Qt::ControlModifier && !typed.isEmpty()) {
        // Ctrl with a digit or a sign is a shortcut or nothing, never the character (Scintilla
        // would type it); Ctrl+Alt stays, as it is AltGr on Windows.
        QKeyEvent command(event->type(), event->key(), event->modifiers(), QString(),
                          event->isAutoRepeat(), static_cast<ushort>(event->count()));
        QsciScintilla::keyPressEvent(&command);
        event->setAccepted(command.isAccepted());
        return;
    }
    if (!typed.isEmpty() && typed.front().isHighSurrogate() && !isReadOnly() &&
        QChar::isPrint(typed.toUcs4().value(0))) {
        // Scintilla takes only characters of one UTF-16 unit from a key; a character outside
        // the Basic Multilingual Plane (an emoji) would be dropped.
        const QByteArray bytes = utf8Of(typed);
        SendScintilla(SCI_REPLACESEL, bytes.constData());
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

void TTextArea::paintEvent(QPaintEvent* event) {
    QsciScintilla::paintEvent(event);
    if (!wrapsLongLines()) {
        drawRightToLeftLines(event->rect());
    }
}

namespace {

// A first byte of a character of the right-to-left blocks (Hebrew to NKo, Samaritan to
// Arabic Extended, the presentation forms, and those beyond the Basic Multilingual Plane),
// or of a few neighbours: a line without one cannot be all right-to-left.
bool mayStartRightToLeft(unsigned char byte) {
    return (byte >= 0xD6 && byte <= 0xDF) || byte == 0xE0 || byte == 0xEF || byte == 0xF0;
}

} // namespace

// Scintilla measures a piece of a line by where Qt puts the caret in it, which for a piece
// that is all right-to-left runs backwards: the piece gets no width, and when it starts the
// line Scintilla draws none of it (a line of only Arabic or Hebrew shows blank). Such a first
// piece, up to the first tab or control character, is drawn here as Qt lays it out, where
// the line starts. The caret and the selection on such a line remain Scintilla's.
void TTextArea::drawRightToLeftLines(const QRect& clip) {
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    const long first = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long last = first + SendScintilla(SCI_LINESONSCREEN) + 1;
    // A right-to-left piece shows its logical end at its left: only that much can be seen.
    const long seen = 4 * (viewport()->width() + SendScintilla(SCI_GETXOFFSET)) + 64;
    std::optional<QPainter> painter;
    for (long visible = first; visible <= last; ++visible) {
        const long line =
            SendScintilla(SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(visible));
        if (line >= lines) {
            break;
        }
        const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        if (end <= start) {
            continue;
        }
        // A look at the line's start first; the whole line (at most WrapFromLineBytes) only
        // where that finds right-to-left text.
        long piece = 0;
        bool rightToLeft = false;
        QByteArray text;
        for (const long length : {std::min<long>(end - start, 1024), end - start}) {
            text.resize(length + 1);
            SendScintilla(SCI_GETTEXTRANGE, start, start + length, text.data());
            const auto* bytes = reinterpret_cast<const unsigned char*>(text.constData());
            piece = 0;
            for (; piece < length && bytes[piece] >= 0x20 && bytes[piece] != 0x7F; ++piece) {
                rightToLeft = rightToLeft || mayStartRightToLeft(bytes[piece]);
            }
            if (!rightToLeft || piece < length || length == end - start) {
                break;
            }
        }
        if (!rightToLeft) {
            continue;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.constData());
        const long x = SendScintilla(SCI_POINTXFROMPOSITION, 0UL, start);
        if (SendScintilla(SCI_POINTXFROMPOSITION, 0UL, start + piece) > x) {
            continue; // it has a width: Scintilla drew it
        }
        long from = 0;
        if (piece > seen) {
            from = piece - seen;
            while (from < piece && (bytes[from] & 0xC0) == 0x80) {
                ++from; // to the start of a character
            }
        }
        if (!painter) {
            painter.emplace(viewport());
            painter->setClipRect(clip);
            painter->setFont(font());
            painter->setPen(color());
        }
        const long y = SendScintilla(SCI_POINTYFROMPOSITION, 0UL, start);
        painter->drawText(
            QPointF(static_cast<qreal>(x),
                    static_cast<qreal>(y) + QFontMetricsF(font(), viewport()).ascent()),
            QString::fromUtf8(text.constData() + from, static_cast<qsizetype>(piece - from)));
    }
}

void TTextArea::wheelEvent(QWheelEvent* event) {
    // Ctrl+wheel zooms a source editor; a plain text area just scrolls.
    if (event->modifiers() & Qt::ControlModifier) {
        QWheelEvent plain(event->position(), event->globalPosition(), event->pixelDelta(),
                          event->angleDelta(), event->buttons(),
                          event->modifiers() & ~Qt::ControlModifier, event->phase(),
                          event->inverted(), event->source());
        QsciScintilla::wheelEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QsciScintilla::wheelEvent(event);
}

} // namespace textclean
