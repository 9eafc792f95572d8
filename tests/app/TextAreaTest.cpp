#include "TextArea.h"

#include "Caret.h"
#include "ClipboardReader.h"
#include "TestLines.h"
#include "TextAreaLines.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

using textclean::TTextArea;
using TTextAreaLines = textclean::testing::TTestLines;

namespace {

// Offered text whose owner answers one request for it and then leaves, as a clipboard
// owner that exits after one transfer: from then on it has no formats at all. It notes any
// question asked after it left, and the cursor shown while it answered.
class TOneAnswerOffer final : public QMimeData {
public:
    explicit TOneAnswerOffer(QString text)
        : text_(std::move(text)) {}

    QStringList formats() const override {
        noteQuestion();
        return left_ ? QStringList() : QStringList{QStringLiteral("text/plain")};
    }
    bool hasFormat(const QString& format) const override {
        noteQuestion();
        return !left_ && format == QLatin1String("text/plain");
    }

    mutable bool askedAfterLeaving = false;
    mutable std::optional<Qt::CursorShape> cursorWhileAnswering;

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        noteQuestion();
        if (left_ || format != QLatin1String("text/plain")) {
            return {};
        }
        left_ = true;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursorWhileAnswering = cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
        return text_;
    }

private:
    void noteQuestion() const { askedAfterLeaving = askedAfterLeaving || left_; }

    QString text_;
    mutable bool left_ = false;
};

// "hello world!" with "world" selected, the caret after it.
void selectWorld(TTextArea& area) {
    area.setPlainText(QStringLiteral("hello world!"));
    textclean::testing::select(area, 6, 11);
}

enum class TWayIn { PasteCall, CtrlV, ShiftInsert, ContextMenu, Drop };

// Puts `offer` in through `way`. Every way but dropping takes it from the clipboard, which
// then owns it.
void bringIn(TTextArea& area, TWayIn way, TOneAnswerOffer* offer) {
    if (way == TWayIn::Drop) {
        const QPoint at = textclean::testing::caretPoint(area);
        // Qt hands a drop only to the widget that accepted the drag's entry.
        QDragEnterEvent enter(at, Qt::CopyAction, offer, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area.viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, offer, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area.viewport(), &drop);
        QVERIFY(drop.isAccepted());
        return;
    }
    QGuiApplication::clipboard()->setMimeData(offer);
    switch (way) {
    case TWayIn::PasteCall:
        area.paste();
        break;
    case TWayIn::CtrlV:
        QTest::keyClick(&area, Qt::Key_V, Qt::ControlModifier);
        break;
    case TWayIn::ShiftInsert:
        QTest::keyClick(&area, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case TWayIn::ContextMenu: {
        const std::unique_ptr<QMenu> menu(area.createContextMenu());
        QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
        QVERIFY(paste != nullptr && paste->isEnabled());
        paste->trigger();
        break;
    }
    case TWayIn::Drop:
        break;
    }
}

// The pixels of the area's second line that are not paper, the caret hidden.
int inkOfSecondLine(const QString& text) {
    TTextArea area;
    area.resize(300, 80);
    area.setCaretWidth(0);
    area.setPlainText(text);
    area.show();
    if (!QTest::qWaitForWindowExposed(&area)) {
        return -1;
    }
    const QImage shown = area.viewport()->grab().toImage();
    const int top = static_cast<int>(area.SendScintilla(TTextArea::SCI_TEXTHEIGHT, 0UL));
    const QRgb paper = shown.pixel(shown.width() - 1, shown.height() - 1);
    int ink = 0;
    for (int y = top; y < 2 * top && y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            ink += shown.pixel(x, y) != paper ? 1 : 0;
        }
    }
    return ink;
}

} // namespace

class TextAreaTest : public QObject {
    Q_OBJECT

private slots:
    // Qt 6.4 crashes when it pastes mime data without formats.
    void pasteWithoutTextChangesNothing_data() {
        QTest::addColumn<int>("clipboard");
        QTest::newRow("no formats") << 0;
        QTest::newRow("image only") << 1;
        QTest::newRow("empty text") << 2;
        QTest::newRow("cleared") << 3;
    }
    void pasteWithoutTextChangesNothing() {
        QFETCH(int, clipboard);
        auto* data = new QMimeData;
        if (clipboard == 1) {
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            data->setImageData(image);
        } else if (clipboard == 2) {
            data->setText(QString());
        }
        QGuiApplication::clipboard()->setMimeData(data);
        if (clipboard == 3) {
            QGuiApplication::clipboard()->clear();
        }

        TTextArea area;
        area.setPlainText(QStringLiteral("keep"));
        textclean::testing::select(area, 1, 3);
        area.paste();
        QTest::keyClick(&area, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(area.toPlainText(), QStringLiteral("keep"));
        QCOMPARE(area.selectedText(), QStringLiteral("ee"));
    }

    // Every way in reads the text once, under the wait cursor, and never asks the offer
    // anything after that: the owner may have gone (Qt 6.4 then crashes asking for formats).
    // The text replaces the selection as one undo step.
    void everyWayInReadsTheTextOnceAndInsertsIt_data() {
        QTest::addColumn<TWayIn>("way");
        QTest::addColumn<QString>("result");
        const QString replaced = QStringLiteral("hello there\r\nand here!");
        QTest::newRow("paste()") << TWayIn::PasteCall << replaced;
        QTest::newRow("Ctrl+V") << TWayIn::CtrlV << replaced;
        QTest::newRow("Shift+Insert") << TWayIn::ShiftInsert << replaced;
        QTest::newRow("context menu") << TWayIn::ContextMenu << replaced;
        // A drop goes where it lands (here at the caret), as a drop from another program does.
        QTest::newRow("drop") << TWayIn::Drop << QStringLiteral("hello worldthere\r\nand here!");
    }
    void everyWayInReadsTheTextOnceAndInsertsIt() {
        QFETCH(TWayIn, way);
        QFETCH(QString, result);
        TTextArea area;
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        selectWorld(area);
        auto dropped = std::make_unique<TOneAnswerOffer>(QStringLiteral("there\r\nand here"));
        TOneAnswerOffer* offer = way == TWayIn::Drop ? dropped.get() : dropped.release();
        bringIn(area, way, offer);
        QCOMPARE(TTextAreaLines(area).wholeText(), result);
        QVERIFY(!offer->askedAfterLeaving);
        QCOMPARE(offer->cursorWhileAnswering, std::optional(Qt::WaitCursor));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        // The caret follows the text; the CR LF is one line break in the area.
        QCOMPARE(textclean::testing::caret(area), result.indexOf(u'!'));
        area.undo();
        QCOMPARE(area.toPlainText(), QStringLiteral("hello world!"));
        QVERIFY(!area.isUndoAvailable());
    }

    // A large text goes in whole, as one step.
    void pasteTextOfManyLinesIsOneUndoStep() {
        TTextArea area;
        QString text;
        for (int i = 0; i < 5000; ++i) {
            text += QStringLiteral("line %1 of many\n").arg(i);
        }
        selectWorld(area);
        area.pasteText(text);
        QCOMPARE(area.lines(), 5001);
        area.undo();
        QCOMPARE(area.toPlainText(), QStringLiteral("hello world!"));
        QVERIFY(!area.isUndoAvailable());
        area.redo();
        QCOMPARE(area.toPlainText(), QStringLiteral("hello ") + text + u'!');
    }

    void removeAllTextCanBeUndone() {
        TTextArea area;
        area.setPlainText(QStringLiteral("one\ntwo\u00a0three\n"));
        const QString before = TTextAreaLines(area).wholeText();
        area.removeAllText();
        QVERIFY(area.isEmpty());
        QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(TTextAreaLines(area).wholeText(), before);
        QVERIFY(!area.isUndoAvailable());
    }

    // The history keeps every small edit but only the last large one: paste and Clear of a
    // large text, again and again, do not pile up.
    void historyKeepsOneLargeEdit() {
        TTextArea area;
        const QString large = QString(63, u'x').append(u'\n').repeated(
            static_cast<qsizetype>(TTextArea::LargeEditBytes / 64));
        area.pasteText(QStringLiteral("typed "));
        area.pasteText(large);
        area.pasteText(QStringLiteral(" more"));
        area.removeAllText();
        area.undo();
        QCOMPARE(area.toPlainText(), QStringLiteral("typed ") + large + QStringLiteral(" more"));
        QVERIFY(!area.isUndoAvailable());
        area.redo();
        QVERIFY(area.isEmpty());
        area.undo();
        area.pasteText(QStringLiteral("!"));
        area.undo();
        QCOMPARE(area.toPlainText().size(), large.size() + 11);
        QVERIFY(!area.isUndoAvailable());
    }

    // A clipboard whose owner does not answer: the failure box says so, and nothing is
    // pasted, whichever way the paste came.
    void silentClipboardPastesNothing() {
        struct TSilentOwner final : textclean::TClipboardReader {
            QString text(QClipboard::Mode) override {
                throw std::runtime_error("The clipboard did not answer");
            }
        } silent;
        TTextArea area;
        area.setClipboardReader(&silent);
        area.setPlainText(QStringLiteral("kept"));
        QStringList failures;
        connect(&area, &TTextArea::failed, this,
                [&failures](const QString& message) { failures << message; });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, area.paste());
        QTest::keyClick(&area, Qt::Key_V, Qt::ControlModifier);
        const std::unique_ptr<QMenu> menu(area.createContextMenu());
        menu->findChild<QAction*>(QStringLiteral("edit-paste"))->trigger();
        QTest::mouseClick(area.viewport(), Qt::MiddleButton);
        QCOMPARE(failures, QStringList(3, QStringLiteral("The clipboard did not answer")));
        QCOMPARE(area.toPlainText(), QStringLiteral("kept"));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    // A middle click pastes the selection (not the clipboard) where it lands.
    void middleClickPastesTheSelectionWhereItLands() {
        struct TTwoClipboards final : textclean::TClipboardReader {
            QString text(QClipboard::Mode mode) override {
                return mode == QClipboard::Selection ? QStringLiteral("sel")
                                                     : QStringLiteral("clip");
            }
        } clipboards;
        TTextArea area;
        area.setClipboardReader(&clipboards);
        area.resize(300, 100);
        area.setPlainText(QStringLiteral("ab"));
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const long afterA = area.SendScintilla(TTextArea::SCI_POINTXFROMPOSITION, 0UL, 1L);
        const long lineY = area.SendScintilla(TTextArea::SCI_POINTYFROMPOSITION, 0UL, 1L);
        QTest::mouseClick(area.viewport(), Qt::MiddleButton, {},
                          QPoint(static_cast<int>(afterA), static_cast<int>(lineY) + 2));
        QCOMPARE(area.toPlainText(), QStringLiteral("aselb"));
    }

    // Ctrl with a digit or a sign types nothing (Scintilla would type the character), while
    // the area's own Ctrl keys still work; a character outside the Basic Multilingual Plane
    // typed on the keyboard arrives whole.
    void keysTypeWhatAPlainTextAreaTypes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << int(Qt::ControlModifier) << "1"
                                << "ab";
        QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << int(Qt::ControlModifier) << "+"
                                << "ab";
        QTest::newRow("Ctrl+,") << int(Qt::Key_Comma) << int(Qt::ControlModifier) << ","
                                << "ab";
        QTest::newRow("Ctrl+.") << int(Qt::Key_Period) << int(Qt::ControlModifier) << "."
                                << "ab";
        QTest::newRow("Ctrl+Shift+1")
            << int(Qt::Key_Exclam) << int(Qt::ControlModifier | Qt::ShiftModifier) << "!"
            << "ab";
        QTest::newRow("Ctrl+Left still moves")
            << int(Qt::Key_Left) << int(Qt::ControlModifier) << ""
            << "ab";
        QTest::newRow("AltGr (Ctrl+Alt) types")
            << int(Qt::Key_At) << int(Qt::ControlModifier | Qt::AltModifier) << "@"
            << "ab@";
        QTest::newRow("plain digit types") << int(Qt::Key_1) << int(Qt::NoModifier) << "1"
                                           << "ab1";
        QTest::newRow("emoji") << 0 << int(Qt::NoModifier) << QStringLiteral("😀")
                               << QStringLiteral("ab😀");
        QTest::newRow("mathematical bold A")
            << 0 << int(Qt::NoModifier) << QStringLiteral("𝐀") << QStringLiteral("ab𝐀");
    }
    void keysTypeWhatAPlainTextAreaTypes() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        TTextArea area;
        area.setPlainText(QStringLiteral("ab"));
        area.SendScintilla(TTextArea::SCI_DOCUMENTEND);
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), typed);
        QApplication::sendEvent(&area, &press);
        QCOMPARE(area.toPlainText(), text);
    }

    // Control characters (a binary file's) take a character's room, not a label's.
    void controlCharactersShowAsCharacters_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("BEL") << QStringLiteral("\u0007");
        QTest::newRow("SYN") << QStringLiteral("\u0016");
        QTest::newRow("ESC") << QStringLiteral("\u001b");
        QTest::newRow("CSI (C1)") << QStringLiteral("\u009b");
    }
    void controlCharactersShowAsCharacters() {
        QFETCH(QString, control);
        TTextArea area;
        area.resize(300, 80);
        area.setPlainText(QStringLiteral("xx") + control + QStringLiteral("x"));
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const auto x = [&area](long position) {
            return area.SendScintilla(TTextArea::SCI_POINTXFROMPOSITION, 0UL, position);
        };
        const long letter = x(1) - x(0);
        const long shown = x(2 + static_cast<long>(control.toUtf8().size())) - x(2);
        QVERIFY2(shown <= 2 * letter,
                 qPrintable(QStringLiteral("%1 px against a letter's %2").arg(shown).arg(letter)));
    }

    // Dropped files and text from elsewhere are taken as copies, even where a move is
    // offered: a move would have the program they came from delete them.
    void dropsAreCopies() {
        TTextArea area;
        QStringList dropped;
        connect(&area, &TTextArea::filesDropped, this,
                [&dropped](const QStringList& paths) { dropped = paths; });
        const auto drop = [&area](QMimeData* offer) {
            const QPoint at(5, 5);
            constexpr Qt::DropActions Offered = Qt::CopyAction | Qt::MoveAction;
            // Qt hands a drop only to the widget that accepted the drag's entry.
            // With Shift the drag proposes a move.
            QDragEnterEvent enter(at, Offered, offer, Qt::LeftButton, Qt::ShiftModifier);
            QApplication::sendEvent(area.viewport(), &enter);
            QDropEvent event(at, Offered, offer, Qt::LeftButton, Qt::ShiftModifier);
            if (event.proposedAction() != Qt::MoveAction) {
                return Qt::LinkAction; // no move proposed: the check cannot hold, and fails
            }
            QApplication::sendEvent(area.viewport(), &event);
            return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
        };
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
        const Qt::DropAction filesAction = drop(&files);
        QCOMPARE(dropped, QStringList{QStringLiteral("/tmp/a.txt")});
        QCOMPARE(filesAction, Qt::CopyAction);
        QMimeData text;
        text.setText(QStringLiteral("dropped.example"));
        QCOMPARE(drop(&text), Qt::CopyAction);
        QCOMPARE(area.toPlainText(), QStringLiteral("dropped.example"));
    }

    // An input method's text arrives whole, characters outside the BMP included.
    void inputMethodTextArrivesWhole() {
        TTextArea area;
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("a\U0001F600\u05E9b"));
        QApplication::sendEvent(&area, &commit);
        QCOMPARE(area.toPlainText(), QStringLiteral("a\U0001F600\u05E9b"));
    }

    // The area has one style and no lexer: once painted, its text counts as styled, so that
    // a paint does not lay a long line out again (a caret blink costs nothing).
    void paintedTextIsStyled() {
        TTextArea area;
        area.resize(300, 100);
        area.setPlainText(QString(100000, u'a') + QStringLiteral(" b.example"));
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        area.viewport()->repaint();
        QCOMPARE(area.SendScintilla(TTextArea::SCI_GETENDSTYLED),
                 area.SendScintilla(TTextArea::SCI_GETLENGTH));
    }

    // Every line shows, in whatever direction its script runs: a line of only right-to-left
    // text too, and a right-to-left line after a tab.
    void everyLineShows_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("Arabic") << QStringLiteral(
            "\u0645\u062B\u0627\u0644.\u0634\u0628\u0643\u0629");
        QTest::newRow("Hebrew") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD.\u05E7\u05D5\u05DD");
        QTest::newRow("digits, then Arabic") << QStringLiteral("12 \u0645\u062B\u0627\u0644");
        QTest::newRow("mixed") << QStringLiteral(
            "see \u0645\u062B\u0627\u0644.\u0634\u0628\u0643\u0629");
        QTest::newRow("Latin") << QStringLiteral("www.example.com");
        QTest::newRow("tab, then Hebrew") << QStringLiteral("\t\u05E9\u05DC\u05D5\u05DD");
    }
    void everyLineShows() {
        QFETCH(QString, line);
        const int ink = inkOfSecondLine(QStringLiteral("\n") + line + QStringLiteral("\n"));
        QVERIFY2(ink > 20, qPrintable(QStringLiteral("%1 pixels of ink").arg(ink)));
    }

    // The lines wrap while one is too long to paint quickly unwrapped, and only then.
    void longLinesWrap() {
        const qsizetype limit = static_cast<qsizetype>(TTextArea::WrapFromLineBytes);
        TTextArea area;
        area.setPlainText(QString(limit, u'a') + QStringLiteral("\nshort"));
        QVERIFY(!area.wrapsLongLines());
        area.setPlainText(QStringLiteral("short\n") + QString(limit + 1, u'a'));
        QVERIFY(area.wrapsLongLines());
        area.removeAllText();
        QVERIFY(!area.wrapsLongLines());
        // Typing that makes a line too long, and a Delete that shortens it again.
        area.setPlainText(QString(limit, u'a'));
        area.SendScintilla(TTextArea::SCI_DOCUMENTEND);
        QTest::keyClicks(&area, QStringLiteral("b"));
        QVERIFY(area.wrapsLongLines());
        QTest::keyClick(&area, Qt::Key_Backspace);
        QVERIFY(!area.wrapsLongLines());
        // A paste of many lines, one of them too long.
        area.pasteText(QStringLiteral("x\n") + QString(limit + 1, u'c') + QStringLiteral("\ny"));
        QVERIFY(area.wrapsLongLines());
    }

    // A line longer than the area shows is not pasted, and says so.
    void tooLongALineIsNotPasted() {
        TTextArea area;
        area.setPlainText(QStringLiteral("kept"));
        const std::string line(TTextArea::LongestLineBytes + 1, 'a');
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, area.pasteUtf8("x\n" + line));
        QCOMPARE(area.toPlainText(), QStringLiteral("kept"));
        area.pasteUtf8(std::string(TTextArea::LongestLineBytes, 'a'));
        QCOMPARE(area.utf8().size(), TTextArea::LongestLineBytes + 4);
    }

    void enterBreaksTheLineWithOrWithoutShift_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
        QTest::newRow("Shift+Enter")
            << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier);
    }
    void enterBreaksTheLineWithOrWithoutShift() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TTextArea area;
        QTest::keyClicks(&area, QStringLiteral("a"));
        QTest::keyClick(&area, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClicks(&area, QStringLiteral("b"));
        const TTextAreaLines lines(area);
        QCOMPARE(lines.count(), 2);
        QCOMPARE(lines.line(0), QStringLiteral("a"));
        QCOMPARE(lines.line(1), QStringLiteral("b"));
    }
};

QTEST_MAIN(TextAreaTest)
#include "TextAreaTest.moc"
