#include "ClipboardReader.h"

#include <QClipboard>
#include <QGuiApplication>

namespace textclean {

namespace {

class TQtClipboardReader final : public TClipboardReader {
public:
    QString text() override { return QGuiApplication::clipboard()->text(); }
};

} // namespace

std::unique_ptr<TClipboardReader> MakeSystemClipboardReader() {
    return std::make_unique<TQtClipboardReader>();
}

} // namespace textclean
