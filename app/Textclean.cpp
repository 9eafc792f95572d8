// The program's entry: the application object, its command line, the one window, the message
// loop. Qt's own options apply, among them -qwindowgeometry.
#include "Application.h"
#include "MainForm.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    textclean::TApplication application(argc, argv);
    if (const auto answer = textclean::AnswerCommandLine(textclean::TApplication::arguments())) {
        std::fputs(answer->text.toLocal8Bit().constData(), answer->exitCode == 0 ? stdout : stderr);
        return answer->exitCode;
    }
    textclean::TTextCleanBox TextCleanBox;
    TextCleanBox.show();
    return textclean::TApplication::exec();
}
