#pragma once

#include <QClipboard>
#include <QStringList>
#include <Qsci/qsciscintilla.h>
#include <cstddef>
#include <string_view>

class QMenu;

namespace textclean {

class TClipboardReader;

/// A plain multi-line Unicode text area built for large text: the text is held as UTF-8
/// with a line index (about 2 bytes per byte of text where a rich-text document takes
/// about 10), and every edit of the whole text costs a copy, not a relayout.
///
/// It behaves as a plain text area, not as a source editor: no margins, no wrap, a
/// vertical scroll bar, the system's font and colours, Tab moves the focus, Enter (with or
/// without Shift) breaks the line, the usual keys of a text area and nothing else (no line
/// delete, duplicate or transpose, no zoom), and the standard context menu (Undo, Redo,
/// Cut, Copy, Paste, Delete, Select All) with Open and Save As added.
///
/// The text keeps its line ends as they came (LF, CR LF or CR); a line ends at any of
/// them. NUL and every other character are kept as they are; a lone surrogate, which
/// UTF-8 cannot hold, becomes U+FFFD.
///
/// Every way of putting text in from outside (paste(), the paste keys, the context menu's
/// Paste, dropping text, a middle click) reads the offered text once, under the wait
/// cursor, and inserts that string: Qt never sees the offered data again, so an owner that
/// leaves after one answer does no harm. Dropped files are handed to whoever listens to
/// filesDropped().
///
/// A text with a line longer than LongestLineBytes is not pasted (paste() and the keys fail
/// with a message saying so); while a line is longer than WrapFromLineBytes, every line
/// wraps at the area's width.
///
/// Undo covers typing, Paste and Clear. An edit of at least LargeEditBytes (a large paste,
/// Clear or Open) first forgets the history before it, so the history never holds more
/// than one large edit.
class TTextArea : public QsciScintilla {
    Q_OBJECT

public:
    /// Edits at least this large are the only large edit the undo history keeps.
    static constexpr std::size_t LargeEditBytes = std::size_t{1} << 20;
    /// While a line is longer than this, the area wraps its lines at its width: Scintilla
    /// goes over a whole line, from its start, for every paint of it, so an unwrapped line
    /// of 60 MB costs 0.7 s a paint (a caret blink included); wrapped, a paint costs what
    /// the lines shown cost.
    static constexpr std::size_t WrapFromLineBytes = std::size_t{256} << 10;
    /// The longest line the area takes: moving the caret to a column costs Scintilla time
    /// in proportion to the column (about 10 ms a megabyte), so a longer line is not shown.
    static constexpr std::size_t LongestLineBytes = std::size_t{4} << 20;

    /// The length in bytes of the longest line of `text` (UTF-8; lines end at LF, CR LF
    /// or CR).
    static std::size_t longestLine(std::string_view text);
    /// Whether the area wraps its lines now (see WrapFromLineBytes).
    bool wrapsLongLines() const { return wrapMode() != WrapNone; }

    explicit TTextArea(QWidget* parent = nullptr);
    ~TTextArea() override;

    TTextArea(const TTextArea&) = delete;
    TTextArea& operator=(const TTextArea&) = delete;

    /// Where paste() takes its text; null (the default) stands for Qt's clipboard. Must
    /// outlive the area.
    void setClipboardReader(TClipboardReader* reader) { clipboardReader_ = reader; }

    /// The whole text as UTF-8, viewed in place: valid until the next change of the text.
    std::string_view utf8() const;
    /// The whole text, every character as the area holds it.
    QString toPlainText() const;
    bool isEmpty() const { return utf8().empty(); }

    /// Replaces the whole text with `text` and forgets the undo history, as loading a text
    /// does.
    void setPlainText(const QString& text);
    /// The same with text already in (valid) UTF-8.
    void loadUtf8(std::string_view text);

    /// Replaces the whole text with `text` as one undo step.
    void replaceAllUtf8(std::string_view text);

    /// Inserts `text` at the caret, replacing the selection, as one undo step, and scrolls
    /// the caret into view. An empty `text` changes nothing, the selection included.
    void pasteText(const QString& text);
    void pasteUtf8(std::string_view text);

    /// Removes the whole text as one undo step, so that undo brings it back.
    void removeAllText();

    /// The context menu: the standard commands, then Open and Save As.
    QMenu* createContextMenu();

    /// Pastes the clipboard's text at the caret (see pasteText); a clipboard that does
    /// not answer throws std::runtime_error, and nothing changes.
    void paste() override;
    void undo() override;
    void redo() override;

signals:
    void openRequested();
    void saveRequested();
    /// Local files dropped on the area, in the order given.
    void filesDropped(const QStringList& paths);
    /// The text last marked unmodified (setModified(false)) can no longer be brought back:
    /// a large edit forgot the history that led from it.
    void unmodifiedTextLost();
    /// A paste started by a key, the menu or a drop failed with `message`; nothing changed.
    void failed(const QString& message);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void keepPlainTextKeys();
    void drawRightToLeftLines(const QRect& clip);
    /// The text of the clipboard or the selection, through the reader.
    QString clipboardText(QClipboard::Mode mode) const;
    void applySystemLook();
    /// Replaces bytes [from, to) with `text` as one undo step.
    void replaceRange(std::size_t from, std::size_t to, std::string_view text);
    void forgetHistoryBefore(std::size_t editBytes);
    /// Wraps the lines while one is longer than WrapFromLineBytes: after a large edit, or
    /// while the lines wrap, every line is measured; after a small one, the caret's.
    void fitLongLines(bool everyLine);
    friend class TQuietEdit;
    /// Runs a command started from inside the area; a failure is reported through failed().
    template <class F> void guarded(F&& command);

    TClipboardReader* clipboardReader_ = nullptr;
};

} // namespace textclean
