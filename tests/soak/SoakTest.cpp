// Thousands of random user actions on the real main window, offscreen, with the invariants
// checked after every one. Seeded and bounded: SOAK_SEED (a number, or "random") and
// SOAK_ACTIONS override the defaults; the seed is printed so any failure can be replayed.

#include "Caret.h"
#include "Controls.h"
#include "FakeServices.h"
#include "LinkLabel.h"
#include "MainForm.h"
#include "QtServices.h"
#include "TextArea.h"
#include "TextAreaLines.h"

#include <AppConfig.h>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest>
#include <array>
#include <cstdint>
#include <domain_extraction/Clean.h>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using textclean::NameCountText;
using textclean::TErrorMessage;
using textclean::TTextArea;
using textclean::TTextCleanBox;
using textclean::testing::control;

namespace {

using textclean::MaxLineLength;
// SOAK_SEED and SOAK_ACTIONS replace these two values for one run. The action count also decides
// where the big paste falls, so a seed repeats a run only together with the same count.
constexpr int DefaultActions = 3000;
constexpr std::uint64_t DefaultSeed = 20261215;
/// An area grown past this many bytes is cleared, to keep every check cheap.
constexpr int AreaLimit = 200000;

/// The Qt clipboard, failing on demand as a clipboard held open by another program does.
class TFlakyClipboard final : public textclean::TClipboardWriter {
public:
    // The flag is lowered before the throw, so one request to fail spoils exactly one write. A
    // failing call never reaches the real clipboard, which lets copy() demand that its content
    // stayed the same.
    void setText(std::u16string_view text) override {
        if (failNext) {
            failNext = false;
            throw std::runtime_error("Cannot open clipboard");
        }
        real_.setText(text);
    }

    bool failNext = false;

private:
    textclean::TQtClipboard real_;
};

/// A small random source whose results do not depend on the standard library's distributions.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed)
        : engine_(seed) {}

    // n must be above zero, since it is the divisor. Both overloads take exactly one number from
    // the engine, so the count of calls, not their arguments, decides what later calls see.
    std::uint64_t below(std::uint64_t n) { return engine_() % n; }
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
    // below(100) gives 0 to 99, so chance(30) holds for the 30 values 0 to 29. A draw is used up
    // whatever the percentage.
    bool chance(int percent) { return below(100) < percent; }
    // Returns a reference into the array, not a copy, so the array must outlive its use. The
    // callers here pass static tables.
    template <class T, std::size_t N> const T& pick(const std::array<T, N>& items) {
        return items[below(N)];
    }

private:
    std::mt19937_64 engine_;
};

// The QByteArray constructor copies the bytes, so a result taken before an action keeps the old
// content while the action edits the area.
QByteArray bytesOf(const TTextArea& area) {
    const std::string_view text = area.utf8();
    return {text.data(), static_cast<qsizetype>(text.size())};
}

/// The lines of a text: each ends at LF, CR LF or CR, and a final empty one does not count.
QStringList linesOf(const QString& text) {
    // For example "a\r\n\nb\r" gives "a", "" and "b": the CR LF counts once, the lone LF after it
    // ends an empty line, and nothing follows the last CR.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(text.mid(start, i - start));
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    // Only text after the last line end adds a line here. An empty text therefore gives an empty
    // list, which clean() takes as the sign of an empty Source, while a text of one "\n" gives one
    // empty line.
    if (start < text.size()) {
        lines.append(text.mid(start));
    }
    return lines;
}

QString unitsToQString(std::u16string_view units) {
    return QStringView(units.data(), static_cast<qsizetype>(units.size())).toString();
}

/// The UTF-8 bytes an area holds of a text: every character as it is, line ends included,
/// and a lone surrogate as U+FFFD, which UTF-8 can hold.
QByteArray asHeld(const QString& text) {
    QString held = text;
    // A proper pair is stepped over as a whole first, so a surrogate that reaches the second test
    // stands alone. With D800 D83D DE00 the first unit has no low half after it and becomes
    // U+FFFD, then the other two are kept as a pair: three bytes and four in UTF-8.
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (held[i].isHighSurrogate() && i + 1 < held.size() && held[i + 1].isLowSurrogate()) {
            ++i;
        } else if (held[i].isSurrogate()) {
            held[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return held.toUtf8();
}

/// The text with bytes [from, to) replaced by `by`, as an edit of the selection does.
QByteArray replaced(QByteArray text, long from, long to, const QByteArray& by) {
    // The text comes in by value, so the caller's copy stays as it was. The offsets count bytes:
    // "abcd" with 1, 3 and "X" gives "aXd", and equal offsets make a plain insertion.
    return text.replace(from, to - from, by);
}

// What an area holds at one moment. Scintilla gives the selection as byte positions in the
// document, with the start never after the end wherever the caret is, so both can go straight to
// replaced() along with the bytes.
struct TAreaState {
    QByteArray bytes;
    long selectionStart = 0;
    long selectionEnd = 0;

    static TAreaState of(const TTextArea& area) {
        return {bytesOf(area), area.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
                area.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)};
    }
};

// Keeps "no text on the clipboard" apart from "an empty text": the first is false with an empty
// string, the second true with an empty string. Copy and Paste are judged by comparing or reading
// such snapshots.
struct TClipboardState {
    bool hasText = false;
    QString text;

    static TClipboardState now() {
        // The mime data belongs to the clipboard and may go away at its next change, so the text
        // is taken out at once and the pointer is not kept.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data == nullptr || !data->hasText()) {
            return {};
        }
        return {true, data->text()};
    }
    // The defaulted comparison covers both fields and also supplies the != that copy() uses.
    friend bool operator==(const TClipboardState&, const TClipboardState&) = default;
};

// One slot runs the whole test, so what an action leaves behind is the start of the next. The
// pointers below own nothing: randomActions() sets them to its own local objects, and the helpers
// may be called only while it runs.
class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void randomActions();

private:
    enum class Area { Source, Destination };

    // Finds the widget by its object name on each call. A renamed widget in the form has to be
    // renamed here too.
    TTextArea& area(Area which) const {
        return which == Area::Source ? *control<TTextArea>(*window_, "Src")
                                     : *control<TTextArea>(*window_, "Dest");
    }
    TTextArea& other(Area which) const {
        return which == Area::Source ? *control<TTextArea>(*window_, "Dest")
                                     : *control<TTextArea>(*window_, "Src");
    }
    // The Source goes with BitBtn2, BitBtn1 and clearBtn1, the Destination with BitBtn5, BitBtn6
    // and clearBtn2. The numbers do not follow the areas, so each pairing is spelled out. BitBtn3
    // and BitBtn4, which belong to neither area, are clicked in clean() and exitAndReopen().
    QPushButton* copyButton(Area which) const {
        return which == Area::Source ? control<QPushButton>(*window_, "BitBtn2")
                                     : control<QPushButton>(*window_, "BitBtn5");
    }
    QPushButton* pasteButton(Area which) const {
        return which == Area::Source ? control<QPushButton>(*window_, "BitBtn1")
                                     : control<QPushButton>(*window_, "BitBtn6");
    }
    QPushButton* clearButton(Area which) const {
        return which == Area::Source ? control<QPushButton>(*window_, "clearBtn1")
                                     : control<QPushButton>(*window_, "clearBtn2");
    }
    Area anyArea() { return random_->chance(70) ? Area::Source : Area::Destination; }

    QString randomText(int maxPieces);
    QString longLine(qsizetype length);
    void putOnClipboard();

    // The actions; each returns an empty string when every invariant holds, else what broke.
    QString clean();
    QString copy(Area which, bool failing);
    QString paste(Area which, bool byKey);
    QString clear(Area which);
    QString type(Area which);
    QString pressKey(Area which);
    QString moveCaret(Area which);
    QString followLink();
    QString exitAndReopen();
    QString bigPaste();

    // The count must be read before the action, because the list of boxes grows over the whole run
    // and is not emptied between steps.
    QString expectNoBox(std::size_t boxesBefore, const char* action) const;
    QString checkNameCount() const;

    TRandom* random_ = nullptr;
    TTextCleanBox* window_ = nullptr;
    TFlakyClipboard* clipboard_ = nullptr;
    textclean::testing::TFakeLinkOpener* linkOpener_ = nullptr;
    textclean::testing::TFakeMessageBoxes* boxes_ = nullptr;
    /// How the Cleans ended: names, no names, empty Source, a line too long.
    std::array<int, 4> cleanOutcomes_{};

    /// The last Clean's list, as the Destination showed it, while no failure undid it.
    struct TListed {
        QString text;
        qsizetype names = 0;
    };
    // Set by a Clean that got through, even one that found no names, so a list of zero names
    // differs from no list at all. A line too long resets it. A Clean of an empty Source leaves it
    // alone, since the Destination must then keep what it showed.
    std::optional<TListed> listed_;
};

// Joins 1 to maxPieces pieces, so maxPieces must be at least 1. The result can still be empty,
// when the single piece adds nothing and no separator follows it.
QString SoakTest::randomText(int maxPieces) {
    // A mix of tokens that pass, tokens that pass once trimmed and tokens that fail. By the
    // reference's rules "end." is kept as "end", "." shrinks to nothing and is rejected, ".."
    // fails for its two dots in a row, and example.com and Example.COM are two different names.
    static const std::array<QString, 24> names = {QStringLiteral("example.com"),
                                                  QStringLiteral("Example.COM"),
                                                  QStringLiteral("a.example"),
                                                  QStringLiteral("x-1.test"),
                                                  QStringLiteral("192.168.0.1"),
                                                  QStringLiteral(".lead.example"),
                                                  QStringLiteral("end."),
                                                  QStringLiteral("trail.example."),
                                                  QStringLiteral("a..b.example"),
                                                  QStringLiteral("café.example"),
                                                  QStringLiteral("(p.example)"),
                                                  QStringLiteral("me@mail.example"),
                                                  QStringLiteral("readme.md"),
                                                  QStringLiteral("."),
                                                  QStringLiteral(".."),
                                                  QStringLiteral("https://w.example/x"),
                                                  QStringLiteral("word"),
                                                  QStringLiteral("under_score.example"),
                                                  QStringLiteral("n.example"),
                                                  QStringLiteral("N.EXAMPLE"),
                                                  QStringLiteral("\"q.example\""),
                                                  QStringLiteral("x.y.z.example"),
                                                  QStringLiteral("日本.example"),
                                                  QStringLiteral("sub.n.example")};
    // Not all of these part two names. By the reference's rules only units up to U+0020, the comma
    // and the semicolon do; U+00A0, U+2028 and U+0085 stay inside the token, so the names on both
    // sides join into one that is rejected. linesOf() does not end a line at them either.
    static const std::array<QString, 14> separators = {
        QStringLiteral(" "),    QStringLiteral(","),    QStringLiteral(";"),
        QStringLiteral("\t"),   QString(QChar(u'\0')),  QStringLiteral("  "),
        QStringLiteral(", "),   QString(QChar(0x0B)),   QString(QChar(0x1F)),
        QString(QChar(0x00A0)), QString(QChar(0x2028)), QString(QChar(0x0085)),
        QStringLiteral("\r\n"), QStringLiteral("\n")};
    // Pieces that strain line splitting and UTF-8. A "\r" here followed by the separator "\n"
    // forms a single CR LF, while "\n\r" followed by a letter is two line ends with an empty line
    // between.
    static const std::array<QString, 12> oddities = {QString(QChar(0xD800)),
                                                     QString(QChar(0xDC00)),
                                                     QStringLiteral("😀"),
                                                     QString(QChar(0xFEFF)),
                                                     QString(QChar(0xFFFC)),
                                                     QString(QChar(0x2029)),
                                                     QString(QChar(0xFDD0)),
                                                     QStringLiteral("\r"),
                                                     QStringLiteral("\n\r"),
                                                     QStringLiteral("\r\n\r\n"),
                                                     QString(QChar(0x00A0)) +
                                                         QStringLiteral("nbsp.example"),
                                                     QStringLiteral("ünïcödé")};

    QString text;
    const int pieces = 1 + random_->below(maxPieces);
    for (int i = 0; i < pieces; ++i) {
        // Of ten kinds, 0 to 4 take a listed name, 5 a numbered one and 6 an oddity. Kinds 7 to 9
        // add nothing, so that separators pile up next to each other and give empty tokens.
        const int kind = random_->below(10);
        if (kind < 5) {
            text += random_->pick(names);
        } else if (kind < 6) {
            // Just 50 different numbers, so longer texts repeat names and the removal of
            // duplicates has work to do.
            text += QStringLiteral("h%1.example").arg(random_->below(50));
        } else if (kind < 7) {
            text += random_->pick(oddities);
        }
        // Now and then the text ends on its last piece, a lone surrogate among them.
        if (i + 1 < pieces || random_->chance(80)) {
            text += random_->pick(separators);
        }
    }
    return text;
}

/// One line of exactly `length` units: names separated by commas only.
QString SoakTest::longLine(qsizetype length) {
    QString line;
    line.reserve(length);
    // Whole names are added until the length is reached or passed, then the surplus is cut, so the
    // last name may be incomplete. The commas split names but never lines, which keeps all of it
    // one line.
    while (line.size() < length) {
        line += QStringLiteral("L%1.example,").arg(random_->below(5000));
    }
    line.truncate(length);
    return line;
}

void SoakTest::putOnClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Kinds 0 to 4 have one chance in twenty each and the remaining fifteen give ordinary text.
    // paste() does not need to know which was chosen: it asks the clipboard itself what it holds.
    const int kind = random_->below(20);
    if (kind == 0) {
        // setMimeData() takes over the object, so it is not deleted here, nor are the two below.
        clipboard->setMimeData(new QMimeData); // no formats at all
    } else if (kind == 1) {
        auto* image = new QMimeData;
        image->setImageData(QImage(4, 4, QImage::Format_RGB32));
        clipboard->setMimeData(image);
    } else if (kind == 2) {
        auto* html = new QMimeData;
        html->setHtml(QStringLiteral("<b>html.example</b>"));
        clipboard->setMimeData(html);
    } else if (kind == 3) {
        clipboard->setText(QString());
    } else if (kind == 4) {
        // Half the time exactly at the limit, which clean() still accepts, else 1 to 5000 units
        // above it. The random text in front joins the same line unless it ends in a line break,
        // so the exact length can be tipped over the limit too.
        const qsizetype length =
            random_->chance(50) ? MaxLineLength : MaxLineLength + 1 + random_->below(5000);
        clipboard->setText(randomText(3) + longLine(length) + QStringLiteral("\r\n") +
                           randomText(3));
    } else {
        clipboard->setText(randomText(30));
    }
}

QString SoakTest::expectNoBox(std::size_t boxesBefore, const char* action) const {
    if (boxes_->shown.size() == boxesBefore) {
        return {};
    }
    // Only the newest box is quoted. The three values go into one arg() call, so a percent sign in
    // a caption or text is not taken for a placeholder.
    const TErrorMessage& box = boxes_->shown.back();
    return QStringLiteral("%1 showed a box: %2 / %3")
        .arg(QLatin1String(action), box.caption, box.text);
}

QString SoakTest::clean() {
    // The areas are live references, while the "before" values are copies. What Clean should do is
    // worked out from the copied Source, in this order: no lines, a line too long, a normal
    // result. The normal list comes from calling the core directly, so this checks that the window
    // feeds the core and shows its answer rightly, not the core's own rules.
    const TTextArea& source = *control<TTextArea>(*window_, "Src");
    const TTextArea& destination = *control<TTextArea>(*window_, "Dest");
    const QByteArray sourceBefore = bytesOf(source);
    const QByteArray destinationBefore = bytesOf(destination);
    const std::size_t boxes = boxes_->shown.size();
    QTest::mouseClick(control<QPushButton>(*window_, "BitBtn3"), Qt::LeftButton);

    if (bytesOf(source) != sourceBefore) {
        return QStringLiteral("Clean changed the Source");
    }
    // Decoded to UTF-16 because the line limit counts units, not bytes: "é" is one unit though it
    // takes two bytes, and an emoji is two units though it takes four.
    const QStringList lines = linesOf(QString::fromUtf8(sourceBefore));
    if (lines.isEmpty()) {
        const TErrorMessage expected{QStringLiteral("Error"),
                                     QStringLiteral("Please enter some text first!"), true};
        if (boxes_->shown.size() != boxes + 1 || boxes_->shown.back() != expected) {
            return QStringLiteral("Clean of an empty Source did not show the Error box");
        }
        if (bytesOf(destination) != destinationBefore) {
            return QStringLiteral("Clean of an empty Source changed the Destination");
        }
        ++cleanOutcomes_[2];
        return {};
    }
    for (const QString& line : lines) {
        if (line.size() > MaxLineLength) {
            // A failed Clean must leave an empty Destination, so there is no list to count any
            // more. Without this reset checkNameCount() could hold the window to the list of an
            // earlier Clean.
            listed_.reset();
            const TErrorMessage expected{QStringLiteral("Rozi Dozoziv"),
                                         QStringLiteral("Line too long.")};
            if (boxes_->shown.size() != boxes + 1 || boxes_->shown.back() != expected) {
                return QStringLiteral(
                           "Clean of a line of %1 units did not fail with \"Line too long.\"")
                    .arg(line.size());
            }
            if (!destination.isEmpty()) {
                return QStringLiteral("after \"Line too long\" the Destination is not empty");
            }
            ++cleanOutcomes_[3];
            return {};
        }
    }
    if (QString broke = expectNoBox(boxes, "Clean"); !broke.isEmpty()) {
        return broke;
    }
    std::vector<std::u16string> units;
    units.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString& line : lines) {
        units.push_back(line.toStdU16String());
    }
    const QString lineEnd =
        QString::fromUtf8(textclean::PlatformLineEnd.data(),
                          static_cast<qsizetype>(textclean::PlatformLineEnd.size()));
    QStringList expected;
    QString expectedText;
    // Every name is followed by the line end, the last one included. With LF as the line end, two
    // names give "a.example\nx-1.test\n", and no names give an empty text.
    for (const std::u16string& name : domain_extraction::CleanDomains(units)) {
        expected.append(unitsToQString(name));
        expectedText += expected.back() + lineEnd;
    }
    ++cleanOutcomes_[expected.isEmpty() ? 1 : 0];
    // Recorded from what the core gives, not from what the area shows, so the later count checks
    // do not lean on the widget under test.
    listed_ = TListed{expectedText, expected.size()};
    const QString gotText = destination.toPlainText();
    if (gotText != expectedText) {
        const QStringList got = linesOf(gotText);
        return QStringLiteral("the Destination after Clean holds %1 lines, the core gives %2 "
                              "names; first difference: '%3'")
            .arg(got.size())
            .arg(expected.size())
            .arg([&] {
                // Looks through the part both lists have and returns the first pair that differs;
                // its inner quotes close and reopen those around %3. When that part agrees, the
                // texts differ in length or in a line end. This text is inserted last, so percent
                // signs in it are not replaced.
                for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i) {
                    if (got[i] != expected[i]) {
                        return got[i] + QStringLiteral("' instead of '") + expected[i];
                    }
                }
                return QStringLiteral("(one list is longer, or a line end differs)");
            }());
    }
    return {};
}

// Run after every action, whichever it was. The count may be shown only while a list exists and
// the Destination is unmodified. If undoing an edit makes the area unmodified again, the list and
// its count must both be back.
QString SoakTest::checkNameCount() const {
    const TTextArea& destination = *control<TTextArea>(*window_, "Dest");
    const QString count = control<QLabel>(*window_, "NameCount")->text();
    if (listed_ && !destination.isModified()) {
        // The text is compared before the count, since a count means something only beside the
        // list it was made from.
        if (destination.toPlainText() != listed_->text) {
            return QStringLiteral("the Destination counts as unmodified but does not show the last "
                                  "Clean's list (%1 names), so the count '%2' disagrees with it")
                .arg(listed_->names)
                .arg(count);
        }
        if (count != NameCountText(listed_->names)) {
            return QStringLiteral("the count says '%1' beside the list of %2 names")
                .arg(count)
                .arg(listed_->names);
        }
        return {};
    }
    if (!count.isEmpty()) {
        return QStringLiteral("the count says '%1' while the Destination shows no list of Clean")
            .arg(count);
    }
    return {};
}

QString SoakTest::copy(Area which, bool failing) {
    const TAreaState before = TAreaState::of(area(which));
    const QByteArray otherBefore = bytesOf(other(which));
    const TClipboardState clipboardBefore = TClipboardState::now();
    const std::size_t boxes = boxes_->shown.size();
    // Armed just before the click and disarmed right after it, so that if the click never reaches
    // the clipboard, the leftover request cannot make some later Copy fail.
    clipboard_->failNext = failing;
    QTest::mouseClick(copyButton(which), Qt::LeftButton);
    clipboard_->failNext = false;

    const TAreaState after = TAreaState::of(area(which));
    if (after.bytes != before.bytes || after.selectionStart != before.selectionStart ||
        after.selectionEnd != before.selectionEnd || bytesOf(other(which)) != otherBefore) {
        return QStringLiteral("Copy changed an area, its selection or its caret");
    }
    // The exception thrown by TFlakyClipboard has no full stop, and the box is expected to show
    // the message with one. The comparison covers caption and text together.
    if (failing) {
        const TErrorMessage expected{QStringLiteral("Rozi Dozoziv"),
                                     QStringLiteral("Cannot open clipboard.")};
        if (boxes_->shown.size() != boxes + 1 || boxes_->shown.back() != expected) {
            return QStringLiteral("a failed Copy did not show \"Cannot open clipboard.\"");
        }
        if (TClipboardState::now() != clipboardBefore) {
            return QStringLiteral("a failed Copy changed the clipboard");
        }
        return {};
    }
    if (QString broke = expectNoBox(boxes, "Copy"); !broke.isEmpty()) {
        return broke;
    }
    // The area's text exactly, its own line ends included.
    const TClipboardState expected{true, QString::fromUtf8(before.bytes)};
    // An empty area is no exception: the clipboard must then report text and that text must be
    // empty.
    if (TClipboardState::now() != expected) {
        return QStringLiteral("Copy put %1 units on the clipboard instead of the area's %2")
            .arg(TClipboardState::now().text.size())
            .arg(expected.text.size());
    }
    return {};
}

QString SoakTest::paste(Area which, bool byKey) {
    // The area and the clipboard are both read before the paste, because the expected result is
    // built from the old bytes, the old selection and the text on offer.
    const TAreaState before = TAreaState::of(area(which));
    const QByteArray otherBefore = bytesOf(other(which));
    const TClipboardState clipboard = TClipboardState::now();
    const std::size_t boxes = boxes_->shown.size();
    if (byKey) {
        QTest::keyClick(&area(which), Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::mouseClick(pasteButton(which), Qt::LeftButton);
    }

    if (QString broke = expectNoBox(boxes, "Paste"); !broke.isEmpty()) {
        return broke;
    }
    if (bytesOf(other(which)) != otherBefore) {
        return QStringLiteral("Paste changed the other area");
    }
    // With no text or an empty one on the clipboard the area must stay as it is, selected text
    // included. Otherwise "abcdef" with selection 2..4 and "X" on the clipboard must become
    // "abXef".
    QByteArray expected = before.bytes;
    if (clipboard.hasText && !clipboard.text.isEmpty()) {
        expected =
            replaced(expected, before.selectionStart, before.selectionEnd, asHeld(clipboard.text));
    }
    if (bytesOf(area(which)) != expected) {
        return QStringLiteral("Paste of %1 units did not replace exactly the selection %2..%3 "
                              "(clipboard %4): %5 bytes instead of %6")
            .arg(clipboard.text.size())
            .arg(before.selectionStart)
            .arg(before.selectionEnd)
            .arg(clipboard.hasText ? QStringLiteral("with text") : QStringLiteral("without text"))
            .arg(bytesOf(area(which)).size())
            .arg(expected.size());
    }
    return {};
}

// listed_ is not touched here, even for the Destination. checkNameCount() then wants an empty
// count for as long as the cleared area reports itself modified.
QString SoakTest::clear(Area which) {
    const QByteArray otherBefore = bytesOf(other(which));
    QTest::mouseClick(clearButton(which), Qt::LeftButton);
    if (!area(which).isEmpty()) {
        return QStringLiteral("Clear left text in its area");
    }
    if (bytesOf(other(which)) != otherBefore) {
        return QStringLiteral("Clear changed the other area");
    }
    return {};
}

QString SoakTest::type(Area which) {
    static const QString letters = QStringLiteral("abcxyz.-,; 0123456789.ABCé日 .,ü");
    const TAreaState before = TAreaState::of(area(which));
    QString typed;
    const int length = 1 + random_->below(12);
    for (int i = 0; i < length; ++i) {
        // Each of these characters fits in one QChar, so an index never lands on half a character.
        const QChar c = letters[random_->below(static_cast<int>(letters.size()))];
        if (c.unicode() < 0x80) {
            QTest::keyClick(&area(which), c.toLatin1());
        } else { // no key code of its own: the key event carries the character as its text
            QTest::sendKeyEvent(QTest::Click, &area(which), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
        typed += c;
    }
    // The first character replaces the selection and the others follow the caret, which comes to
    // the same as one replacement by the whole string: "abc" with selection 1..2 and "x." typed
    // gives "ax.c".
    const QByteArray expected =
        replaced(before.bytes, before.selectionStart, before.selectionEnd, typed.toUtf8());
    if (bytesOf(area(which)) != expected) {
        return QStringLiteral("typing did not put the characters in place of the selection");
    }
    return {};
}

QString SoakTest::pressKey(Area which) {
    struct TKey {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    static const std::array<TKey, 18> keys = {{
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Return, Qt::ShiftModifier},
        {Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier},
        {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Backspace, Qt::NoModifier},
        {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_Left, Qt::ShiftModifier},
        {Qt::Key_Right, Qt::NoModifier},
        {Qt::Key_Up, Qt::NoModifier},
        {Qt::Key_End, Qt::ControlModifier},
        {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Y, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_Home, Qt::ShiftModifier},
    }};
    // Only Enter has its result checked below. The other keys delete, select, undo or move, and so
    // give the next actions starting points that clicks alone would not; after them the general
    // checks of randomActions() still run.
    const TKey& key = random_->pick(keys);
    const TAreaState before = TAreaState::of(area(which));
    QTest::keyClick(&area(which), key.key, key.modifiers);
    if (key.key == Qt::Key_Return || key.key == Qt::Key_Enter) {
        // Enter breaks the line with the platform's line end, with Shift or without, in
        // place of the selection.
        const QByteArray expected =
            replaced(before.bytes, before.selectionStart, before.selectionEnd,
                     QByteArray(textclean::PlatformLineEnd.data(),
                                static_cast<qsizetype>(textclean::PlatformLineEnd.size())));
        if (bytesOf(area(which)) != expected) {
            return QStringLiteral("Enter did not break the line at the caret");
        }
    }
    return {};
}

QString SoakTest::moveCaret(Area which) {
    TTextArea& target = area(which);
    const QString text = target.toPlainText();
    // A place a click can put the caret: between two characters, never inside a surrogate
    // pair or a CR LF; as a byte offset.
    const auto place = [&] {
        // The upper bound is one more than the last index, so the end of the text can be chosen,
        // and an empty text gives 0.
        qsizetype at = random_->below(static_cast<int>(text.size()) + 1);
        if (at > 0 && at < text.size() &&
            ((text[at].isLowSurrogate() && text[at - 1].isHighSurrogate()) ||
             (text[at] == u'\n' && text[at - 1] == u'\r'))) {
            // One step back puts the place before the pair: in "a\r\nb" place 2 lies between CR
            // and LF and becomes 1.
            --at;
        }
        // Units are turned into bytes by encoding the text up to the place, so place 1 in "éa" is
        // byte 2.
        return static_cast<long>(QStringView(text).left(at).toUtf8().size());
    };
    const long caret = place();
    // Half the time both ends are the same, which leaves a bare caret. Otherwise the second place
    // is drawn on its own and may lie on either side of the first. Nothing is checked here; the
    // actions that follow use the selection.
    textclean::testing::select(target, random_->chance(50) ? place() : caret, caret);
    return {};
}

QString SoakTest::followLink() {
    const std::size_t opened = linkOpener_->opened.size();
    QTest::mouseClick(control(*window_, "Label2"), Qt::LeftButton);
    // Exactly one new address may be recorded, so a click that asks twice fails as well as one
    // that does not ask.
    if (linkOpener_->opened.size() != opened + 1 ||
        linkOpener_->opened.back() != QUrl(QString::fromLatin1(textclean::ProviderUrl))) {
        return QStringLiteral("the footer link did not ask to open the provider's address");
    }
    return {};
}

QString SoakTest::exitAndReopen() {
    QTest::mouseClick(control<QPushButton>(*window_, "BitBtn4"), Qt::LeftButton);
    if (window_->isVisible()) {
        return QStringLiteral("Exit did not close the window");
    }
    // The same window object is shown again, so its texts and listed_ carry over, and the count
    // check after this step still holds it to the earlier list.
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_)) {
        return QStringLiteral("the window did not show again");
    }
    return {};
}

/// One paste of several megabytes into the Source, then Clean.
QString SoakTest::bigPaste() {
    QString text;
    // The loop ends at the first round that reaches two million units; the extra room takes what
    // that round adds beyond it.
    text.reserve(2'200'000);
    while (text.size() < 2'000'000) {
        text += randomText(40);
        text += QStringLiteral("\r\n");
    }
    QGuiApplication::clipboard()->setText(text);
    // With the Source empty the selection is 0..0, so paste() expects the area to hold the
    // clipboard's text and nothing else.
    control<TTextArea>(*window_, "Src")->clear();
    if (QString broke = paste(Area::Source, false); !broke.isEmpty()) {
        return broke;
    }
    return clean();
}

// A single random source feeds the choice of actions and their content alike. Adding or removing
// one draw anywhere shifts all that follows, so a seed repeats a run only as long as the order of
// draws is kept.
void SoakTest::randomActions() {
    const QByteArray seedText = qgetenv("SOAK_SEED");
    std::uint64_t seed = DefaultSeed;
    if (seedText == "random") {
        seed = std::random_device{}();
    } else if (!seedText.isEmpty()) {
        // A value that is not a number stops the test instead of falling back to the default,
        // which would pass off another run as the replay.
        bool ok = false;
        seed = seedText.toULongLong(&ok);
        QVERIFY2(ok, "SOAK_SEED must be a number or \"random\"");
    }
    const QByteArray actionsText = qgetenv("SOAK_ACTIONS");
    int actions = DefaultActions;
    if (!actionsText.isEmpty()) {
        bool ok = false;
        actions = actionsText.toInt(&ok);
        QVERIFY2(ok && actions >= 0, "SOAK_ACTIONS must be a count of actions");
    }
    qInfo("soak: seed %llu, %d actions (replay with SOAK_SEED=%llu SOAK_ACTIONS=%d)",
          static_cast<unsigned long long>(seed), actions, static_cast<unsigned long long>(seed),
          actions);

    // The Web names box starts unchecked whatever an earlier run left in the settings.
    QStandardPaths::setTestModeEnabled(true);
    // QSettings() finds its store by the organization's name, so the name is set before the store
    // is cleared, and both come before the window is made.
    QCoreApplication::setOrganizationName(QStringLiteral("RoziDozozivSoak"));
    QSettings().clear();

    // The window is declared last and so destroyed first, while the clipboard, link opener and
    // message boxes it was given still exist.
    TRandom random(seed);
    TFlakyClipboard clipboard;
    textclean::testing::TFakeLinkOpener linkOpener;
    textclean::testing::TFakeMessageBoxes boxes;
    TTextCleanBox window({&clipboard, &linkOpener, &boxes});
    random_ = &random;
    window_ = &window;
    clipboard_ = &clipboard;
    linkOpener_ = &linkOpener;
    boxes_ = &boxes;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Puts the one big paste between a quarter and three quarters of the run: with 3000 actions it
    // is step 750 plus 0 to 1500. The sum stays below the number of actions, so it happens once in
    // any run that has a step; a single action is the big paste itself.
    const int bigPasteAt = actions / 4 + (actions > 1 ? random.below(actions / 2 + 1) : 0);
    std::array<int, 13> counts{};
    for (int step = 0; step < actions; ++step) {
        const char* name = "";
        QString broke;
        // The roll and the area are drawn at every step, the big paste included. The limits below
        // add up, so "roll < 26" after "roll < 16" gives Copy 10 in 100. Clean, the link and Exit
        // ignore the area, so its name in their failure message means nothing.
        const int roll = random.below(100);
        const Area which = anyArea();
        if (step == bigPasteAt) {
            name = "paste of several megabytes, then Clean";
            broke = bigPaste();
            ++counts[12];
        } else if (roll < 16) {
            name = "Clean";
            broke = clean();
            ++counts[0];
        } else if (roll < 26) {
            name = "Copy";
            broke = copy(which, false);
            ++counts[1];
        } else if (roll < 29) {
            name = "Copy with the clipboard held by another program";
            broke = copy(which, true);
            ++counts[2];
        } else if (roll < 41) {
            name = "new clipboard content, then Paste";
            putOnClipboard();
            broke = paste(which, false);
            ++counts[3];
        } else if (roll < 46) {
            name = "Paste";
            broke = paste(which, random.chance(30));
            ++counts[4];
        } else if (roll < 51) {
            name = "Clear";
            broke = clear(which);
            ++counts[5];
        } else if (roll < 67) {
            name = "typing";
            broke = type(which);
            ++counts[6];
        } else if (roll < 83) {
            name = "a key";
            broke = pressKey(which);
            ++counts[7];
        } else if (roll < 97) {
            name = "caret and selection";
            broke = moveCaret(which);
            ++counts[8];
        } else if (roll < 98) {
            name = "footer link";
            broke = followLink();
            ++counts[9];
        } else if (roll < 99) {
            name = "Exit, then the window again";
            broke = exitAndReopen();
            ++counts[10];
        } else {
            name = "Clean twice";
            broke = clean();
            // The second Clean runs only if the first one held, so that its result does not
            // overwrite the first failure. It starts from a Destination that already shows the
            // list, which must be replaced and not added to.
            if (broke.isEmpty()) {
                broke = clean();
            }
            ++counts[11];
        }
        // Each later check runs only while nothing is broken yet, so the message tells of the
        // first thing that went wrong.
        if (broke.isEmpty() && !(window.isVisible() && window.isWindow())) {
            broke = QStringLiteral("the window is gone");
        }
        if (broke.isEmpty()) {
            broke = checkNameCount();
        }
        // QVERIFY2 leaves the function at the first failure, so no action runs on a broken state.
        // The action's own message is inserted last, which keeps percent signs in it intact.
        QVERIFY2(broke.isEmpty(),
                 qPrintable(QStringLiteral("action %1 (%2, area %3, seed %4): %5")
                                .arg(step)
                                .arg(QLatin1String(name))
                                .arg(which == Area::Source ? "Source" : "Destination")
                                .arg(seed)
                                .arg(broke)));
        // Done after the checks and not counted as an action. The big paste leaves the Source far
        // above the limit, so it is cleared at the end of that same step. The next count check
        // covers a Destination cleared here.
        for (TTextArea* grown :
             {control<TTextArea>(window, "Src"), control<TTextArea>(window, "Dest")}) {
            if (grown->length() > AreaLimit) {
                grown->clear();
            }
        }
    }
    qInfo("soak: %d Clean, %d Copy, %d failing Copy, %d new clipboard + Paste, %d Paste, %d Clear, "
          "%d typing, %d keys, %d caret moves, %d link, %d Exit, %d Clean twice, %d big paste; %zu "
          "boxes",
          counts[0], counts[1], counts[2], counts[3], counts[4], counts[5], counts[6], counts[7],
          counts[8], counts[9], counts[10], counts[11], counts[12], boxes.shown.size());
    // These count calls of clean(), not steps: "Clean twice" adds two and the big paste one, so
    // the four add up to more than the Clean figure above whenever either took place. A zero shows
    // an outcome that this run did not reach.
    qInfo("soak: Clean gave names %d times, no names %d times, the Error box %d times, "
          "\"Line too long\" %d times",
          cleanOutcomes_[0], cleanOutcomes_[1], cleanOutcomes_[2], cleanOutcomes_[3]);
}

} // namespace

QTEST_MAIN(SoakTest)
#include "SoakTest.moc"
