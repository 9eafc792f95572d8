// Reads the clipboard once through the program's system clipboard reader, as a paste does,
// and says what came of it on one line: "text N ms" (the text written to OUT as UTF-8) or
// "failed: WHAT N ms". With --self the program first takes the clipboard with a text of its
// own and says "same" or "differs" for what the reader gives back.
//
// Usage: clipboard-reader-probe OUT | --self
#include "ClipboardReader.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <exception>

namespace {

int ReadOnce(const QString& out) {
    QElapsedTimer timer;
    timer.start();
    try {
        const QString text = textclean::MakeSystemClipboardReader()->text();
        const qint64 ms = timer.elapsed();
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            return 2;
        }
        std::printf("text %lld ms\n", static_cast<long long>(ms));
    } catch (const std::exception& e) {
        std::printf("failed: %s %lld ms\n", e.what(), static_cast<long long>(timer.elapsed()));
    }
    return 0;
}

// What a program puts on the clipboard and reads back must come back unit for unit, even
// what UTF-8 cannot carry.
int ReadOwnText() {
    const QString own = QStringLiteral("caf\u00e9\u00a0a\r\nb") + QChar(u'\0') +
                        QChar(char16_t{0xd800}) + QStringLiteral("end");
    QGuiApplication::clipboard()->setText(own);
    try {
        const QString back = textclean::MakeSystemClipboardReader()->text();
        std::printf(back == own ? "same\n" : "differs\n");
    } catch (const std::exception& e) {
        std::printf("failed: %s\n", e.what());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: clipboard-reader-probe OUT | --self\n");
        return 2;
    }
    return args[1] == QLatin1String("--self") ? ReadOwnText() : ReadOnce(args[1]);
}
