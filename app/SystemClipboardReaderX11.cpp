// The system clipboard reader in a build with the X11 reader: that reader on the xcb
// platform, Qt's clipboard on any other (Wayland, offscreen).
#include "ClipboardReader.h"
#include "QtClipboardReader.h"
#include "X11ClipboardReader.h"

#include <QGuiApplication>

namespace textclean {

std::unique_ptr<TClipboardReader> MakeSystemClipboardReader() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        return std::make_unique<TX11ClipboardReader>();
    }
    return std::make_unique<TQtClipboardReader>();
}

} // namespace textclean
