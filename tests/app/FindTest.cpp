/*
 * Tests finding and saving at two levels: the matcher alone, on UTF-8 bytes, and the find bar and
 * Ctrl+S in a whole window built on fake services. The matcher tests take a table of texts,
 * needles and byte offsets, and compare a forward walk, a backward walk and the count with it. The
 * window tests send keys to a control and then read the bar's count, the selection or the saved
 * file. They wait for the window to become active before anything else, because focus depends on
 * that.
 */
#include "Controls.h"
#include "FakeServices.h"
#include "FindBar.h"
#include "MainForm.h"
#include "TextArea.h"
#include "TextFinder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

using textclean::TFindBar;
using textclean::TTextArea;
using textclean::TTextCleanBox;
using textclean::TTextFinder;
using textclean::testing::control;
using textclean::testing::TFakeServices;

namespace {

// Every match's start, one after another.
std::vector<std::size_t> startsOf(const std::string& text, const std::string& needle,
                                  bool matchCase) {
    // Each search resumes at the end the previous one reported, not one byte further on, so
    // overlapping matches are left out: "aa" in "aaaa" gives 0 and 2, not 1. The end must lie past
    // the start for the loop to finish.
    const TTextFinder finder(needle, matchCase);
    std::vector<std::size_t> starts;
    std::size_t end = 0;
    for (std::size_t at = finder.next(text, 0, &end); at != TTextFinder::NotFound;
         at = finder.next(text, end, &end)) {
        starts.push_back(at);
    }
    return starts;
}

// The fakes are declared before the window because it is built from their services. Members are
// destroyed in reverse order, so the window also goes before the services it was given.
struct TWindow {
    TFakeServices fakes;
    std::unique_ptr<TTextCleanBox> window = std::make_unique<TTextCleanBox>(fakes.services());

    TTextArea& area(const char* name) const { return *control<TTextArea>(*window, name); }
    TFindBar& bar(const char* name) const { return *control<TFindBar>(*window, name); }
    bool show() const {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
};

} // namespace

class FindTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // A QSettings made without arguments finds its store by these two names, so both are set
        // before the clear. Names of the test's own keep that clear away from other programs'
        // settings.
        QCoreApplication::setOrganizationName(QStringLiteral("RoziDozozivTests"));
        QCoreApplication::setApplicationName(QStringLiteral("FindTest"));
        QSettings().clear();
    }
    void cleanupTestCase() { QSettings().clear(); }

    // Without regard to case, characters match by their case folding, whatever their length
    // in UTF-8; a match starts on a character, never inside one.
    void finderMatchesByCaseFolding_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("needle");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QList<int>>("starts");
        QTest::newRow("ASCII, any case") << QByteArray("Example example EXAMPLE")
                                         << QByteArray("example") << false << QList<int>{0, 8, 16};
        QTest::newRow("ASCII, case") << QByteArray("Example example EXAMPLE")
                                     << QByteArray("example") << true << QList<int>{8};
        // The literals are split because a hex escape takes in every hex digit after it, and the c
        // of "cole" is one. The first letter takes two bytes, so the second word starts at 2 + 4 +
        // 1 = 7.
        QTest::newRow("accents") << QByteArray("\xc3\x89"
                                               "cole \xc3\xa9"
                                               "cole")
                                 << QByteArray("\xc3\xa9"
                                               "cole")
                                 << false << QList<int>{0, 7};
        // The Kelvin sign takes three bytes but folds to the one-byte k, so a match can be longer
        // than the needle. That is why startsOf goes on from the reported end and not from the
        // start plus the needle's length. The second match is at 3 + 1 + 1 = 5.
        QTest::newRow("Kelvin sign is k") << QByteArray("\xe2\x84\xaa"
                                                        "m km")
                                          << QByteArray("km") << false << QList<int>{0, 5};
        QTest::newRow("Greek") << QByteArray("\xce\xa3\xce\x9f\xce\xa6 \xcf\x83\xce\xbf\xcf\x86")
                               << QByteArray("\xcf\x83\xce\xbf\xcf\x86") << false
                               << QList<int>{0, 7};
        // Offsets count bytes, not characters: one letter, a four-byte emoji, a letter and a space
        // put the second emoji at 7.
        QTest::newRow("emoji") << QByteArray("a\xf0\x9f\x98\x80z \xf0\x9f\x98\x80")
                               << QByteArray("\xf0\x9f\x98\x80") << false << QList<int>{1, 7};
        QTest::newRow("no overlap")
            << QByteArray("aaaa") << QByteArray("aa") << false << QList<int>{0, 2};
        QTest::newRow("at the very end")
            << QByteArray("ab") << QByteArray("b") << false << QList<int>{1};
        QTest::newRow("longer than the text")
            << QByteArray("ab") << QByteArray("abc") << false << QList<int>{};
        // An empty needle matches nowhere, rather than at every position, which also lets the
        // walks in both directions end.
        QTest::newRow("nothing to find")
            << QByteArray("ab") << QByteArray() << false << QList<int>{};
    }
    void finderMatchesByCaseFolding() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, needle);
        QFETCH(bool, matchCase);
        QFETCH(QList<int>, starts);
        const std::vector<std::size_t> found =
            startsOf(text.toStdString(), needle.toStdString(), matchCase);
        QCOMPARE(QList<int>(found.begin(), found.end()), starts);
        // Backwards finds the same matches in reverse, as long as they do not overlap.
        const TTextFinder finder(needle.toStdString(), matchCase);
        const std::string bytes = text.toStdString();
        QList<int> backwards;
        // The start of each match is the limit for the next search back. Prepending puts the
        // starts in ascending order again for the comparison.
        for (std::size_t at = finder.previous(bytes, bytes.size()); at != TTextFinder::NotFound;
             at = finder.previous(bytes, at)) {
            backwards.prepend(static_cast<int>(at));
        }
        // "aa" fits into "aaaa" at 0, 1 and 2, so for this row only the forward walk and the count
        // are compared.
        if (needle != "aa") {
            QCOMPARE(backwards, starts);
        }
        QCOMPARE(finder.count(bytes), static_cast<std::size_t>(starts.size()));
    }

    // Ctrl+F opens the bar of the area that has the focus; typing finds and counts, Enter and
    // F3 go to the next match and round, Shift goes back, Escape closes and gives the area
    // the focus back.
    void barFindsInTheAreaWithTheFocus() {
        TWindow w;
        QVERIFY(w.show());
        TTextArea& dest = w.area("Dest");
        dest.setPlainText(QStringLiteral("one.example\nTwo.Example\nthree.example\n"));
        w.area("Src").setPlainText(QStringLiteral("example"));
        dest.setFocus();
        QTest::keyClick(&dest, Qt::Key_F, Qt::ControlModifier);
        TFindBar& bar = w.bar("DestFind");
        QVERIFY(bar.isVisible());
        QVERIFY(!w.bar("SrcFind").isVisible());
        auto* field = control<QLineEdit>(bar, "FindText");
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, QStringLiteral("exAMPLE"));
        QCOMPARE(bar.countText(), QStringLiteral("1 of 3"));
        QCOMPARE(dest.selectedText(), QStringLiteral("example"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(bar.countText(), QStringLiteral("2 of 3"));
        QCOMPARE(dest.selectedText(), QStringLiteral("Example"));
        QTest::keyClick(field, Qt::Key_F3);
        QTest::keyClick(field, Qt::Key_F3);
        QCOMPARE(bar.countText(), QStringLiteral("1 of 3")); // round
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(bar.countText(), QStringLiteral("3 of 3")); // round backwards
        control<QWidget>(bar, "FindCase")->setFocus();
        // The click makes case count. No line spells the word "exAMPLE", so three matches become
        // none.
        QTest::mouseClick(control<QWidget>(bar, "FindCase"), Qt::LeftButton);
        QCOMPARE(bar.countText(), QStringLiteral("No matches"));
        // Case still counts, so "Two.Example" drops out and two matches are left. The result is 2
        // of 2, not 1 of 2: the search picks up at the third line, where the step backwards had
        // left it.
        field->setText(QString());
        QTest::keyClicks(field, QStringLiteral("example"));
        QCOMPARE(bar.countText(), QStringLiteral("2 of 2"));
        QCOMPARE(dest.selectedText(), QStringLiteral("example"));
        QTest::keyClicks(field, QStringLiteral("zzz"));
        QCOMPARE(bar.countText(), QStringLiteral("No matches"));
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!bar.isVisible());
        QCOMPARE(QApplication::focusWidget(), &dest);
        QCOMPARE(dest.toPlainText(), QStringLiteral("one.example\nTwo.Example\nthree.example\n"));
    }

    // Ctrl+S saves the area that has the focus, the Destination when neither has it.
    void saveKeySavesTheAreaWithTheFocus() {
        QTemporaryDir dir;
        TWindow w;
        QVERIFY(w.show());
        w.area("Src").setPlainText(QStringLiteral("source"));
        w.area("Dest").setPlainText(QStringLiteral("destination"));
        // Returns what Ctrl+S wrote with the focus on the given control, or an empty string if the
        // file cannot be opened, which matches none of the expected texts. The path is named after
        // the control, so a file from an earlier call cannot pass for a later save.
        const auto saved = [&](QWidget& focus) {
            const QString path = dir.filePath(focus.objectName() + QStringLiteral(".txt"));
            w.fakes.fileDialogs.toSave = path;
            focus.setFocus();
            QTest::keyClick(&focus, Qt::Key_S, Qt::ControlModifier);
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        QCOMPARE(saved(w.area("Src")), QStringLiteral("source"));
        QCOMPARE(saved(w.area("Dest")), QStringLiteral("destination"));
        // A button has the focus here, so neither area does.
        QCOMPARE(saved(*control<QWidget>(*w.window, "BitBtn4")), QStringLiteral("destination"));
    }
};

QTEST_MAIN(FindTest)
#include "FindTest.moc"
