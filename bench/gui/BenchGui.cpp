// The window on about 20 MB of real text, offscreen, each figure a ratio against a fixed
// reference measured in the same run: QPlainTextEdit::setPlainText of the same text (a plain
// QPlainTextEdit, no wrap, shown), its time and its peak memory beyond the program's own.
//
// The text: the Debian change logs (changelog.Debian.gz, changelog.gz, decompressed with
// zlib) and copyright files under /usr/share/doc, package by package in name order,
// concatenated until there are 20,000,000 bytes (repeated if the machine has fewer), cut
// back to the last line end within that, and made valid UTF-8 (an invalid byte becomes
// U+FFFD), so that the clipboard, the file and the reference all hold the same characters.
//
// Measured, each followed by the repaint it causes (times best of Rounds, memory worst of
// Rounds, the reference's too):
//   Paste into the Source (Paste button, clipboard in this process); Open of the same text
//   from a file (file dialogs faked); Clear of the Source; Ctrl+Z of that Clear; Clean, exact
//   rule and with Web names; the peak memory of a paste and of an open beyond the program's
//   own (peak resident size, reset through /proc/self/clear_refs, against the resident size
//   before, after malloc_trim);
//   a direct clean of a 256 MiB file (the real text repeated) against textclean-cli on the
//   same file, run as a subprocess, best of 3; its peak memory beyond the program's own minus
//   the size of the list it shows;
//   ten cycles of paste 20 MB / Clear: resident size after the tenth against after the first.
//   A file of one line as long as the window shows (4 MiB: the real text, line ends made
//   spaces) opened in the Source, which has the focus: the processor time the program takes
//   while nothing happens for 5 s (the caret blinks), and the worst time of five clicks in the
//   line, each with the paint it causes, with the caret at the line's start and at its end.
//   Fixed limits. A file of one line of 60,000,000 bytes must be offered for a direct clean,
//   not shown.
// The reference is measured last, once the window has had all its memory, so that memory the
// window freed and the reference could reuse makes the reference look smaller, never larger.
//
// Usage: bench_gui [megabytes of text, 20 by default]

#include "MainForm.h"
#include "PlatformServices.h"
#include "TextArea.h"
#include "TextAreaLines.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <memory>
#include <string>
#include <time.h>
#include <vector>
#include <zlib.h>

namespace {

constexpr int Rounds = 3;
constexpr std::uint64_t DirectCleanBytes = std::uint64_t{256} << 20;
constexpr std::size_t LongLineBytes = textclean::TTextArea::LongestLineBytes;
constexpr std::size_t HugeLineBytes = 60'000'000;

class TBenchBoxes final : public textclean::TMessageBoxes {
public:
    void showError(QWidget*, const textclean::TErrorMessage& message) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(message.text));
        ++errors;
    }
    // The "Large file" offer is taken.
    bool ask(QWidget*, const textclean::TQuestion&) override {
        ++asked;
        return true;
    }

    int errors = 0;
    int asked = 0;
};

class TBenchDialogs final : public textclean::TFileDialogs {
public:
    QStringList openFiles(QWidget*, const QString&) override { return toOpen; }
    QString saveFile(QWidget*, const QString&) override { return {}; }

    QStringList toOpen;
};

// A line of /proc/self/status, in KiB.
long statusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

// Makes the peak resident size start again from the current one.
bool resetPeak() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    return static_cast<bool>(clearRefs.flush());
}

// The resident size once freed memory is given back, in KiB.
long residentKiB() {
    malloc_trim(0);
    return statusKiB("VmRSS:");
}

// Starts a measurement of the peak resident size from here; returns the resident size.
long startPeak() {
    const long before = residentKiB();
    if (!resetPeak()) {
        std::fprintf(stderr, "cannot reset the peak resident size\n");
        std::exit(2);
    }
    return before;
}

double mb(long kib) {
    return static_cast<double>(kib) * 1024.0 / 1e6;
}

template <class F> double millisecondsOf(F&& f) {
    QElapsedTimer timer;
    timer.start();
    f();
    QCoreApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The time of `f` (best of `rounds`) and its peak memory rise in KiB (worst of `rounds`);
// `prepare` runs before each round, outside the measurement.
struct TMeasured {
    double ms = std::numeric_limits<double>::max();
    long peakKiB = 0;
};
template <class P, class F> TMeasured measure(int rounds, P&& prepare, F&& f) {
    TMeasured result;
    for (int round = 0; round < rounds; ++round) {
        prepare();
        QCoreApplication::processEvents();
        const long before = startPeak();
        result.ms = std::min(result.ms, millisecondsOf(f));
        result.peakKiB = std::max(result.peakKiB, statusKiB("VmHWM:") - before);
    }
    return result;
}

std::string gunzip(const std::filesystem::path& path) {
    std::string text;
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        return text;
    }
    std::vector<char> block(1 << 16);
    for (;;) {
        const int got = gzread(file, block.data(), static_cast<unsigned>(block.size()));
        if (got <= 0) {
            break;
        }
        text.append(block.data(), static_cast<std::size_t>(got));
    }
    gzclose(file);
    return text;
}

std::string readWhole(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// See the header comment.
QString realText(std::size_t size) {
    namespace fs = std::filesystem;
    std::vector<fs::path> packages;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/share/doc", error)) {
        if (entry.is_directory(error)) {
            packages.push_back(entry.path());
        }
    }
    std::sort(packages.begin(), packages.end());
    std::string gathered;
    for (const fs::path& package : packages) {
        for (const char* name : {"changelog.Debian.gz", "changelog.gz"}) {
            if (fs::is_regular_file(package / name, error)) {
                gathered += gunzip(package / name);
            }
        }
        if (fs::is_regular_file(package / "copyright", error)) {
            gathered += readWhole(package / "copyright");
        }
        if (gathered.size() >= size) {
            break;
        }
    }
    if (gathered.empty()) {
        std::fprintf(stderr, "no change logs or copyright files under /usr/share/doc\n");
        std::exit(2);
    }
    const std::string found = gathered;
    while (gathered.size() < size) {
        gathered += found;
    }
    gathered.resize(size);
    gathered.resize(gathered.find_last_of('\n') + 1);
    return QString::fromUtf8(gathered.data(), static_cast<qsizetype>(gathered.size()));
}

bool writeFile(const QString& path, const QByteArray& bytes, std::uint64_t size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    std::uint64_t written = 0;
    while (written < size) {
        const auto piece = static_cast<qint64>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(bytes.size()), size - written));
        if (file.write(bytes.constData(), piece) != piece) {
            return false;
        }
        written += static_cast<std::uint64_t>(piece);
    }
    return file.flush();
}

void pressCtrlZ(QWidget& area) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    QCoreApplication::sendEvent(&area, &press);
    QCoreApplication::sendEvent(&area, &release);
}

// textclean-cli on `path`, its output thrown away: wall time in ms, best of `rounds`.
double cliMilliseconds(const QString& path, int rounds) {
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < rounds; ++round) {
        QProcess cli;
        cli.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        cli.start(QStringLiteral(TEXTCLEAN_CLI_PATH), {path});
        if (!cli.waitForFinished(-1) || cli.exitStatus() != QProcess::NormalExit ||
            cli.exitCode() != 0) {
            std::fprintf(stderr, "textclean-cli failed: %s\n",
                         cli.readAllStandardError().constData());
            std::exit(2);
        }
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

class TReport {
public:
    void ratio(const char* measure, double value, double reference, const char* unit,
               double target) {
        const double r = value / reference;
        const bool met = r <= target;
        missed_ += met ? 0 : 1;
        std::printf("%-44s %9.1f %-2s / %9.1f %-2s = %7.3f  (target <= %.2f)  %s\n", measure, value,
                    unit, reference, unit, r, target, met ? "met" : "MISSED");
    }
    void limit(const char* measure, double value, const char* unit, double target) {
        const bool met = value <= target;
        missed_ += met ? 0 : 1;
        std::printf("%-44s %9.1f %-2s %31s (target <= %.0f %s)  %s\n", measure, value, unit, "",
                    target, unit, met ? "met" : "MISSED");
    }
    int missed() const { return missed_; }

private:
    int missed_ = 0;
};

} // namespace

double processorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The processor time the program takes while its event loop runs for `ms` with nothing to do.
double idleProcessorMilliseconds(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    const double before = processorMilliseconds();
    loop.exec();
    return processorMilliseconds() - before;
}

// The worst time of five clicks across the area, each with the paint it causes.
double worstClickMilliseconds(textclean::TTextArea& area) {
    QWidget& viewport = *area.viewport();
    double worst = 0;
    for (int click = 1; click <= 5; ++click) {
        const QPointF at(viewport.width() * click / 6.0, viewport.height() / 4.0);
        worst = std::max(
            worst, millisecondsOf([&] {
                QMouseEvent press(QEvent::MouseButtonPress, at, viewport.mapToGlobal(at),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QMouseEvent release(QEvent::MouseButtonRelease, at, viewport.mapToGlobal(at),
                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&viewport, &press);
                QCoreApplication::sendEvent(&viewport, &release);
                viewport.repaint();
            }));
    }
    return worst;
}

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The Web names box is remembered; the bench keeps away from the user's settings.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("RoziDozozivBench"));
    QSettings().clear();
    const double megabytes = argc > 1 ? std::stod(argv[1]) : 20.0;

    const QString text = realText(static_cast<std::size_t>(megabytes * 1e6));
    const QByteArray utf8 = text.toUtf8();
    const auto textBytes = static_cast<std::size_t>(utf8.size());
    QTemporaryDir folder;
    const QString textFile = folder.filePath(QStringLiteral("text.txt"));
    const QString largeFile = folder.filePath(QStringLiteral("large.txt"));
    if (!folder.isValid() || !writeFile(textFile, utf8, textBytes) ||
        !writeFile(largeFile, utf8, DirectCleanBytes)) {
        std::fprintf(stderr, "cannot write the text files in a temporary folder\n");
        return 2;
    }

    TBenchBoxes boxes;
    TBenchDialogs dialogs;
    dialogs.toOpen = {textFile};
    textclean::TTextCleanBox window(
        textclean::TPlatformServices{nullptr, nullptr, &boxes, &dialogs, nullptr});
    window.show();
    QCoreApplication::processEvents();
    auto* source = window.findChild<textclean::TTextArea*>(QStringLiteral("Src"));
    auto* destination = window.findChild<textclean::TTextArea*>(QStringLiteral("Dest"));
    auto* webNames = window.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    if (source == nullptr || destination == nullptr) {
        std::fprintf(stderr, "the window has no Src or Dest area\n");
        return 2;
    }
    const auto empty = [&] {
        textclean::TTextAreaLines(*source).clear();
        textclean::TTextAreaLines(*destination).clear();
    };
    const auto whole = [&](const char* what) {
        if (source->utf8() != std::string_view(utf8.constData(), textBytes)) {
            std::fprintf(stderr, "%s did not put the whole text in the Source\n", what);
            std::exit(2);
        }
    };
    if (webNames != nullptr) {
        webNames->setChecked(false);
    }

    QApplication::clipboard()->setText(text);
    const TMeasured paste = measure(Rounds, empty, [&] { window.BitBtn1Click(); });
    whole("Paste");
    const int lines = textclean::TTextAreaLines(*source).count();
    const TMeasured open = measure(Rounds, empty, [&] { window.openFiles(*source, {textFile}); });
    whole("Open");

    double clearMs = std::numeric_limits<double>::max();
    double undoMs = std::numeric_limits<double>::max();
    for (int round = 0; round < Rounds; ++round) {
        empty();
        window.BitBtn1Click();
        QCoreApplication::processEvents();
        clearMs = std::min(clearMs, millisecondsOf([&] { window.clearBtn1Click(); }));
        if (!source->isEmpty()) {
            std::fprintf(stderr, "Clear left text in the Source\n");
            return 2;
        }
        undoMs = std::min(undoMs, millisecondsOf([&] { pressCtrlZ(*source); }));
        whole("Ctrl+Z of Clear");
    }

    const auto noPreparation = [] {};
    const TMeasured clean = measure(Rounds, noPreparation, [&] { window.BitBtn3Click(); });
    const int names = textclean::TTextAreaLines(*destination).count();
    TMeasured cleanWeb;
    int webNameCount = 0;
    if (webNames != nullptr) {
        webNames->setChecked(true);
        cleanWeb = measure(Rounds, noPreparation, [&] { window.BitBtn3Click(); });
        webNameCount = textclean::TTextAreaLines(*destination).count();
        webNames->setChecked(false);
    }

    empty();
    const TMeasured direct = measure(Rounds, empty, [&] { window.cleanFileDirectly(largeFile); });
    const long listKiB = static_cast<long>(destination->utf8().size() / 1024);
    const int directNames = textclean::TTextAreaLines(*destination).count();
    const double cliMs = cliMilliseconds(largeFile, 3);

    empty();
    QCoreApplication::processEvents();
    long afterFirst = 0;
    long afterTenth = 0;
    for (int cycle = 1; cycle <= 10; ++cycle) {
        window.BitBtn1Click();
        QCoreApplication::processEvents();
        window.clearBtn1Click();
        QCoreApplication::processEvents();
        if (cycle == 1) {
            afterFirst = residentKiB();
        }
    }
    afterTenth = residentKiB();
    empty();

    // One long line: the real text with its line ends made spaces.
    QByteArray oneLine = utf8;
    while (static_cast<std::size_t>(oneLine.size()) < HugeLineBytes) {
        oneLine += ' ' + utf8;
    }
    oneLine.truncate(static_cast<qsizetype>(HugeLineBytes));
    oneLine.replace('\n', ' ').replace('\r', ' ');
    while (!oneLine.isEmpty() && (static_cast<unsigned char>(oneLine.back()) & 0xC0) == 0x80) {
        oneLine.back() = ' '; // no sequence cut at the end
    }
    if ((static_cast<unsigned char>(oneLine.back()) & 0x80) != 0) {
        oneLine.back() = ' ';
    }
    const QString longLineFile = folder.filePath(QStringLiteral("one-line.txt"));
    const QString hugeLineFile = folder.filePath(QStringLiteral("huge-line.txt"));
    // As long as the window shows, cut back to the start of a character.
    QByteArray longLine = oneLine.left(static_cast<qsizetype>(LongLineBytes));
    while (!longLine.isEmpty() && (static_cast<unsigned char>(longLine.back()) & 0x80) != 0) {
        longLine.chop(1);
    }
    if (!writeFile(hugeLineFile, oneLine, HugeLineBytes) ||
        !writeFile(longLineFile, longLine, static_cast<std::uint64_t>(longLine.size()))) {
        std::fprintf(stderr, "cannot write the one-line files\n");
        return 2;
    }
    oneLine = QByteArray();
    const int asked = boxes.asked;
    window.openFiles(*source, {hugeLineFile});
    if (!source->isEmpty() || boxes.asked != asked + 1) {
        std::fprintf(stderr, "a line of 60 MB was not offered for a direct clean\n");
        return 2;
    }
    window.openFiles(*source, {longLineFile});
    if (textclean::TTextAreaLines(*source).count() != 1) {
        std::fprintf(stderr, "Open did not show the one-line file as one line\n");
        return 2;
    }
    window.activateWindow();
    source->setFocus();
    source->viewport()->repaint();
    QCoreApplication::processEvents();
    const double idleMs = idleProcessorMilliseconds(5000);
    const double clickStartMs = worstClickMilliseconds(*source);
    source->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    source->viewport()->repaint();
    const double clickEndMs = worstClickMilliseconds(*source);
    empty();
    QCoreApplication::processEvents();

    TMeasured reference;
    for (int round = 0; round < Rounds; ++round) {
        auto plain = std::make_unique<QPlainTextEdit>();
        plain->setLineWrapMode(QPlainTextEdit::NoWrap);
        plain->resize(source->size());
        plain->show();
        QCoreApplication::processEvents();
        const long before = startPeak();
        reference.ms = std::min(reference.ms, millisecondsOf([&] { plain->setPlainText(text); }));
        reference.peakKiB = std::max(reference.peakKiB, statusKiB("VmHWM:") - before);
    }

    std::printf("Text: %zu bytes UTF-8, %lld UTF-16 units, %d lines; %d names, %d web names\n",
                textBytes, static_cast<long long>(text.size()), lines, names, webNameCount);
    std::printf("Direct clean: %llu bytes, %d names (%.1f MB listed)\n",
                static_cast<unsigned long long>(DirectCleanBytes), directNames, mb(listKiB));
    std::printf("Reference: QPlainTextEdit::setPlainText %.0f ms (best of %d), peak +%.1f MB "
                "(worst of %d)\n\n",
                reference.ms, Rounds, mb(reference.peakKiB), Rounds);
    TReport report;
    report.ratio("Paste / reference", paste.ms, reference.ms, "ms", 0.2);
    report.ratio("Open / reference", open.ms, reference.ms, "ms", 0.2);
    report.ratio("Clear / reference", clearMs, reference.ms, "ms", 0.05);
    report.ratio("Ctrl+Z of Clear / reference", undoMs, reference.ms, "ms", 0.2);
    report.ratio("Clean, exact rule / reference", clean.ms, reference.ms, "ms", 0.1);
    if (webNames != nullptr) {
        report.ratio("Clean, Web names / reference", cleanWeb.ms, reference.ms, "ms", 0.15);
    } else {
        std::printf("Clean, Web names: not built\n");
    }
    report.ratio("peak memory of a paste / reference's", mb(paste.peakKiB), mb(reference.peakKiB),
                 "MB", 0.5);
    report.ratio("peak memory of an open / reference's", mb(open.peakKiB), mb(reference.peakKiB),
                 "MB", 0.5);
    report.ratio("direct clean of 256 MiB / textclean-cli", direct.ms, cliMs, "ms", 3.0);
    report.limit("direct clean: peak memory beyond the names", mb(direct.peakKiB - listKiB), "MB",
                 64);
    report.ratio("memory after 10 paste/Clear / after 1", mb(afterTenth), mb(afterFirst), "MB",
                 1.2);
    report.limit("4 MiB line shown: processor time idle 5 s", idleMs, "ms", 50);
    report.limit("4 MiB line shown: a click, caret at start", clickStartMs, "ms", 100);
    report.limit("4 MiB line shown: a click, caret at end", clickEndMs, "ms", 100);
    std::printf("\n%s\n",
                report.missed() == 0
                    ? "every target met"
                    : qPrintable(QStringLiteral("%1 targets MISSED").arg(report.missed())));
    if (boxes.errors != 0) {
        std::fprintf(stderr, "%d failure boxes were shown\n", boxes.errors);
        return 2;
    }
    return 0;
}
