/*
 * Drives the window's copy, paste, clear and clean commands through its buttons and click methods,
 * and checks the areas, the clipboard, focus, selection, undo steps and error boxes. The first
 * suite builds a new window for each test over Qt's real clipboard, which the whole process
 * shares, so init puts a known text there. The second swaps in a fake clipboard that can be told
 * to fail. Both record error boxes in fakes, so no dialog waits for a user.
 */
#include "AppConfig.h"
#include "Caret.h"
#include "Controls.h"
#include "FakeServices.h"
#include "LinkLabel.h"
#include "MainForm.h"
#include "TestLines.h"
#include "TextArea.h"
#include "TextAreaLines.h"
#include "Units.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <memory>

using textclean::TErrorMessage;
using textclean::TTextArea;
using TTextAreaLines = textclean::testing::TTestLines;
using textclean::TTextCleanBox;
using textclean::testing::anchor;
using textclean::testing::caret;
using textclean::testing::control;
using textclean::testing::moveCaretToEnd;
using textclean::testing::select;
using textclean::testing::TFakeServices;

using textclean::testing::units;

namespace {

// Reads Qt's own clipboard, so it shows nothing of what a window using the fake clipboard has
// copied.
QString clipboardText() {
    return QApplication::clipboard()->text();
}

// The length is passed along with the pointer, so a NUL inside the text does not cut it short.
std::u16string u16(const QString& text) {
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

// Text with characters no 8-bit code page holds, a no-break space, U+2028, NUL and a
// lone surrogate.
const QString UnicodeText = QStringLiteral("caf\u00e9 \u20ac \u65e5\u672c ") +
                            units({0xD83D, 0xDE00, u' ', 0x00A0, u'x', 0x2028, u'y', 0x0000, u'z',
                                   0xD800, u'\n', u'\u0141', u'\t', u'e'});

} // namespace

// Receives what QDesktopServices would hand to a browser.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // Qt calls this by its name, given as "open" to setUrlHandler, so it must stay a slot that
    // takes one QUrl.
    void open(const QUrl& url) { urls << url; }
};

// Tests of the commands when the clipboard works; each starts from empty areas, "clip" on the
// clipboard and no boxes shown.
class AreaCommandsTest : public QObject {
    Q_OBJECT

    TFakeServices fakes_;
    // Set only between init and cleanup, and the area lookups below dereference it. Declared after
    // fakes_, so that it is destroyed before the services it was given.
    std::unique_ptr<TTextCleanBox> window_;

    TTextArea* sourceArea() const { return control<TTextArea>(*window_, "Src"); }
    TTextArea* destinationArea() const { return control<TTextArea>(*window_, "Dest"); }

    // Both areas hold text, the caret of each at its end, the focus in Src.
    void fillAreas() {
        for (auto* area : {sourceArea(), destinationArea()}) {
            area->setPlainText(area == sourceArea() ? QStringLiteral("source text")
                                                    : QStringLiteral("destination text"));
            // setPlainText leaves the caret at the start; at the end, a paste appends: "source
            // text" becomes "source textclip".
            moveCaretToEnd(*area);
        }
        sourceArea()->setFocus();
    }

private slots:
    void init() {
        // The fakes are replaced while no window uses them: cleanup has destroyed the previous
        // one.
        fakes_ = {};
        window_ = std::make_unique<TTextCleanBox>(fakes_.servicesWithQtClipboard());
        window_->show();
        window_->activateWindow();
        // QApplication::focusWidget() knows a focus only in the active window, so the focus check
        // needs this wait.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QApplication::clipboard()->setText(QStringLiteral("clip"));
    }
    void cleanup() { window_.reset(); }

    // Each handler acts on its own area only and leaves the focus where it was.
    void eachHandlerActsOnItsOwnArea_data() {
        // The columns hold the state after the click, and each row's tag is the object name of the
        // button to click. A copy changes only the clipboard column, a paste or clear only the
        // column of its own area.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("BitBtn2") << "source text"
                                 << "destination text"
                                 << "source text";
        QTest::newRow("BitBtn1") << "source textclip"
                                 << "destination text"
                                 << "clip";
        QTest::newRow("clearBtn1") << ""
                                   << "destination text"
                                   << "clip";
        QTest::newRow("BitBtn5") << "source text"
                                 << "destination text"
                                 << "destination text";
        QTest::newRow("BitBtn6") << "source text"
                                 << "destination textclip"
                                 << "clip";
        QTest::newRow("clearBtn2") << "source text"
                                   << ""
                                   << "clip";
    }
    void eachHandlerActsOnItsOwnArea() {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(QString, clipboard);
        fillAreas();
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        // click() runs the handler without giving the button the focus, as a mouse press could, so
        // the focus check below is about the handler alone.
        window_->findChild<QPushButton*>(name)->click();
        QCOMPARE(sourceArea()->toPlainText(), source);
        QCOMPARE(destinationArea()->toPlainText(), destination);
        QCOMPARE(clipboardText(), clipboard);
        QCOMPARE(QApplication::focusWidget(), sourceArea());
        QVERIFY(fakes_.messageBoxes.shown.empty());
    }

    // The program writes its lines with the platform's line ends; the user's own text keeps
    // the ones it came with.
    void copyAfterCleanEndsEveryNameWithThePlatformsLineEnd() {
        sourceArea()->setPlainText(QStringLiteral("b.com a.com\r\nb.com x c.org."));
        // Clean reads Source and writes Destination, so it must come before the copy. The second
        // b.com, the bare word x and the dot after c.org drop out, which leaves three names.
        window_->BitBtn3Click();
        window_->BitBtn5Click();
        QString expected = QStringLiteral("b.com\na.com\nc.org\n");
        // Where the platform's line end is a lone line feed, this changes nothing.
        expected.replace(
            u'\n', QString::fromLatin1(textclean::PlatformLineEnd.data(),
                                       static_cast<qsizetype>(textclean::PlatformLineEnd.size())));
        QCOMPARE(clipboardText(), expected);
        window_->BitBtn2Click();
        QCOMPARE(clipboardText(), QStringLiteral("b.com a.com\r\nb.com x c.org."));
    }

    // Everything but a lone surrogate, which the area holds as U+FFFD.
    void copyKeepsUnicodeAndPasteBringsItBack() {
        sourceArea()->setPlainText(UnicodeText);
        window_->BitBtn2Click();
        QString expected = UnicodeText;
        // Replaces just the lone 0xD800; the pair 0xD83D 0xDE00 earlier in the text is valid and
        // must come through whole.
        expected.replace(QChar(0xD800), QChar(QChar::ReplacementCharacter));
        QCOMPARE(clipboardText(), expected);
        window_->BitBtn6Click();
        // Read through the helper because QTextDocument's plain text turns a no-break space into a
        // blank and U+2028 into a line feed, which would hide a loss.
        QCOMPARE(TTextAreaLines(*destinationArea()).wholeText(), expected);
        // Only the line feed starts a new line here; U+2028 does not.
        QCOMPARE(destinationArea()->lines(), 2);
    }

    void copyLeavesTextSelectionAndCaret() {
        sourceArea()->setPlainText(QStringLiteral("one\ntwo three"));
        // The selection runs backwards, from anchor 9 to caret 5, so a copy that put it back with
        // its ends swapped would be noticed. The copy still takes the whole text, not just the
        // selected part.
        select(*sourceArea(), 9, 5);
        window_->BitBtn2Click();
        QCOMPARE(clipboardText(), QStringLiteral("one\ntwo three"));
        QCOMPARE(sourceArea()->toPlainText(), QStringLiteral("one\ntwo three"));
        QCOMPARE(anchor(*sourceArea()), 9);
        QCOMPARE(caret(*sourceArea()), 5);
    }

    void copyOfAnEmptyAreaLeavesEmptyText() {
        window_->BitBtn5Click();
        // An empty text must replace "clip" as text; a clipboard merely emptied would give the
        // same string below but fail here.
        QVERIFY(QApplication::clipboard()->mimeData()->hasText());
        QCOMPARE(clipboardText(), QString());
    }

    void pasteReplacesOnlyTheSelection() {
        sourceArea()->setPlainText(QStringLiteral("hello world!"));
        // Selects "world", units 6 to 11. "there" is just as long, so the caret ends at 6 + 5 =
        // 11, before the "!" that stays.
        select(*sourceArea(), 6, 11);
        QApplication::clipboard()->setText(QStringLiteral("there"));
        window_->BitBtn1Click();
        QCOMPARE(sourceArea()->toPlainText(), QStringLiteral("hello there!"));
        QCOMPARE(caret(*sourceArea()), 11);
    }

    void pasteWithoutTextChangesNothing_data() {
        QTest::addColumn<bool>("image");
        QTest::newRow("empty clipboard") << false;
        QTest::newRow("image only") << true;
    }
    void pasteWithoutTextChangesNothing() {
        QFETCH(bool, image);
        fillAreas();
        // Left as it is, the object offers no format at all, which stands for the empty clipboard.
        auto* data = new QMimeData;
        if (image) {
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            data->setImageData(picture);
        }
        // The clipboard takes ownership of data, so the test does not delete it.
        QApplication::clipboard()->setMimeData(data);
        QTest::mouseClick(control<QPushButton>(*window_, "BitBtn1"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(*window_, "BitBtn6"), Qt::LeftButton);
        QCOMPARE(sourceArea()->toPlainText(), QStringLiteral("source text"));
        QCOMPARE(destinationArea()->toPlainText(), QStringLiteral("destination text"));
        QVERIFY(fakes_.messageBoxes.shown.empty());
    }

    // Clear empties its area as one undo step; the other area keeps its text.
    void clearCanBeUndone_data() {
        // Each area is cleared twice, and the undo comes once from the keyboard and once from the
        // context menu.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("area");
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("Source, Ctrl+Z") << "clearBtn1"
                                        << "Src" << false;
        QTest::newRow("Source, context menu") << "clearBtn1"
                                              << "Src" << true;
        QTest::newRow("Destination, Ctrl+Z") << "clearBtn2"
                                             << "Dest" << false;
        QTest::newRow("Destination, context menu") << "clearBtn2"
                                                   << "Dest" << true;
    }
    void clearCanBeUndone() {
        QFETCH(QString, button);
        QFETCH(QString, area);
        QFETCH(bool, fromMenu);
        auto* cleared = window_->findChild<textclean::TTextArea*>(area);
        // Setting the text also drops the undo history, so the clear is the only step there is to
        // undo.
        cleared->setPlainText(UnicodeText);
        // Taken from the area and not from UnicodeText, whose lone surrogate the area does not
        // keep.
        const QString before = TTextAreaLines(*cleared).wholeText();
        window_->findChild<QPushButton*>(button)->click();
        QVERIFY(cleared->isEmpty());
        if (fromMenu) {
            // The caller owns the menu that createContextMenu returns.
            const std::unique_ptr<QMenu> menu(cleared->createContextMenu());
            // Qt gives the undo entry of its standard edit menu this object name, which holds in
            // any interface language.
            QAction* undo = menu->findChild<QAction*>(QStringLiteral("edit-undo"));
            QVERIFY(undo != nullptr && undo->isEnabled());
            undo->trigger();
        } else {
            QTest::keyClick(cleared, Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(TTextAreaLines(*cleared).wholeText(), before);
        // One undo brought everything back and none is left, so the clear was a single step.
        QVERIFY(!cleared->isUndoAvailable());
    }

    // Clean replaces Destination as a whole, with no undo step, as loading a text does.
    void cleanLeavesNoUndoStepInDestination() {
        auto* source = window_->findChild<textclean::TTextArea*>(QStringLiteral("Src"));
        auto* destination = window_->findChild<textclean::TTextArea*>(QStringLiteral("Dest"));
        destination->setPlainText(QStringLiteral("typed"));
        // Typing leaves an undo step, which setPlainText alone does not; without it the last check
        // would pass even if Clean kept the history.
        QTest::keyClicks(destination, QStringLiteral(" more"));
        source->setPlainText(QStringLiteral("a.example"));
        window_->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
        QCOMPARE(destination->toPlainText(), QStringLiteral("a.example\n"));
        QVERIFY(!destination->isUndoAvailable());
    }

    // With Source empty, Clean reports an error and leaves Destination as it was, instead of
    // replacing it with an empty list.
    void clearOfSourceThenCleanShowsTheErrorBox() {
        fillAreas();
        window_->clearBtn1Click();
        window_->BitBtn3Click();
        // Checked first, since a failure here leaves the test before shown[0] is read from an
        // empty list.
        QCOMPARE(fakes_.messageBoxes.shown.size(), std::size_t{1});
        QCOMPARE(fakes_.messageBoxes.shown[0].caption, QStringLiteral("Error"));
        QCOMPARE(destinationArea()->toPlainText(), QStringLiteral("destination text"));
    }

    void theLinkOpensProviderUrl() {
        UrlCatcher catcher;
        // From here on Qt hands https links to the catcher and not to the system's browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        // A second window, with no fake but the message boxes: the first two services are null,
        // and the click is expected to reach QDesktopServices.
        auto realLinks = std::make_unique<TTextCleanBox>(
            textclean::TPlatformServices{nullptr, nullptr, &fakes_.messageBoxes});
        realLinks->show();
        QVERIFY(QTest::qWaitForWindowExposed(realLinks.get()));
        QTest::mouseClick(control(*realLinks, "Label2"), Qt::LeftButton);
        // The handler is registered for the whole process, so it is removed before other tests
        // run.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // Comparing the whole list also shows that one click opens the link once.
        QCOMPARE(catcher.urls, QList<QUrl>({QUrl(QString::fromLatin1(textclean::ProviderUrl))}));
        QCOMPARE(catcher.urls.at(0).toString(), QString::fromLatin1(textclean::ProviderUrl));
        QVERIFY(fakes_.messageBoxes.shown.empty());
    }
};

// The clipboard can fail (on Windows another program may hold it open).
class ClipboardFailureTest : public QObject {
    Q_OBJECT

private slots:
    void failedCopyChangesNothingAndTheNextOneWorks_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("BitBtn2") << QStringLiteral("BitBtn2");
        QTest::newRow("BitBtn5") << QStringLiteral("BitBtn5");
    }
    // Fails a copy and then repeats it with the same window and button, to show that the failure
    // leaves nothing behind that blocks the next one.
    void failedCopyChangesNothingAndTheNextOneWorks() {
        QFETCH(QString, button);
        TFakeServices fakes;
        // These services use the fake clipboard, unlike those of the suite above. The fakes are
        // declared first and so outlive the window.
        TTextCleanBox window(fakes.services());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        control<TTextArea>(window, "Src")->setPlainText(QStringLiteral("s\u00e9"));
        control<TTextArea>(window, "Dest")->setPlainText(QStringLiteral("d.com\n"));
        // Text already there shows whether a failed copy empties the clipboard before it gives up.
        fakes.clipboard.text = u"before";
        fakes.clipboard.failing = true;
        QPushButton* copy = window.findChild<QPushButton*>(button);
        QTest::mouseClick(copy, Qt::LeftButton);
        // The caption is the program's name, where a Clean with nothing to read uses "Error".
        QCOMPARE(fakes.messageBoxes.shown,
                 std::vector<TErrorMessage>({{QStringLiteral("Rozi Dozoziv"),
                                              QStringLiteral("Cannot open clipboard."), false}}));
        QCOMPARE(fakes.clipboard.text, std::u16string(u"before"));
        QCOMPARE(control<TTextArea>(window, "Src")->toPlainText(), QStringLiteral("s\u00e9"));
        QCOMPARE(control<TTextArea>(window, "Dest")->toPlainText(), QStringLiteral("d.com\n"));

        fakes.clipboard.failing = false;
        QTest::mouseClick(copy, Qt::LeftButton);
        // BitBtn2 copies Source and BitBtn5 Destination. The line feed in "d.com\n" stays as it is
        // on every platform, because the text was set by the test and not written by Clean.
        QCOMPARE(fakes.clipboard.text, button == QLatin1String("BitBtn2")
                                           ? u16(QStringLiteral("s\u00e9"))
                                           : std::u16string(u"d.com\n"));
        // Still the one box from the failed attempt: the copy that worked adds none.
        QCOMPARE(fakes.messageBoxes.shown.size(), std::size_t{1});
    }
};

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    AreaCommandsTest commands;
    ClipboardFailureTest failure;
    // A single | runs both suites even when one fails, where || would skip the second. The result
    // is zero only if both pass, but it is no count: 2 and 2 failures give 2.
    return QTest::qExec(&commands, argc, argv) | QTest::qExec(&failure, argc, argv);
}

#include "AreaCommandsTest.moc"
