// Clean and Paste of about 10 MB of mixed text (about 160k lines), offscreen, measured against
// the Source area's own setPlainText of the same text in the same run:
//   time:   Clean / setPlainText                       (target at most 0.45)
//   memory: Clean's extra peak / UTF-16 size of Source  (target under 1.5)
//   time:   Paste / setPlainText                       (target at most 1.5)
//   memory: Paste's extra peak / UTF-16 size of the text (target at most 2.5)
// Each is followed by the repaint it causes. Paste takes the text from the clipboard as the
// Paste button does, through the same path as a paste from another program; offscreen the
// clipboard lives in this process, so the text is not sent through a display server. Also
// printed: what the text area alone takes to receive Clean's result in one piece (Clean fills
// it while the Source is still being read, so this is no floor), and setPlainText's own extra
// peak. Usage: bench_gui [megabytes]

#include "MainForm.h"
#include "MixedText.h"
#include "PlatformServices.h"
#include "TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

class TSilentBoxes final : public textclean::TMessageBoxes {
public:
    void showError(QWidget*, const textclean::TErrorMessage& message) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(message.text));
    }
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

template <class F> double millisecondsOf(F&& f) {
    QElapsedTimer timer;
    timer.start();
    f();
    QCoreApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const double megabytes = argc > 1 ? std::stod(argv[1]) : 10.0;

    textclean_bench::MixedTextOptions options;
    options.size = static_cast<std::uint64_t>(megabytes * 1e6);
    options.lineAverage = 60;
    const std::string utf8 = textclean_bench::MakeMixedText(options);
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const double sourceBytes = static_cast<double>(text.size()) * 2.0;

    TSilentBoxes boxes;
    textclean::TTextCleanBox window(textclean::TPlatformServices{nullptr, nullptr, &boxes});
    window.show();
    QCoreApplication::processEvents();
    auto* source = window.findChild<textclean::TTextArea*>(QStringLiteral("Src"));
    auto* destination = window.findChild<textclean::TTextArea*>(QStringLiteral("Dest"));
    if (source == nullptr || destination == nullptr) {
        std::fprintf(stderr, "the window has no Src or Dest area\n");
        return 1;
    }

    // Starts a measurement of the peak resident size from here.
    const auto startPeak = [] {
        malloc_trim(0);
        const long before = statusKiB("VmRSS:");
        if (!resetPeak()) {
            std::fprintf(stderr, "cannot reset the peak resident size\n");
            std::exit(1);
        }
        return before;
    };

    constexpr int Rounds = 3;
    double bestSet = std::numeric_limits<double>::max();
    double bestClean = std::numeric_limits<double>::max();
    double bestPaste = std::numeric_limits<double>::max();
    long worstExtraKiB = 0;
    long worstSetExtraKiB = 0;
    long worstPasteExtraKiB = 0;
    bool pasteWhole = true;
    QApplication::clipboard()->setText(text);
    for (int round = 0; round < Rounds; ++round) {
        source->clear();
        destination->clear();
        QCoreApplication::processEvents();
        long before = startPeak();
        bestSet = std::min(bestSet, millisecondsOf([&] { source->setPlainText(text); }));
        const int characters = source->document()->characterCount();
        worstSetExtraKiB = std::max(worstSetExtraKiB, statusKiB("VmHWM:") - before);

        before = startPeak();
        bestClean = std::min(bestClean, millisecondsOf([&] { window.BitBtn3Click(); }));
        worstExtraKiB = std::max(worstExtraKiB, statusKiB("VmHWM:") - before);

        source->clear();
        QCoreApplication::processEvents();
        before = startPeak();
        bestPaste = std::min(bestPaste, millisecondsOf([&] { window.BitBtn1Click(); }));
        worstPasteExtraKiB = std::max(worstPasteExtraKiB, statusKiB("VmHWM:") - before);
        pasteWhole = pasteWhole && source->document()->characterCount() == characters;
    }

    // What the text area alone takes to receive Clean's result in one piece, for comparison.
    const QString names = destination->toPlainText();
    double bestNames = std::numeric_limits<double>::max();
    for (int round = 0; round < Rounds; ++round) {
        textclean::TTextArea scratch;
        scratch.resize(destination->size());
        scratch.show();
        QCoreApplication::processEvents();
        bestNames = std::min(bestNames, millisecondsOf([&] { scratch.setPlainText(names); }));
    }

    const double extraBytes = static_cast<double>(worstExtraKiB) * 1024.0;
    const double pasteExtraBytes = static_cast<double>(worstPasteExtraKiB) * 1024.0;
    const double setExtraBytes = static_cast<double>(worstSetExtraKiB) * 1024.0;
    std::printf("Source: %.1f MB UTF-8, %lld UTF-16 units, %d lines\n",
                static_cast<double>(utf8.size()) / 1e6, static_cast<long long>(text.size()),
                source->lines());
    std::printf("Destination: %d names\n", destination->lines() - 1);
    std::printf("setPlainText: %.0f ms   Clean: %.0f ms   Paste: %.0f ms   (best of %d)\n", bestSet,
                bestClean, bestPaste, Rounds);
    std::printf("setPlainText of the names alone: %.0f ms = %.3f of setPlainText of the Source\n",
                bestNames, bestNames / bestSet);
    std::printf("extra peak memory (worst of %d): setPlainText %.1f MB, Clean %.1f MB, Paste %.1f "
                "MB\n",
                Rounds, setExtraBytes / 1e6, extraBytes / 1e6, pasteExtraBytes / 1e6);
    if (!pasteWhole) {
        std::printf("Paste did not put the whole text in the Source area\n");
        return 1;
    }
    std::printf("time ratio   Clean / setPlainText        = %.3f (target <= 0.45)\n",
                bestClean / bestSet);
    std::printf("memory ratio Clean extra peak / UTF-16   = %.3f (target < 1.5)\n",
                extraBytes / sourceBytes);
    std::printf("time ratio   Paste / setPlainText        = %.3f (target <= 1.5)\n",
                bestPaste / bestSet);
    std::printf("memory ratio Paste extra peak / UTF-16   = %.3f (target <= 2.5)\n",
                pasteExtraBytes / sourceBytes);
    std::printf("(setPlainText's own extra peak / UTF-16  = %.3f)\n", setExtraBytes / sourceBytes);
    return 0;
}
