/*
 * Drives the main window much as a user would, on fake services that record message boxes and
 * copied text, and checks what comes out: geometry, captions, tips, focus order, splitter drags,
 * cleaning, the name count and keys. Tests that need a window build their own, so no window state
 * passes from one to the next. Those that depend on focus, layout or visibility show it first and
 * wait until it is active. Results that arrive through the event loop, such as a new layout, are
 * polled with the QTRY macros, and the others are compared at once.
 */
#include "Controls.h"
#include "FakeServices.h"
#include "LinkLabel.h"
#include "MainForm.h"
#include "Splitter.h"
#include "TestLines.h"
#include "TextArea.h"
#include "TextAreaLines.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QTest>
#include <QToolTip>
#include <memory>

using textclean::EmptySourceMessage;
using textclean::NameCountText;
using textclean::TErrorMessage;
using textclean::TSplitter;
using textclean::TTextArea;
using TTextAreaLines = textclean::testing::TTestLines;
using textclean::TTextCleanBox;
using textclean::testing::control;
using textclean::testing::TFakeServices;

namespace {

// A window with fake services, shown and active.
struct TShownWindow {
    // Declared first, so that the services exist before the window that is built from them and are
    // destroyed after it.
    TFakeServices fakes;
    std::unique_ptr<TTextCleanBox> window = std::make_unique<TTextCleanBox>(fakes.services());

    // Returns false if the window does not become active in time, so that the caller's QVERIFY
    // stops the test there. Some tests leave this call out and work on a hidden window, as they
    // need neither focus nor layout.
    bool show() {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
    // Gives null when no child has both this name and this type. With the default type, a widget
    // of whatever class is found by name alone.
    template <class T = QWidget> T* find(const char* name) const {
        return window->findChild<T*>(QLatin1String(name));
    }
    // The name "window" stands for the window itself, which findChild would not return because it
    // looks at descendants only. Layout rows can therefore name the window as a parent.
    QWidget* control(const QString& name) const {
        if (name == QLatin1String("window")) {
            return window.get();
        }
        return window->findChild<QWidget*>(name);
    }
    // Written with its namespace because the member control() above hides the function of the same
    // name.
    QWidget* panel(const char* name) const { return textclean::testing::control(*window, name); }
    TTextArea* area(const char* name) const {
        return textclean::testing::control<TTextArea>(*window, name);
    }
    QPushButton* button(const char* name) const {
        return textclean::testing::control<QPushButton>(*window, name);
    }
    TSplitter* splitter() const {
        return textclean::testing::control<TSplitter>(*window, "Splitter1");
    }
    // The control's place relative to the control named as its parent in the layout.
    QRect place(const QString& name, const QString& parentName) const {
        // mapTo needs the named parent to be an ancestor of the control, though not the direct
        // parent. The result is in that ancestor's coordinates.
        const QWidget* widget = control(name);
        return {widget->mapTo(control(parentName), QPoint(0, 0)), widget->size()};
    }
};

QString platformLineEnd() {
    // The size is passed along, so nothing here depends on a terminating null.
    return QString::fromLatin1(textclean::PlatformLineEnd.data(),
                               static_cast<qsizetype>(textclean::PlatformLineEnd.size()));
}

// Makes `locale` the default for a scope, and the previous default again when the scope
// ends, also when a failed check returns from the test early.
class TDefaultLocale {
public:
    explicit TDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~TDefaultLocale() { QLocale::setDefault(before_); }
    // A copy would set the default locale a second time, at the end of its own scope.
    TDefaultLocale(const TDefaultLocale&) = delete;
    TDefaultLocale& operator=(const TDefaultLocale&) = delete;

private:
    QLocale before_; // the default, read before the constructor's body changes it
};

// Sends a tool tip event to the middle of the widget and returns the text then shown, empty if
// there is none. A tip left over from before could be taken for this widget's, so it is hidden and
// waited out first. If it stays, the text returned matches no expected hint and the comparison
// fails.
QString tipShownFor(QWidget* widget) {
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) {
        return QStringLiteral("(stale tip)");
    }
    QWidget* target = widget;
    // In a scroll area the viewport lies under the pointer and gets the tool tip event, so the
    // event goes there.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        target = area->viewport();
    }
    const QPoint centre = target->rect().center();
    QHelpEvent event(QEvent::ToolTip, centre, target->mapToGlobal(centre));
    // sendEvent delivers before it returns, so the tip can be read on the next line. Qt also
    // passes a tool tip event that a widget does not accept on to its parent, which is how a label
    // can show the tip of its panel.
    QApplication::sendEvent(target, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Drags the splitter from its middle by `dx` pixels, releasing unless told otherwise.
void dragSplitter(TSplitter* splitter, int dx, bool release = true) {
    // The press lands on x 1, the middle of the 3-pixel splitter. Both points are in the
    // splitter's own coordinates, so `dx` is the distance dragged. A caller that passes false for
    // `release` has the button still down afterwards and sends the release itself.
    const QPoint start(1, splitter->height() / 2);
    const QPoint end = start + QPoint(dx, 0);
    QTest::mousePress(splitter, Qt::LeftButton, {}, start);
    QTest::mouseMove(splitter, end);
    if (release) {
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, end);
    }
}

// The names of the controls the focus visits, from the focus widget on, with Tab
// (forward) or Shift+Tab, until it is back where it started (at most 20 steps).
QStringList focusCycle(bool forward) {
    // The starting control is listed first and, after a full round, last as well, so the result
    // compares directly with a list that ends as it begins. If the focus never comes back, the
    // list stops at 21 names instead of looping for ever.
    QStringList visited = {QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 20; ++i) {
        if (forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else {
            // Qt reports Shift+Tab as a key of its own, Backtab, with Shift held.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        }
        visited << QApplication::focusWidget()->objectName();
        if (visited.back() == visited.front()) {
            break;
        }
    }
    // Turned round, a backward walk reads in forward order, so both directions compare with the
    // same list: A, C, B, A becomes A, B, C, A.
    if (!forward) {
        std::reverse(visited.begin(), visited.end());
    }
    return visited;
}

// Web names sits above Clean, and comes before it.
const QStringList TabCycle = {QStringLiteral("BitBtn3"),   QStringLiteral("BitBtn4"),
                              QStringLiteral("Src"),       QStringLiteral("BitBtn2"),
                              QStringLiteral("BitBtn1"),   QStringLiteral("clearBtn1"),
                              QStringLiteral("Dest"),      QStringLiteral("BitBtn5"),
                              QStringLiteral("BitBtn6"),   QStringLiteral("clearBtn2"),
#if TEXTCLEAN_WEB_NAMES
                              QStringLiteral("CheckBox1"),
#endif
                              QStringLiteral("BitBtn3")};

} // namespace

// A slot whose name ends in _data fills the table for the slot named without that ending, which
// then runs once for each row.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and each data row, so text that one of them left on the
    // clipboard cannot turn up in the next one's paste.
    void init() { QApplication::clipboard()->clear(); }

    void windowStartsAsIntended() {
        TShownWindow shown;
        QVERIFY(shown.show());
        TTextCleanBox& window = *shown.window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel Domain / Rozi Dozoziv"));
        // The width is the sum of the columns: 249 for the Source, 3 for the splitter, 96 for the
        // middle panel and 246 for the Destination. The height is 261 for the panes and 20 for the
        // footer.
        QCOMPARE(window.size(), QSize(594, 281));
        // 347 is one pixel less than the 249 + 3 + 96 = 348 that everything but the Destination
        // takes, so at its narrowest the window has to scroll by one pixel.
        QCOMPARE(window.minimumSize(), QSize(347, 214));
        // QWIDGETSIZE_MAX is Qt's value for a widget with no maximum, so the window can grow
        // freely.
        QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QVERIFY(!window.windowIcon().isNull());
        QCOMPARE(QApplication::focusWidget(), shown.area("Src"));
        QCOMPARE(window.font().pointSize(), 8);
        QVERIFY(shown.button("BitBtn3")->isDefault());
    }

    // By the outer frame where the platform draws one (offscreen draws a thin one).
    void windowIsCentredOnTheScreen() {
        TShownWindow shown;
        QVERIFY(shown.show());
        const QPoint screenCentre = shown.window->screen()->availableGeometry().center();
        // Centres are whole pixels, so an odd or even size can put them one apart, and a distance
        // of 1 is allowed. The check is polled because a window system may move the frame after
        // the window has become active. On failure the message gives the frame's actual place.
        QTRY_VERIFY2((shown.window->frameGeometry().center() - screenCentre).manhattanLength() <= 1,
                     qPrintable(QStringLiteral("frame at %1,%2 %3x%4")
                                    .arg(shown.window->frameGeometry().x())
                                    .arg(shown.window->frameGeometry().y())
                                    .arg(shown.window->frameGeometry().width())
                                    .arg(shown.window->frameGeometry().height())));
    }

    void layoutAtTheInitialSize_data() {
        // Each place is relative to the named parent and not to the window, so Label2 at 72 is 72
        // pixels into Panel6. The parts of a pane fill it without gaps: in Panel3, 17 for the
        // caption, 26 for the buttons and 218 for the text make 261.
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("place");
        const struct {
            const char* name;
            const char* parent;
            QRect place;
        } rows[] = {
            {"Panel3", "window", {0, 0, 249, 261}},    {"Panel5", "Panel3", {0, 0, 249, 17}},
            {"Panel8", "Panel3", {0, 17, 249, 26}},    {"BitBtn2", "Panel8", {2, 0, 75, 25}},
            {"BitBtn1", "Panel8", {80, 0, 75, 25}},    {"clearBtn1", "Panel8", {160, 0, 75, 25}},
            {"Src", "Panel3", {0, 43, 249, 218}},      {"Splitter1", "window", {249, 0, 3, 261}},
            {"Panel1", "window", {252, 0, 96, 261}},   {"BitBtn3", "Panel1", {10, 131, 75, 41}},
            {"BitBtn4", "Panel1", {10, 195, 75, 25}},  {"Panel4", "window", {348, 0, 246, 261}},
            {"Panel7", "Panel4", {0, 0, 246, 17}},     {"Panel9", "Panel4", {0, 17, 246, 26}},
            {"BitBtn5", "Panel9", {2, 0, 75, 25}},     {"BitBtn6", "Panel9", {80, 0, 75, 25}},
            {"clearBtn2", "Panel9", {160, 0, 75, 25}}, {"Dest", "Panel4", {0, 43, 246, 218}},
            {"Panel2", "window", {0, 261, 594, 20}},   {"Panel6", "Panel2", {441, 0, 153, 20}},
            {"Label2", "Panel6", {72, 4, 73, 13}},
        };
        for (const auto& row : rows) {
            // The control's name serves as the row's tag. The test reads it back with
            // currentDataTag() to find the control, so renaming a row changes what is tested.
            QTest::newRow(row.name) << QString::fromLatin1(row.parent) << row.place;
        }
    }
    void layoutAtTheInitialSize() {
        QFETCH(QString, parentName);
        QFETCH(QRect, place);
        TShownWindow shown;
        QVERIFY(shown.show());
        QCOMPARE(shown.place(QString::fromLatin1(QTest::currentDataTag()), parentName), place);
    }

    // "Provided by" keeps its place's right edge and is as wide as its text needs, so a
    // stand-in font wider than the intended one does not clip it.
    void footerLabelsShowTheirWholeText() {
        TShownWindow shown;
        QVERIFY(shown.show());
        const QLabel* provided = control<QLabel>(*shown.window, "Label3");
        const QLabel* link = control<QLabel>(*shown.window, "Label2");
        const QRect place = shown.place(QStringLiteral("Label3"), QStringLiteral("Panel6"));
        // QRect::right() is the left edge plus the width minus 1, so a place that starts at 12 and
        // is 56 wide ends at 67. A wider text moves the left edge and not this one.
        QCOMPARE(place.right(), 12 + 56 - 1);
        QCOMPARE(place.top(), 4);
        QCOMPARE(place.height(), 13);
        QVERIFY(place.width() >= 56);
        // With the right edge fixed at 67, the label can grow to 68 pixels before its left edge
        // leaves the panel.
        QVERIFY(place.left() >= 0);
        QVERIFY(place.right() < link->x());
        // The width is measured with the font the machine really supplies, so the check also holds
        // where another font stands in.
        QVERIFY(provided->width() >= provided->fontMetrics().horizontalAdvance(provided->text()));
        QVERIFY(link->width() >= link->fontMetrics().horizontalAdvance(link->text()));
        QVERIFY(link->font().bold());
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(shown.splitter()->cursor().shape(), Qt::SplitHCursor);
    }

    void resizingGivesTheChangeToDestination() {
        TShownWindow shown;
        QVERIFY(shown.show());
        shown.window->resize(800, 400);
        // Only the Destination takes the extra width: 800 - 348 = 452. The new layout arrives
        // through the event loop, so this one width is polled, and the places below are compared
        // once it is there.
        QTRY_COMPARE(shown.panel("Panel4")->width(), 800 - 348);
        const auto place = [&](const char* name, const char* parent) {
            return shown.place(QString::fromLatin1(name), QString::fromLatin1(parent));
        };
        // The footer keeps its 20 pixels, so the panes get 400 - 20 = 380 of the height, and a
        // text area gets 380 - 43 = 337.
        QCOMPARE(place("Panel3", "window"), QRect(0, 0, 249, 380));
        QCOMPARE(place("Splitter1", "window"), QRect(249, 0, 3, 380));
        QCOMPARE(place("Panel1", "window"), QRect(252, 0, 96, 380));
        QCOMPARE(place("Panel4", "window"), QRect(348, 0, 452, 380));
        QCOMPARE(place("Panel5", "Panel3"), QRect(0, 0, 249, 17));
        QCOMPARE(place("Panel8", "Panel3"), QRect(0, 17, 249, 26));
        QCOMPARE(place("Src", "Panel3"), QRect(0, 43, 249, 337));
        QCOMPARE(place("Panel7", "Panel4"), QRect(0, 0, 452, 17));
        QCOMPARE(place("Panel9", "Panel4"), QRect(0, 17, 452, 26));
        QCOMPARE(place("Dest", "Panel4"), QRect(0, 43, 452, 337));
        QCOMPARE(place("BitBtn3", "Panel1"), QRect(10, 131, 75, 41));
        QCOMPARE(place("BitBtn4", "Panel1"), QRect(10, 195, 75, 25));
        QCOMPARE(place("Panel2", "window"), QRect(0, 380, 800, 20));
        // Panel6 keeps its width and moves with the right edge: 800 - 153 = 647.
        QCOMPARE(place("Panel6", "Panel2"), QRect(647, 0, 153, 20));
    }

    void narrowWindowScrollsSideways_data() {
        QTest::addColumn<int>("sourceWidth");
        QTest::addColumn<int>("clientWidth");
        QTest::addColumn<int>("destinationWidth");
        QTest::addColumn<int>("scrollRange");
        // The splitter and the middle panel take 99 pixels beside the Source. What is left goes to
        // the Destination, down to 0, and what is lacking becomes the scroll range: 400 - 249 - 99
        // = 52 fits, while 450 - 400 - 99 = -49 gives a width of 0 and a range of 49.
        QTest::newRow("fits") << 249 << 400 << 52 << 0;
        QTest::newRow("exactly fits") << 249 << 348 << 0 << 0;
        QTest::newRow("minimum width") << 249 << 347 << 0 << 1;
        QTest::newRow("wide Source") << 400 << 450 << 0 << 49;
    }
    void narrowWindowScrollsSideways() {
        QFETCH(int, sourceWidth);
        QFETCH(int, clientWidth);
        QFETCH(int, destinationWidth);
        QFETCH(int, scrollRange);
        TShownWindow shown;
        QVERIFY(shown.show());
        shown.splitter()->setPaneWidth(sourceWidth);
        shown.window->resize(clientWidth, 281);
        const QScrollBar* bar =
            control<QScrollArea>(*shown.window, "ClientArea")->horizontalScrollBar();
        QTRY_COMPARE(shown.panel("Panel3")->width(), sourceWidth);
        QTRY_COMPARE(shown.panel("Panel4")->width(), destinationWidth);
        // The maximum is the number of pixels out of view, so 0 means that nothing is left to
        // scroll to.
        QTRY_COMPARE(bar->maximum(), scrollRange);
        QTRY_COMPARE(bar->isVisible(), scrollRange > 0);
        // A horizontal bar takes height from the area, which could in turn call for a vertical
        // bar. The panes have to shrink instead.
        QVERIFY(
            !control<QScrollArea>(*shown.window, "ClientArea")->verticalScrollBar()->isVisible());
    }

    void captions_data() {
        QTest::addColumn<QString>("caption");
        // The space in front belongs to the caption and is compared with it.
        QTest::newRow("Panel5") << QStringLiteral(" Source");
        QTest::newRow("Panel7") << QStringLiteral(" Destination");
        QTest::newRow("BitBtn2") << QStringLiteral("Copy");
        QTest::newRow("BitBtn1") << QStringLiteral("Paste");
        QTest::newRow("clearBtn1") << QStringLiteral("Clear");
        QTest::newRow("BitBtn3") << QStringLiteral("Clean");
        // The ampersand marks the access key, which makes Alt+X press this button.
        // exitClosesTheWindow relies on it.
        QTest::newRow("BitBtn4") << QStringLiteral("E&xit");
        QTest::newRow("BitBtn5") << QStringLiteral("Copy");
        QTest::newRow("BitBtn6") << QStringLiteral("Paste");
        QTest::newRow("clearBtn2") << QStringLiteral("Clear");
        QTest::newRow("Label3") << QStringLiteral("Provided by");
        QTest::newRow("Label2") << QStringLiteral("Quorvel");
    }
    void captions() {
        QFETCH(QString, caption);
        TShownWindow shown;
        QWidget* control = shown.control(QString::fromLatin1(QTest::currentDataTag()));
        // Buttons and labels share one table, so the control's class decides how its text is read.
        // A button must have a picture as well.
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), caption);
            QVERIFY(!button->icon().isNull());
        } else {
            QCOMPARE(qobject_cast<QLabel*>(control)->text(), caption);
        }
    }

    // Pictures come from vector images, so at a scale factor of 2 they are drawn from
    // twice as many pixels, not enlarged.
    void picturesStaySharpAtScaleTwo() {
        TShownWindow shown;
        for (QPushButton* button : shown.window->findChildren<QPushButton*>()) {
            const QSize side = button->iconSize();
            // QIcon never enlarges a picture past its own pixels, so an icon that had only a
            // bitmap of the plain size would come back smaller than `side * 2` and fail here.
            QCOMPARE(button->icon().pixmap(side, 2.0).size(), side * 2);
        }
        QCOMPARE(shown.window->windowIcon().pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64));
    }

    // Every button, Panel6 and the two labels show a tip; "Provided by" shows Panel6's.
    void hints_data() {
        QTest::addColumn<QString>("hint");
        // Qt wraps the lines of a tip only if it is rich text, so the long hints stand in a
        // paragraph tag. Without it, the tip would be one very long line. The tags are part of the
        // text compared.
        QTest::newRow("BitBtn3") << QStringLiteral(
            "<p>Clean the domain names in the Source text area (Ctrl+Enter). Ctrl+O opens a file "
            "into the Source; Ctrl+S saves the text area that has the focus (else the "
            "Destination), Ctrl+F finds in it. Each area's context menu opens and saves, and "
            "files dropped on an area open there</p>");
        QTest::newRow("BitBtn4") << QStringLiteral("Exit application");
#if TEXTCLEAN_WEB_NAMES
        QTest::newRow("CheckBox1") << QStringLiteral(
            "<p>Clean lists the hosts of web and mail addresses and names that end in a real "
            "top-level domain (Alt+W)</p>");
#endif
        QTest::newRow("BitBtn2") << QStringLiteral(
            "Copy the contents of the Source text area to the Clipboard");
        QTest::newRow("BitBtn1") << QStringLiteral(
            "Paste from the Clipboard into the Source text area");
        QTest::newRow("clearBtn1") << QStringLiteral("Clear the text in the source text area");
        QTest::newRow("BitBtn5") << QStringLiteral(
            "Copy the contents of the Destination text area to the Clipboard");
        QTest::newRow("BitBtn6") << QStringLiteral(
            "Paste from the Clipboard into the Destination text area");
        QTest::newRow("clearBtn2") << QStringLiteral("Clear the text in the destination text area");
        QTest::newRow("Panel6") << QStringLiteral("Visit Quorvel!");
        QTest::newRow("Label3") << QStringLiteral("Visit Quorvel!");
        QTest::newRow("Label2") << QStringLiteral("Visit Quorvel now!");
        // These controls show no tip, and the null string expected here equals the empty one that
        // tipShownFor returns. As tip events travel up to the parents, a tip set on an outer panel
        // would show up in these rows too.
        for (const char* silent : {"Src", "Dest", "Panel1", "Panel2", "Panel3", "Panel4", "Panel5",
                                   "Panel7", "Panel8", "Panel9", "Splitter1"}) {
            QTest::newRow(silent) << QString();
        }
    }
    void hints() {
        QFETCH(QString, hint);
        TShownWindow shown;
        QVERIFY(shown.show());
        QCOMPARE(tipShownFor(shown.control(QString::fromLatin1(QTest::currentDataTag()))), hint);
    }

    void tabCyclesBothWays() {
        TShownWindow shown;
        QVERIFY(shown.show());
        // The walk has to start here because TabCycle begins and ends with this button.
        shown.button("BitBtn3")->setFocus();
        QStringList forward = {QApplication::focusWidget()->objectName()};
        // The list names its first control twice, so there is one step fewer than there are names.
        // The number of steps is fixed, so a focus that returns too early gives a wrong list
        // rather than a short one.
        for (qsizetype i = 0; i + 1 < TabCycle.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(forward, TabCycle);
        QStringList backward = {QApplication::focusWidget()->objectName()};
        for (qsizetype i = 0; i + 1 < TabCycle.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward << QApplication::focusWidget()->objectName();
        }
        // Reversed for the same reason as in focusCycle: one list then serves both directions.
        std::reverse(backward.begin(), backward.end());
        QCOMPARE(backward, TabCycle);
        // The walk went through both text areas, and Tab must leave an area without typing a tab
        // into it.
        QVERIFY(shown.area("Src")->toPlainText().isEmpty());
        QVERIFY(shown.area("Dest")->toPlainText().isEmpty());
    }

    // Clean is the default button while the focus is in a text area; a focused button
    // takes Enter for itself, and Enter in a text area breaks the line.
    void enterGoesToTheFocusedButton() {
        TShownWindow shown;
        QVERIFY(shown.show());
        TTextArea* source = shown.area("Src");
        TTextArea* destination = shown.area("Dest");
        QPushButton* clean = shown.button("BitBtn3");
        QPushButton* copy = shown.button("BitBtn2");
        source->setPlainText(QStringLiteral("a.com"));
        copy->setFocus();
        // While the focus is on another button that can be the default, Qt makes that one the
        // default and Clean stops being it.
        QVERIFY(!clean->isDefault());
        QTest::keyClick(copy, Qt::Key_Return);
        // The copied text went to the fake clipboard. The empty Destination on the next line shows
        // that the same Enter did not press Clean too.
        QCOMPARE(shown.fakes.clipboard.text, std::u16string(u"a.com"));
        QVERIFY(destination->toPlainText().isEmpty());

        clean->setFocus();
        QVERIFY(clean->isDefault());
        // A text area is no button, so moving the focus there leaves Clean as the default.
        source->setFocus();
        QVERIFY(clean->isDefault());
        // The caret goes to the end first, so that the break comes after the name. The empty line
        // behind it counts as well, which makes two lines.
        QTest::keyClick(source, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(source, Qt::Key_Return);
        QCOMPARE(source->lines(), 2);
        QVERIFY(destination->toPlainText().isEmpty());

        clean->setFocus();
        QTest::keyClick(clean, Qt::Key_Return);
        QCOMPARE(destination->toPlainText(), QStringLiteral("a.com\n"));
    }

    void accessibleNames_data() {
        // Copy, Paste and Clear are each the caption of two buttons, so their accessible names add
        // the area to tell them apart. For Exit the name comes without the ampersand of its
        // caption.
        QTest::addColumn<QString>("name");
        QTest::newRow("Src") << QStringLiteral("Source");
        QTest::newRow("Dest") << QStringLiteral("Destination");
        QTest::newRow("BitBtn2") << QStringLiteral("Copy Source");
        QTest::newRow("BitBtn1") << QStringLiteral("Paste Source");
        QTest::newRow("clearBtn1") << QStringLiteral("Clear Source");
        QTest::newRow("BitBtn3") << QStringLiteral("Clean");
        QTest::newRow("BitBtn4") << QStringLiteral("Exit");
#if TEXTCLEAN_WEB_NAMES
        QTest::newRow("CheckBox1") << QStringLiteral("Web names");
#endif
        QTest::newRow("BitBtn5") << QStringLiteral("Copy Destination");
        QTest::newRow("BitBtn6") << QStringLiteral("Paste Destination");
        QTest::newRow("clearBtn2") << QStringLiteral("Clear Destination");
        QTest::newRow("Label2") << QStringLiteral("Quorvel");
    }
    void accessibleNames() {
        QFETCH(QString, name);
        TShownWindow shown;
        QVERIFY(shown.show());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(
            shown.control(QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    void everyFocusableControlHasAnAccessibleName() {
        TShownWindow shown;
        QVERIFY(shown.show());
        for (QWidget* widget : shown.window->findChildren<QWidget*>()) {
            // Widgets that cannot take the focus are passed over, except buttons, which need a
            // name for screen readers in either case.
            if (widget->focusPolicy() == Qt::NoFocus && !qobject_cast<QPushButton*>(widget)) {
                continue;
            }
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(accessible != nullptr && !accessible->text(QAccessible::Name).isEmpty(),
                     qPrintable(widget->objectName() + QStringLiteral(" has no accessible name")));
            // A find bar's field takes the focus only while its bar is open.
            const bool inFindBar = widget->objectName() == QLatin1String("FindText");
            // This ties the focusable controls to TabCycle: a new control that takes the focus
            // fails here until it is added to that list.
            QVERIFY2(TabCycle.contains(widget->objectName()) || inFindBar,
                     qPrintable(widget->objectName() + QStringLiteral(" takes the focus")));
        }
    }

    void splitterSetsTheSourceWidthOnRelease_data() {
        QTest::addColumn<int>("dropAt");
        QTest::addColumn<int>("width");
        // `dropAt` is where the splitter's left edge is dropped, in window coordinates. A drop at
        // 30 or less closes the Source. The upper limit leaves 30 pixels to the Destination, 594 -
        // 99 - 30 = 465, and a drop beyond it is held there, so 600 also gives 465.
        QTest::newRow("narrower") << 150 << 150;
        QTest::newRow("wider") << 300 << 300;
        QTest::newRow("just above 30") << 31 << 31;
        QTest::newRow("at 30 closes") << 30 << 0;
        QTest::newRow("below 30 closes") << 10 << 0;
        QTest::newRow("past the left edge") << -20 << 0;
        QTest::newRow("leaves 30 to Destination") << 465 << 465;
        QTest::newRow("beyond the range") << 600 << 465;
    }
    void splitterSetsTheSourceWidthOnRelease() {
        QFETCH(int, dropAt);
        QFETCH(int, width);
        TShownWindow shown;
        QVERIFY(shown.show());
        TSplitter* splitter = shown.splitter();
        // The splitter starts at 249, so a drop at 150 is a drag of -99. The button stays down so
        // that the line can be looked at while the drag is still going on.
        dragSplitter(splitter, dropAt - 249, false);
        QVERIFY(splitter->dragLine()->isVisible());
        QCOMPARE(splitter->dragLine()->width(), 3);
        QCOMPARE(shown.panel("Panel3")->width(), 249); // nothing moves before the release
        // The 1 is the place in the splitter where dragSplitter pressed, so the release comes at
        // the x of the last move. The height differs from the one used there, as only x matters
        // for the width.
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(1 + dropAt - 249, 100));
        QVERIFY(!splitter->dragLine()->isVisible());
        QTRY_COMPARE(shown.panel("Panel3")->width(), width);
        QTRY_COMPARE(shown.place(QStringLiteral("Panel1"), QStringLiteral("window")).left(),
                     width + 3);
        // The 99 is the splitter and the middle panel together, so a closed Source leaves 594 - 99
        // = 495 to the Destination.
        QCOMPARE(shown.panel("Panel4")->width(), 594 - width - 99);
    }

    void closedSourceReopensByDraggingOut() {
        TShownWindow shown;
        QVERIFY(shown.show());
        TSplitter* splitter = shown.splitter();
        // From 249 this ends at 9, which is within the 30 pixels that close the pane.
        dragSplitter(splitter, -240);
        QTRY_COMPARE(shown.panel("Panel3")->width(), 0);
        // The next drag is measured from where the splitter stands, so the test waits until it has
        // arrived at the left edge. From there, 150 to the right gives a width of 150.
        QTRY_COMPARE(splitter->x(), 0);
        dragSplitter(splitter, 150);
        QTRY_COMPARE(shown.panel("Panel3")->width(), 150);
    }

    void escapeCancelsTheDrag() {
        TShownWindow shown;
        QVERIFY(shown.show());
        TSplitter* splitter = shown.splitter();
        dragSplitter(splitter, -100, false);
        // During a drag the keyboard is grabbed, so that Escape reaches the drag and not the text
        // area that has the focus. The test sends the key to whichever widget holds the grab.
        QVERIFY(QWidget::keyboardGrabber() != nullptr);
        QTest::keyClick(QWidget::keyboardGrabber(), Qt::Key_Escape);
        QVERIFY(!splitter->dragLine()->isVisible());
        // After Escape the user still has to let go of the button. That release must change
        // nothing, although it comes where a drag would have set the width to 149.
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(-99, 100));
        QCOMPARE(shown.panel("Panel3")->width(), 249);
        // A grab that outlived the drag would keep all later keys away from the focused control.
        QVERIFY(QWidget::keyboardGrabber() == nullptr);
    }

    // The range is measured when the drag starts, from the window's width at that time.
    void splitterRangeFollowsTheWindowWidth() {
        TShownWindow shown;
        QVERIFY(shown.show());
        shown.window->resize(800, 281);
        QTRY_COMPARE(shown.panel("Panel4")->width(), 800 - 348);
        dragSplitter(shown.splitter(), 900);
        // The drag goes far past the window's edge and is held at 800 - 99 - 30 = 671, not at the
        // 465 that the initial width would give.
        QTRY_COMPARE(shown.panel("Panel3")->width(), 800 - 99 - 30);
        // At this width a new drag could reach 771, but the Source stays at 671 and the
        // Destination takes the difference.
        shown.window->resize(900, 281);
        QTRY_COMPARE(shown.panel("Panel3")->width(), 800 - 99 - 30); // a resize keeps it
    }

    void cleanOfEmptySourceShowsTheErrorBox() {
        TShownWindow shown;
        // Text is put here first because a refused Clean must leave the old list alone, so the
        // Source has to be checked before the Destination is emptied.
        shown.area("Dest")->setPlainText(QStringLiteral("kept"));
        shown.window->BitBtn3Click();
        // Comparing the whole list also proves that the box came up exactly once.
        QCOMPARE(shown.fakes.messageBoxes.shown, std::vector<TErrorMessage>{EmptySourceMessage()});
        QCOMPARE(EmptySourceMessage(),
                 (TErrorMessage{QStringLiteral("Error"),
                                QStringLiteral("Please enter some text first!"), true}));
        QCOMPARE(shown.area("Dest")->toPlainText(), QStringLiteral("kept"));
    }

    void cleanFillsDestination_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        // A Source of nothing but separators is not an empty one: no error box appears, and the
        // Destination ends up empty.
        QTest::newRow("one space") << QStringLiteral(" ") << QString();
        QTest::newRow("one line break") << QStringLiteral("\n") << QString();
        QTest::newRow("separators only") << QStringLiteral(" ,;\t\n ,") << QString();
        // A name keeps its first place and later repeats are dropped. The semicolon and the full
        // stop at the ends are not taken into the names.
        QTest::newRow("names in order, once")
            << QStringLiteral("see b.example.com, a.example.org;\nb.example.com a.example.org.")
            << QStringLiteral("b.example.com\na.example.org\n");
        // The no-break space does not separate here, so "a.com" and "b.com" form one token. That
        // token is no valid name, and only "c.com" is listed. The line separator in the next row
        // behaves the same way.
        QTest::newRow("no-break space joins a token")
            << QStringLiteral("a.com\u00a0b.com c.com") << QStringLiteral("c.com\n");
        QTest::newRow("line separator joins a token")
            << QStringLiteral("a.com\u2028b.com c.com") << QStringLiteral("c.com\n");
        // More names than the Destination takes in one batch while the Source is read.
        QString manyNames;
        QString listed;
        // The second name on line i has the number i / 2, which is never above i, so it has been
        // listed by then. The 12,000 names read therefore give a list of 6,000.
        for (int i = 0; i < 6000; ++i) {
            manyNames += QStringLiteral("host%1.example, host%2.example\n").arg(i).arg(i / 2);
            listed += QStringLiteral("host%1.example\n").arg(i);
        }
        QTest::newRow("many names, in order, once") << manyNames << listed;
    }
    // The names are written with the platform's line ends.
    void cleanFillsDestination() {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        // The rows are written with \n for readability and changed here to what the platform uses.
        // The comparison reads the areas through TTextAreaLines for the same reason, while tests
        // that use toPlainText expect a plain \n.
        destination.replace(u'\n', platformLineEnd());
        TShownWindow shown;
        TTextCleanBox& window = *shown.window;
        shown.area("Src")->setPlainText(source);
        // Read back from the area and not taken from `source`, so the check at the end does not
        // depend on how the area holds the line breaks it was given.
        const QString sourceBefore = TTextAreaLines(*shown.area("Src")).wholeText();
        // Text that is already there shows that Clean replaces the content and does not add to it.
        shown.area("Dest")->setPlainText(QStringLiteral("typed into Destination"));
        window.BitBtn3Click();
        QCOMPARE(TTextAreaLines(*shown.area("Dest")).wholeText(), destination);
        // A second run on the same Source must give the same list, neither doubled nor empty.
        window.BitBtn3Click();
        QCOMPARE(TTextAreaLines(*shown.area("Dest")).wholeText(), destination);
        QCOMPARE(TTextAreaLines(*shown.area("Src")).wholeText(), sourceBefore);
        QVERIFY(shown.fakes.messageBoxes.shown.empty());
        // The wait cursor must be gone after the work, or it would stay over the whole
        // application.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // Clicked, so the failure goes through the guard as it does for a user.
    void cleanOfALineTooLongShowsTheFailureBox_data() {
        QTest::addColumn<int>("namesBefore");
        QTest::newRow("one name before") << 1;
        QTest::newRow("names already listed before") << 6000;
    }
    void cleanOfALineTooLongShowsTheFailureBox() {
        QFETCH(int, namesBefore);
        TShownWindow shown;
        QVERIFY(shown.show());
        TTextArea* source = shown.area("Src");
        TTextArea* destination = shown.area("Dest");
        QPushButton* clean = shown.button("BitBtn3");
        QString longLine;
        // Grows by six characters until it passes the limit, so the line is at most six characters
        // too long. It contains valid names but no line break, so only its length can make Clean
        // fail.
        while (longLine.size() <= textclean::MaxLineLength) {
            longLine += QStringLiteral("a.com,");
        }
        QString before;
        // These short lines come before the long one, so the failure strikes when names have
        // already been found. With 6,000 of them, some are in the Destination by then.
        for (int i = 0; i < namesBefore; ++i) {
            before += QStringLiteral("b%1.com\n").arg(i);
        }
        source->setPlainText(before + longLine);
        destination->setPlainText(QStringLiteral("old"));
        QTest::mouseClick(clean, Qt::LeftButton);
        QCOMPARE(shown.fakes.messageBoxes.shown,
                 std::vector<TErrorMessage>(
                     {{QStringLiteral("Rozi Dozoziv"), QStringLiteral("Line too long."), false}}));
        // After a failure, neither the old text nor a part of the new list stays.
        QVERIFY(destination->isEmpty());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // The failure arises inside the click, which must still end properly, or the button would
        // be left looking pressed.
        QVERIFY(!clean->isDown());

        // A failed run must not get in the way of the next one: the same button works again and no
        // second box appears.
        source->setPlainText(QStringLiteral("b.com"));
        QTest::mouseClick(clean, Qt::LeftButton);
        QCOMPARE(destination->toPlainText(), QStringLiteral("b.com\n"));
        QCOMPARE(shown.fakes.messageBoxes.shown.size(), std::size_t{1});
    }

    void nameCountWords_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qsizetype>("names");
        QTest::addColumn<QString>("words");
        QTest::newRow("none") << "en_US" << qsizetype{0} << "No names";
        QTest::newRow("one") << "en_US" << qsizetype{1} << "1 name";
        QTest::newRow("two") << "en_US" << qsizetype{2} << "2 names";
        QTest::newRow("thousands") << "en_US" << qsizetype{56305} << "56,305 names";
        // This count does not fit into 32 bits, so the row fails if the number is narrowed on its
        // way to the text.
        QTest::newRow("millions") << "en_US" << qsizetype{4294967296} << "4,294,967,296 names";
        QTest::newRow("German digits") << "de_DE" << qsizetype{56305} << "56.305 names";
        QTest::newRow("French digits") << "fr_FR" << qsizetype{1000} << "1\u202f000 names";
    }
    void nameCountWords() {
        QFETCH(QString, locale);
        QFETCH(qsizetype, names);
        QFETCH(QString, words);
        const TDefaultLocale scope{QLocale(locale)};
        QCOMPARE(NameCountText(names), words);
    }

    // The count sits in the footer's free left part, tells screen readers, and lasts for as
    // long as the Destination shows the list it counts.
    void cleanShowsHowManyNamesItListed() {
        // The locale is fixed because the texts expected below contain a comma as the group
        // separator.
        const TDefaultLocale scope{QLocale(QStringLiteral("en_US"))};
        TShownWindow shown;
        QVERIFY(shown.show());
        auto* count = shown.find<QLabel>("NameCount");
        QVERIFY(count != nullptr);
        QVERIFY(count->text().isEmpty());

        QString source;
        for (int i = 0; i < 1234; ++i) {
            // Each name stands twice on its line, so 2,468 names read must give a count of 1,234:
            // what counts is the names listed, not the names found.
            source += QStringLiteral("host%1.example, host%1.example\n").arg(i);
        }
        shown.find<TTextArea>("Src")->setPlainText(source);
        shown.find<QPushButton>("BitBtn3")->click();
        QCOMPARE(count->text(), QStringLiteral("1,234 names"));
        QVERIFY(count->isVisible());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(count);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("1,234 names"));
        QVERIFY(!accessible->text(QAccessible::Description).isEmpty());
        const QRect place = shown.place(QStringLiteral("NameCount"), QStringLiteral("Panel2"));
        QVERIFY(place.left() >= 0);
        // The count must end before Panel6 begins, so that it does not run into the footer's right
        // part.
        QVERIFY(place.right() < shown.find("Panel6")->x());
        // The text has to fit with 4 pixels to spare, or the number would be cut off.
        QVERIFY(count->fontMetrics().horizontalAdvance(count->text()) + 4 <= place.width());

        shown.find<QPushButton>("clearBtn1")->click();
        QCOMPARE(count->text(), QStringLiteral("1,234 names")); // Source is not what it counts
        shown.find<TTextArea>("Src")->setPlainText(QStringLiteral("a.example, words"));
        shown.find<QPushButton>("BitBtn3")->click();
        QCOMPARE(count->text(), QStringLiteral("1 name"));
        // Clearing the Destination takes the list away, and the count goes with it.
        shown.find<QPushButton>("clearBtn2")->click();
        QVERIFY(count->text().isEmpty());

        // A list with nothing in it still has a count, "No names", which differs from the empty
        // text that stands for no list at all.
        shown.find<TTextArea>("Src")->setPlainText(QStringLiteral("no names here"));
        shown.find<QPushButton>("BitBtn3")->click();
        QCOMPARE(count->text(), QStringLiteral("No names"));
        shown.find<QPushButton>("clearBtn1")->click();
        shown.find<QPushButton>("BitBtn3")->click(); // the empty-Source box
        QCOMPARE(shown.fakes.messageBoxes.shown.size(), std::size_t{1});
        QCOMPARE(count->text(), QStringLiteral("No names")); // the list is still there
    }

    // The count stands for the Destination's list: whatever changes the Destination takes it
    // away, and undo that brings the list back brings it back.
    void countAgreesWithTheDestination_data() {
        // These numbers select the case of the switch in the test, where Open is the default
        // branch. A new kind of change needs a row here and a case there.
        QTest::addColumn<int>("change");
        QTest::newRow("typing") << 0;
        QTest::newRow("Paste") << 1;
        QTest::newRow("Clear") << 2;
        QTest::newRow("Open") << 3;
    }
    void countAgreesWithTheDestination() {
        QFETCH(int, change);
        TShownWindow shown;
        QVERIFY(shown.show());
        auto* count = shown.find<QLabel>("NameCount");
        TTextArea* destination = shown.area("Dest");
        shown.area("Src")->setPlainText(QStringLiteral("a.example b.example"));
        shown.window->BitBtn3Click();
        QCOMPARE(count->text(), QStringLiteral("2 names"));
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("opened.example");
        // Closed so that the window can open the file by name. QTemporaryFile keeps it on the disk
        // until the object is destroyed at the end of the test.
        file.close();
        switch (change) {
        case 0:
            destination->setFocus();
            // A single character, so that the one undo below is enough to take it back.
            QTest::keyClicks(destination, QStringLiteral("x"));
            break;
        case 1:
            QApplication::clipboard()->setText(QStringLiteral("pasted"));
            shown.window->BitBtn6Click();
            break;
        case 2:
            shown.window->clearBtn2Click();
            break;
        default:
            shown.window->openFiles(*destination, {file.fileName()});
        }
        QVERIFY(count->text().isEmpty());
        // For each kind of change, one undo must bring back the whole list, and the count with it.
        // An edit made in several undo steps would fail here.
        destination->undo();
        QCOMPARE(destination->toPlainText(), QStringLiteral("a.example\nb.example\n"));
        QCOMPARE(count->text(), QStringLiteral("2 names"));
    }

    // A large edit forgets the history: undo can no longer reach the list, so nothing it
    // reaches brings the count back.
    void countStaysAwayOnceTheListIsOutOfReach() {
        TShownWindow shown;
        TTextArea* destination = shown.area("Dest");
        shown.area("Src")->setPlainText(QStringLiteral("a.example b.example"));
        shown.window->BitBtn3Click();
        // A small edit that undo could take back. It takes the list out of view, and with it the
        // count, before the large one follows.
        destination->pasteText(QStringLiteral("x"));
        destination->pasteText(QString(static_cast<qsizetype>(TTextArea::LargeEditBytes), u'y'));
        destination->undo();
        // The "x" is still there after the undo, which proves that undo did not get past it to the
        // list. The count must then stay empty.
        QVERIFY(destination->toPlainText().contains(u'x'));
        QVERIFY(shown.find<QLabel>("NameCount")->text().isEmpty());
    }

    // Enter in a text area breaks the line (see above); Ctrl+Enter cleans from anywhere.
    void ctrlEnterCleansFromAnywhere_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Qt has two keys here: Key_Return on the main keyboard and Key_Enter on the keypad, which
        // also reports the keypad modifier. Each has to clean, so both have rows.
        const int ctrl = Qt::ControlModifier;
        const int keypad = Qt::ControlModifier | Qt::KeypadModifier;
        QTest::newRow("Ctrl+Return in Source") << "Src" << int(Qt::Key_Return) << ctrl;
        QTest::newRow("Ctrl+Enter in Source") << "Src" << int(Qt::Key_Enter) << keypad;
        QTest::newRow("Ctrl+Return in Destination") << "Dest" << int(Qt::Key_Return) << ctrl;
        QTest::newRow("Ctrl+Return on Exit") << "BitBtn4" << int(Qt::Key_Return) << ctrl;
        QTest::newRow("Ctrl+Enter on Copy") << "BitBtn5" << int(Qt::Key_Enter) << keypad;
    }
    void ctrlEnterCleansFromAnywhere() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TShownWindow shown;
        QVERIFY(shown.show());
        shown.find<TTextArea>("Src")->setPlainText(QStringLiteral("b.example a.example"));
        shown.find<TTextArea>("Dest")->setPlainText(QStringLiteral("old"));
        QWidget* focused = shown.control(focus);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The Source is out of alphabetical order, so this also shows that the names are listed as
        // they come and not sorted.
        QCOMPARE(shown.find<TTextArea>("Dest")->toPlainText(),
                 QStringLiteral("b.example\na.example\n"));
        QCOMPARE(shown.find<TTextArea>("Src")->toPlainText(),
                 QStringLiteral("b.example a.example"));
        // With the focus on Exit, the key must clean and not press that button, which would close
        // the window.
        QVERIFY(shown.window->isVisible());
        // Cleaning by key leaves the focus where it was, so the user can go on typing.
        QCOMPARE(QApplication::focusWidget(), focused);
        QVERIFY(shown.fakes.messageBoxes.shown.empty());
    }

    // While the Source pane is closed, none of its controls takes the focus.
    void closedPaneLeavesTheTabCycle() {
        TShownWindow shown;
        QVERIFY(shown.show());
        // The focus starts inside the pane that is about to close, so the window has to move it
        // elsewhere and not leave it on a control that nobody can see.
        shown.find<TTextArea>("Src")->setFocus();
        dragSplitter(shown.find<TSplitter>("Splitter1"), -240);
        QTRY_COMPARE(shown.find("Panel3")->width(), 0);
        QTRY_COMPARE(shown.find("Splitter1")->x(), 0);
        QVERIFY(!shown.find("Panel3")->isAncestorOf(QApplication::focusWidget()));
        // Sent to whichever control has the focus now. The check below makes sure that no typing
        // ends up unseen in the closed Source.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        QVERIFY(shown.find<TTextArea>("Src")->toPlainText().isEmpty());

        shown.find("BitBtn3")->setFocus();
        // TabCycle without the Source's text area and its three buttons.
        const QStringList withoutSource = {
            QStringLiteral("BitBtn3"),
            QStringLiteral("BitBtn4"),
            QStringLiteral("Dest"),
            QStringLiteral("BitBtn5"),
            QStringLiteral("BitBtn6"),
            QStringLiteral("clearBtn2"),
#if TEXTCLEAN_WEB_NAMES
            QStringLiteral("CheckBox1"),
#endif
            QStringLiteral("BitBtn3")
        };
        QCOMPARE(focusCycle(true), withoutSource);
        // The first walk ended where it began, on the Clean button, so this one can start from
        // there without setting the focus again.
        QCOMPARE(focusCycle(false), withoutSource);

        dragSplitter(shown.find<TSplitter>("Splitter1"), 150);
        QTRY_COMPARE(shown.find("Panel3")->width(), 150);
        // Opening the pane puts its controls back into the cycle at their old places.
        QCOMPARE(focusCycle(true), TabCycle);
    }

    void exitClosesTheWindow_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("click") << 0;
        QTest::newRow("Alt+X") << 1;
    }
    void exitClosesTheWindow() {
        QFETCH(int, how);
        TShownWindow shown;
        QVERIFY(shown.show());
        if (how == 0) {
            QTest::mouseClick(shown.button("BitBtn4"), Qt::LeftButton);
        } else {
            // Sent to the native window and not to a widget, so that the key takes the way of a
            // real one and Qt can match it with the button's access key.
            QTest::keyClick(shown.window->windowHandle(), Qt::Key_X, Qt::AltModifier);
        }
        QTRY_VERIFY(!shown.window->isVisible()); // an access key animates the click first
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots. The generated
// moc code is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
