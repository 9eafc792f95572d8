#include "QtClipboardReader.h"

#include <QClipboard>
#include <QGuiApplication>

namespace textclean {

QString TQtClipboardReader::text() {
    return QGuiApplication::clipboard()->text();
}

} // namespace textclean
