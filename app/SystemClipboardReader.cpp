// The system clipboard reader where the build has no X11 reader (Windows, or Linux without
// libxcb): Qt's clipboard.
#include "ClipboardReader.h"
#include "QtClipboardReader.h"

namespace textclean {

std::unique_ptr<TClipboardReader> MakeSystemClipboardReader() {
    return std::make_unique<TQtClipboardReader>();
}

} // namespace textclean
