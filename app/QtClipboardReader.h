#pragma once

#include "ClipboardReader.h"

namespace textclean {

/// Qt's clipboard (QGuiApplication::clipboard()->text()). Where the clipboard lives in
/// the process or the system answers at once (Windows, offscreen), this never fails.
class TQtClipboardReader final : public TClipboardReader {
public:
    using TClipboardReader::text;
    QString text(QClipboard::Mode mode) override;
};

} // namespace textclean
