/*
 * Passes the caller's clipboard mode to Qt and returns its text.
 */
#include "QtClipboardReader.h"

#include <QClipboard>
#include <QGuiApplication>

namespace textclean {

QString TQtClipboardReader::text(QClipboard::Mode mode) {
    return QGuiApplication::clipboard()->text(mode);
}

} // namespace textclean
