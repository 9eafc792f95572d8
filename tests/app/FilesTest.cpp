/*
 * Drives a whole window over real files, with fake dialogs and message boxes in the place of the
 * user. A test writes its input, tells the fakes what to answer, opens or saves by key, menu, drop
 * or direct call, and then compares the text areas, the boxes and the bytes on disk. Failures are
 * seen in two ways: after a key press as a box, after a direct call to openFiles or saveFrom as an
 * exception the test catches. Most tests share one temporary folder, where files stay until the
 * end, so each test uses file names of its own.
 */
#include "Controls.h"
#include "FakeServices.h"
#include "MainForm.h"
#include "TextArea.h"
#include "TextAreaLines.h"
#include "Units.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#ifdef __linux__
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using textclean::TTextArea;
using textclean::TTextCleanBox;
using textclean::testing::control;
using textclean::testing::TFakeServices;
using textclean::testing::units;

namespace {

// A window together with the fakes it talks to. The fakes are declared first because the window is
// built from their services, and members are destroyed in reverse order, so the window goes while
// its fakes still exist.
struct TWindow {
    TFakeServices fakes;
    std::unique_ptr<TTextCleanBox> window = std::make_unique<TTextCleanBox>(fakes.services());

    // The reference belongs to the window and is valid only as long as this TWindow lives.
    TTextArea& source() const { return *control<TTextArea>(*window, "Src"); }
    TTextArea& destination() const { return *control<TTextArea>(*window, "Dest"); }
    // Collects error boxes only; questions put to the user are recorded apart, in
    // messageBoxes.asked.
    QStringList boxTexts() const {
        QStringList texts;
        for (const auto& box : fakes.messageBoxes.shown) {
            texts << box.text;
        }
        return texts;
    }
};

// A file that cannot be opened gives a marker text instead of an empty array, so it cannot pass
// for an empty file in a comparison.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

// One object runs all the tests, so dir_ lasts from the first to the last and is removed with its
// files when the object is destroyed.
class FilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Creates the file or replaces its content, and returns its full path. The file is closed on
    // return, so the bytes are on disk before the caller opens it. A failure ends the program with
    // qFatal, since QVERIFY needs a function that returns nothing.
    QString write(const QString& name, const QByteArray& bytes) {
        QString path = dir_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }

private slots:
    // Runs once, before the first init(). A default QSettings finds its store by the organization
    // and application names, so they must be set before anything clears or reads settings;
    // otherwise the tests would not work on a store of their own.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("RoziDozozivTests"));
        QCoreApplication::setApplicationName(QStringLiteral("FilesTest"));
    }
    // Runs before each test and each data row, so a window never starts with settings that an
    // earlier one stored.
    void init() { QSettings().clear(); }
    void cleanupTestCase() { QSettings().clear(); }

    // The encodings textclean-cli reads; invalid bytes show as U+FFFD, everything else as
    // it is, line ends and NUL included.
    void opensEveryEncoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 a.example\r\nb\n")
                               << QStringLiteral("caf\u00e9 a.example\r\nb\n");
        // The literal is split after the mark because a hex escape takes every hex digit that
        // follows, and the 'a' of the text is one.
        QTest::newRow("UTF-8 with a mark") << QByteArray("\xef\xbb\xbf"
                                                         "a.example")
                                           << QStringLiteral("a.example");
        // The length is given because the bytes contain NUL, at which the constructor would
        // otherwise stop: 2 bytes of mark and 4 units of 2 bytes make 10.
        QTest::newRow("UTF-16 LE") << QByteArray("\xff\xfe"
                                                 "a\0.\0\xe9\0\n\0",
                                                 10)
                                   << QStringLiteral("a.\u00e9\n");
        // The last four bytes are the surrogate pair D83D DE00, one character outside the 16-bit
        // range, which must come through as both units in this order.
        QTest::newRow("UTF-16 BE") << QByteArray("\xfe\xff\0a\0.\xd8\x3d\xde\x00", 10)
                                   << QStringLiteral("a.") + units({0xD83D, 0xDE00});
        // 0xFF can occur nowhere in UTF-8, and 0xC3 begins a two-byte sequence that the end of the
        // file cuts off. Each becomes one U+FFFD, and the valid 'b' between them survives.
        QTest::newRow("invalid UTF-8") << QByteArray("a\xff"
                                                     "b\xc3")
                                       << QStringLiteral("a\ufffdb\ufffd");
        // The bytes 00 D8 are the unit D800, a high surrogate. The next unit is 'x', not a low
        // surrogate, so D800 alone is replaced and 'x' is kept.
        QTest::newRow("lone surrogate in UTF-16")
            << QByteArray("\xff\xfe\x00\xd8x\0", 6) << QStringLiteral("\ufffdx");
        // After the mark come the full unit 78 00, which is 'x', and a single byte 79, half a
        // unit, which shows as U+FFFD instead of being dropped.
        QTest::newRow("odd final byte of UTF-16")
            << QByteArray("\xff\xfex\0y", 5) << QStringLiteral("x\ufffd");
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << units({u'a', 0, u'b'});
        // An empty file still replaces the text, and one undo must bring the former text back as
        // in the other rows.
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void opensEveryEncoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        TWindow w;
        w.source().setPlainText(QStringLiteral("before"));
        w.window->openFiles(w.source(), {write(QStringLiteral("in.txt"), bytes)});
        QCOMPARE(w.source().toPlainText(), text);
        QVERIFY(w.fakes.messageBoxes.shown.empty());
        w.source().undo(); // one step takes the open back
        QCOMPARE(w.source().toPlainText(), QStringLiteral("before"));
    }

    // The failure box names the file and gives the system's reason; nothing changes, not
    // even when other files of the same open could be read.
    void openThatFailsChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("missing.txt") << QStringLiteral("No such file");
        QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("directory");
        // Here plain.txt is an ordinary file written by the test, so a path that goes on below it
        // fails for another reason than a missing name.
        QTest::newRow("under a file")
            << QStringLiteral("plain.txt/inner.txt") << QStringLiteral("Not a directory");
    }
    void openThatFailsChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("folder")));
        // This file can be read and comes first in the list, so an open that inserted files one by
        // one would leave its text in the area before the second one failed.
        const QString good = write(QStringLiteral("plain.txt"), "a.example");
        TWindow w;
        w.window->show();
        w.window->activateWindow();
        // The key press below has to reach a shortcut, and shortcuts work only in an active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.source().setPlainText(QStringLiteral("before"));
        w.fakes.fileDialogs.toOpen = {good, dir_.filePath(name)};
        QTest::keyClick(&w.source(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w.source().toPlainText(), QStringLiteral("before"));
        // Equal text alone could also come from a change that was taken back; no undo step shows
        // that the area was not touched.
        QCOMPARE(w.source().isUndoAvailable(), false);
        const QStringList boxes = w.boxTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains(QDir::toNativeSeparators(dir_.filePath(name))),
                 qPrintable(boxes[0]));
        // Only part of the system's wording is compared, without regard to case, because the full
        // message differs between platforms.
        QVERIFY2(boxes[0].contains(reason, Qt::CaseInsensitive), qPrintable(boxes[0]));
    }

    // Several files, dropped or chosen, follow one another, each on a line of its own.
    void severalDroppedFilesOpenInOrder() {
        const QString first = write(QStringLiteral("first.txt"), "one.example");
        const QString second = write(QStringLiteral("second.txt"), "two.example\n");
        const QString third = write(QStringLiteral("third.txt"), "three.example");
        TWindow w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        // The events keep only a pointer to this data, so it must outlive both of them.
        QMimeData offer;
        offer.setUrls(
            {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second), QUrl::fromLocalFile(third)});
        // In a scrolling area the viewport is the widget that receives drag and drop, so the
        // events are sent there.
        QWidget* target = w.destination().viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &offer, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A widget that refuses the drag is not offered the drop, so acceptance is checked first.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &offer, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // The first file has no line end, so the platform's own is put between it and the second.
        // The second ends in a line end already and gets no other, and nothing is added after the
        // third.
        QCOMPARE(
            w.destination().toPlainText(),
            QStringLiteral("one.example") +
                QString::fromLatin1(textclean::PlatformLineEnd.data(),
                                    static_cast<qsizetype>(textclean::PlatformLineEnd.size())) +
                QStringLiteral("two.example\nthree.example"));
        QVERIFY(w.source().isEmpty());
    }

    // Ctrl+O opens into the Source, starting in the folder used last; Ctrl+S in the
    // Destination saves it as UTF-8 without a mark, byte for byte as the area holds it.
    void keysOpenAndSave() {
        const QString in = write(QStringLiteral("keys.txt"), "b.example a.example b.example");
        TWindow w;
        w.window->show();
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.fakes.fileDialogs.toOpen = {in};
        QTest::keyClick(&w.source(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w.source().toPlainText(), QStringLiteral("b.example a.example b.example"));
        // Fills the Destination from the Source; the text saved below is the result of this step.
        w.window->BitBtn3Click();
        const QString out = dir_.filePath(QStringLiteral("names.txt"));
        w.fakes.fileDialogs.toSave = out;
        w.destination().setFocus();
        QTest::keyClick(&w.destination(), Qt::Key_S, Qt::ControlModifier);
        // The suggested path joins the folder of the file just opened with the name names.txt, and
        // the one save asks just once.
        QCOMPARE(w.fakes.fileDialogs.suggestions,
                 QStringList{QDir(dir_.path()).filePath(QStringLiteral("names.txt"))});
        QCOMPARE(bytesOf(out), QByteArray(w.destination().utf8().data(),
                                          static_cast<qsizetype>(w.destination().utf8().size())));
        // Although a.example sorts first, b.example leads, as it does in the Source.
        QVERIFY(bytesOf(out).startsWith("b.example"));
        w.fakes.fileDialogs.toOpen.clear(); // cancelled: nothing changes
        QTest::keyClick(&w.source(), Qt::Key_O, Qt::ControlModifier);
        // The dialog is asked for even though it is then cancelled, and it starts in the folder
        // used by the open and the save before.
        QCOMPARE(w.fakes.fileDialogs.openedIn.last(), dir_.path());
        QCOMPARE(w.source().toPlainText(), QStringLiteral("b.example a.example b.example"));
        QVERIFY(w.fakes.messageBoxes.shown.empty());
    }

    // Each area's context menu opens into that area and saves that area.
    void contextMenusOpenAndSaveTheirArea() {
        const QString in = write(QStringLiteral("menu.txt"), "menu.example");
        const QString out = dir_.filePath(QStringLiteral("menu-out.txt"));
        TWindow w;
        w.source().setPlainText(QStringLiteral("source text"));
        w.fakes.fileDialogs.toOpen = {in};
        w.fakes.fileDialogs.toSave = out;
        // The caller owns a menu made by createContextMenu, hence the unique_ptr.
        const std::unique_ptr<QMenu> destinationMenu(w.destination().createContextMenu());
        // The action is found by its object name, so the test does not depend on the label the
        // user reads.
        destinationMenu->findChild<QAction*>(QStringLiteral("file-open"))->trigger();
        // The dialogs are shared by both areas, so the test opens in one and saves from the other:
        // a menu tied to the wrong area would change the Source here or write "menu.example"
        // below.
        QCOMPARE(w.destination().toPlainText(), QStringLiteral("menu.example"));
        QCOMPARE(w.source().toPlainText(), QStringLiteral("source text"));
        const std::unique_ptr<QMenu> sourceMenu(w.source().createContextMenu());
        sourceMenu->findChild<QAction*>(QStringLiteral("file-save-as"))->trigger();
        QCOMPARE(bytesOf(out), QByteArray("source text"));
        QVERIFY(w.fakes.messageBoxes.shown.empty());
    }

    // Save replaces a file whole, or not at all.
    void saveThatFailsLeavesTheOldFile() {
        const QString old = write(QStringLiteral("old.txt"), "old content");
        TWindow w;
        w.destination().setPlainText(QStringLiteral("new content"));
        w.fakes.fileDialogs.toSave = old;
        w.window->saveFrom(w.destination());
        // The new text has the same length as the old, so the comparison looks at the content and
        // not merely at the size.
        QCOMPARE(bytesOf(old), QByteArray("new content"));

        // The folder does not exist, so neither the file nor a temporary one beside it can be
        // created.
        const QString nowhere = dir_.filePath(QStringLiteral("no-such-folder/out.txt"));
        w.fakes.fileDialogs.toSave = nowhere;
        w.window->show();
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        // Saved by key this time, so that the failure arrives as a box and not as an exception.
        QTest::keyClick(&w.source(), Qt::Key_S, Qt::ControlModifier);
        const QStringList boxes = w.boxTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains(QDir::toNativeSeparators(nowhere)), qPrintable(boxes[0]));
        QVERIFY(!QFile::exists(nowhere));
        // The pattern would also match a temporary file named after the target, so this shows that
        // the successful save left none behind.
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("old.txt*")}, QDir::Files),
                 QStringList{QStringLiteral("old.txt")});
    }

    // A write that fails gives the system's reason, and the old file stays as it was.
    void saveFailureGivesTheSystemsReason() {
#ifdef __linux__
        const QString old = write(QStringLiteral("limited.txt"), "old content");
        TWindow w;
        // 8192 characters of one byte each, well above the limit of 1024 bytes set below.
        w.destination().setPlainText(QString(8192, u'x'));
        w.fakes.fileDialogs.toSave = old;
        // The process may write no file larger than 1 KiB: the write fails as on a full disk.
        rlimit before{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with EFBIG, which the save can report.
        const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before;
        // Only the soft limit is lowered. The hard one stays, so the process may raise the soft
        // limit again without special rights.
        limited.rlim_cur = 1024;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);
        QString message;
        // The exception is held back until the limit and the signal handler are restored. They
        // belong to the whole process, and a failed check returns from the test at once.
        try {
            w.window->saveFrom(w.destination());
        } catch (const std::exception& failure) {
            message = QString::fromUtf8(failure.what());
        }
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousSignal);
        QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(message));
        QVERIFY(message.contains(QDir::toNativeSeparators(old)));
        QCOMPARE(bytesOf(old), QByteArray("old content"));
#else
        QSKIP("needs a file size limit");
#endif
    }

    // A folder that takes no new file: a file in it that may be written is written in place.
    void saveWritesInPlaceWhereTheFolderTakesNoNewFile() {
#ifdef __linux__
        // The system's own files: no file can be added to /proc/self, but the name of the
        // program's thread can be written. Holds for every user, root included.
        const QString comm = QStringLiteral("/proc/self/task/%1/comm").arg(gettid());
        TWindow w;
        // Linux keeps at most 15 bytes of a thread name, so this text of 10 comes back whole.
        w.destination().setPlainText(QStringLiteral("saved-here"));
        w.fakes.fileDialogs.toSave = comm;
        w.window->saveFrom(w.destination());
        // The line end is added by the system when the name is read; the saved text has none.
        QCOMPARE(bytesOf(comm), QByteArray("saved-here\n"));
#else
        QSKIP("needs the system's own files");
#endif
    }

    // A refused save says which refused: the file, or the folder.
    void refusedSaveSaysWhichRefused() {
#ifdef __linux__
        // Permission bits do not stop root, so the save would succeed and there would be no
        // refusal to look at.
        if (geteuid() == 0) {
            QSKIP("root may write any file");
        }
        // A folder of its own, because its write permission is taken away below and the other
        // tests still need to write to dir_.
        QTemporaryDir locked;
        const QString path = QDir(locked.path()).filePath(QStringLiteral("names.txt"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        // Read and execute let the folder be entered and listed, but without write it takes no new
        // file. With the file read-only as well, neither replacing it nor writing in place can
        // work.
        QVERIFY(
            QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        TWindow w;
        w.destination().setPlainText(QStringLiteral("x.example"));
        w.fakes.fileDialogs.toSave = path;
        QString message;
        try {
            w.window->saveFrom(w.destination());
        } catch (const std::exception& failure) {
            message = QString::fromUtf8(failure.what());
        }
        // Write permission comes back before the checks, which may leave the test early; without
        // it the temporary folder could not delete the file inside it.
        QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
        QVERIFY2(message.contains(QStringLiteral("the file is read-only")), qPrintable(message));
#else
        QSKIP("POSIX permissions");
#endif
    }

    // A pipe is read as a stream: bounded by the size the window shows, and a cancel ends a
    // wait for a writer that is slow.
    void pipesAreReadAsStreams() {
#ifdef __linux__
        TWindow w;
        w.source().setPlainText(QStringLiteral("kept"));
        // A small limit, so that the endless device passes it at once.
        w.window->setDirectCleanBytes(1000);
        QString message;
        try {
            // /dev/zero never ends and reports no useful size, so only counting the bytes as they
            // are read can stop it.
            w.window->openFiles(w.source(), {QStringLiteral("/dev/zero")});
        } catch (const std::exception& failure) {
            message = QString::fromUtf8(failure.what());
        }
        QVERIFY2(message.contains(QStringLiteral("gives more than")), qPrintable(message));
        QCOMPARE(w.source().toPlainText(), QStringLiteral("kept"));

        // A writer that never writes: the read waits until the user cancels.
        const QByteArray fifo = dir_.filePath(QStringLiteral("slow-pipe")).toLocal8Bit();
        QVERIFY(mkfifo(fifo.constData(), 0600) == 0);
        // On Linux, opening a pipe for both reading and writing does not wait for another side.
        // Holding it open keeps a writer present, so the reader gets neither data nor an end of
        // file.
        const int writer = ::open(fifo.constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(writer >= 0);
        w.window->show();
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        auto* cancel = control<QWidget>(*w.window, "CancelTask");
        // Cancelled once the footer offers it, when the read is long under way.
        QTimer poll;
        // openFiles below does not return until the read ends, so the cancel has to come from a
        // timer that fires while it waits. Escape is sent only when the button is visible, as
        // before that there is no task to cancel.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (cancel->isVisible()) {
                QTest::keyClick(w.window.get(), Qt::Key_Escape);
            }
        });
        poll.start(20);
        // No exception is caught here: a cancel is no failure, and the call returns normally.
        w.window->openFiles(w.source(), {QString::fromLocal8Bit(fifo)});
        poll.stop();
        ::close(writer);
        QCOMPARE(w.source().toPlainText(), QStringLiteral("kept"));
#else
        QSKIP("POSIX pipes");
#endif
    }

    // A file above the size the window shows is offered for a direct clean: its names go to
    // the Destination, and the Source keeps its text.
    void largeFileIsCleanedDirectly_data() {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("declined") << false;
    }
    void largeFileIsCleanedDirectly() {
        QFETCH(bool, accepted);
        QByteArray bytes;
        // 2000 lines hold 700 different names, since i % 700 starts again at 700 and at 1400.
        // Names 0 to 599 occur three times and the others twice.
        for (int i = 0; i < 2000; ++i) {
            bytes += "host" + QByteArray::number(i % 700) + ".example, words\n";
        }
        // UTF-16, as textclean-cli reads it.
        const QString big = write(QStringLiteral("large.txt"), [&] {
            QByteArray le("\xff\xfe");
            const QString text = QString::fromLatin1(bytes);
            // utf16() gives units in the machine's own byte order, which agrees with the FF FE
            // mark on a little-endian machine. Each unit takes two bytes, hence size() * 2.
            le.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
            return le;
        }());
        TWindow w;
        w.window->setDirectCleanBytes(1000);
        // The same question comes up in both rows; only this answer decides whether the
        // Destination changes.
        w.fakes.messageBoxes.answer = accepted;
        w.source().setPlainText(QStringLiteral("kept"));
        w.destination().setPlainText(QStringLiteral("old"));
        w.window->openFiles(w.source(), {big});
        QCOMPARE(w.fakes.messageBoxes.asked.size(), std::size_t{1});
        QVERIFY(w.fakes.messageBoxes.asked[0].text.contains(QStringLiteral("large.txt")));
        QVERIFY(w.fakes.messageBoxes.asked[0].text.contains(QStringLiteral("more than")));
        QCOMPARE(w.source().toPlainText(), QStringLiteral("kept"));
        const QString names = w.destination().toPlainText();
        if (accepted) {
            // Every name ends in a line end, the last included, so 700 line ends mean 700 names
            // with the repeats left out.
            QCOMPARE(names.count(u'\n'), 700);
            // Names keep the order in which they first occur: sorted as text, host10.example would
            // come before host1.example or host2.example.
            QVERIFY(names.startsWith(QStringLiteral("host0.example\nhost1.example\n")));
            QCOMPARE(control<QLabel>(*w.window, "NameCount")->text(), QStringLiteral("700 names"));
        } else {
            QCOMPARE(names, QStringLiteral("old"));
        }
    }

    // A size just above the limit does not read as the limit itself.
    void sizeAboveTheLimitReadsAsMore_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        constexpr qint64 Limit = qint64{64} << 20;
        // The limit is 64 MiB, 67,108,864 bytes. One byte more would round to "64.00 MiB" and look
        // like the limit itself, so the exact count is expected.
        QTest::newRow("one byte more") << Limit + 1 << QStringLiteral("67,108,865 bytes");
        // A whole MiB above shows at two decimals, so the short form is enough.
        QTest::newRow("a MiB more") << Limit + (qint64{1} << 20) << QStringLiteral("65.00 MiB");
        QTest::newRow("much more") << (qint64{300} << 20) << QStringLiteral("300.00 MiB");
    }
    void sizeAboveTheLimitReadsAsMore() {
        QFETCH(qint64, size);
        QFETCH(QString, text);
        // The commas between thousands and the decimal point come from the default locale, so it
        // is fixed for the comparison.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(textclean::SizeAbove(size, qint64{64} << 20), text);
        QLocale::setDefault(QLocale::system());
    }

    // A file with a line longer than the area shows is offered for a direct clean too.
    void fileWithTooLongALineIsCleanedDirectly() {
        QByteArray line("first.example ");
        // The run of x alone is as long as the longest line allowed, so the words around it on the
        // same line push the line past the limit.
        line += QByteArray(static_cast<qsizetype>(TTextArea::LongestLineBytes), 'x');
        line += " last.example\nnext.example";
        const QString path = write(QStringLiteral("long-line.txt"), line);
        TWindow w;
        w.fakes.messageBoxes.answer = true;
        w.source().setPlainText(QStringLiteral("kept"));
        w.window->openFiles(w.source(), {path});
        QCOMPARE(w.fakes.messageBoxes.asked.size(), std::size_t{1});
        QVERIFY(w.fakes.messageBoxes.asked[0].text.contains(QStringLiteral("long-line.txt")));
        QCOMPARE(w.source().toPlainText(), QStringLiteral("kept"));
        // The run of x has no dot and gives no name, while the names before and after it on the
        // long line are both found. The result ends in a line end although the file does not.
        QCOMPARE(w.destination().toPlainText(),
                 QStringLiteral("first.example\nlast.example\nnext.example\n"));
    }

    void filesOnTheCommandLineOpenAtStart() {
        const QString first = write(QStringLiteral("start1.txt"), "one.example");
        const QString second = write(QStringLiteral("start2.txt"), "two.example");
        TWindow w;
        w.window->openAtStart({first, second});
        // The open need not be finished when openAtStart returns, so the event loop is run until
        // text appears or the wait times out.
        QTRY_VERIFY(!w.source().isEmpty());
        QVERIFY(w.source().toPlainText().startsWith(QStringLiteral("one.example")));
        // The first file at the start and the second at the end show that the order of the
        // arguments is kept.
        QVERIFY(w.source().toPlainText().endsWith(QStringLiteral("two.example")));
    }
};

// Supplies a main() that creates the application object the widgets need. The .moc file is
// included after it because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(FilesTest)
#include "FilesTest.moc"
