/*
 * Keeps two window settings in QSettings, opening a fresh object for each read or write, so the
 * application's organisation and name must be set before the first call.
 */
#include "WindowSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace textclean {

namespace {

const QString WebNamesKey = QStringLiteral("webNames");
const QString FolderKey = QStringLiteral("lastFolder");

} // namespace

bool TWindowSettings::write(const QString& key, const QVariant& value) {
    QSettings settings;
    settings.setValue(key, value);
    // setValue alone reports nothing; sync writes the change out, so that status can show a
    // failure.
    settings.sync();
    return settings.status() == QSettings::NoError && settings.isWritable();
}

bool TWindowSettings::webNames() const {
    return QSettings().value(WebNamesKey, false).toBool();
}

bool TWindowSettings::setWebNames(bool on) {
    return write(WebNamesKey, on);
}

QString TWindowSettings::lastFolder() const {
    const QString folder = QSettings().value(FolderKey).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

bool TWindowSettings::setLastFolderOf(const QString& path) {
    return write(FolderKey, QFileInfo(path).absolutePath());
}

} // namespace textclean
