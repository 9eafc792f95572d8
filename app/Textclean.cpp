// The program's entry: the application object, its command line, the one window, the message
// loop. Qt's own options apply, among them -qwindowgeometry. --help and --version answer
// before any display is opened.
#include "Application.h"
#include "MainForm.h"

#include <cstdio>

namespace {

int print(const textclean::TCommandLineAnswer& answer) {
    std::fputs(answer.text.toLocal8Bit().constData(), answer.exitCode == 0 ? stdout : stderr);
    return answer.exitCode;
}

} // namespace

int main(int argc, char* argv[]) {
    if (const auto answer = textclean::AnswerHelpOrVersion(argc, argv)) {
        return print(*answer);
    }
    textclean::TApplication application(argc, argv);
    QStringList files;
    if (const auto answer =
            textclean::AnswerCommandLine(textclean::TApplication::arguments(), &files)) {
        return print(*answer);
    }
    textclean::TTextCleanBox TextCleanBox;
    TextCleanBox.show();
    TextCleanBox.openAtStart(files);
    return textclean::TApplication::exec();
}
