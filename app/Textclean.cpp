// The program's entry: the application object, the one window, the message loop.
// Qt's own options apply, among them -qwindowgeometry.
#include "Application.h"
#include "MainForm.h"

int main(int argc, char* argv[]) {
    textclean::TApplication application(argc, argv);
    textclean::TTextCleanBox TextCleanBox;
    TextCleanBox.show();
    return textclean::TApplication::exec();
}
