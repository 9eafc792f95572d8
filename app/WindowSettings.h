#pragma once

#include <QString>
#include <QVariant>

namespace textclean {

/// What the window remembers between runs, in QSettings under the application's
/// organisation and name: whether the Web names box is checked, and the folder of the file
/// last opened or saved. Each change is written at once; a change that could not be
/// written (a settings file that is read-only, a full disk) returns false.
class TWindowSettings {
public:
    bool webNames() const;
    bool setWebNames(bool on);

    /// The folder last used, or the home folder when there is none or it is gone.
    QString lastFolder() const;
    /// Remembers the folder of the file at `path`.
    bool setLastFolderOf(const QString& path);

private:
    static bool write(const QString& key, const QVariant& value);
};

} // namespace textclean
