#include "platform/UserDataFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace UserDataFolder {

namespace {

// A folder that may hold the user's data: an absolute path other than the file system's root.
bool IsOwnFolder(const QString& folder) {
    return QDir::isAbsolutePath(folder) && QDir::cleanPath(folder) != QStringLiteral("/");
}

} // namespace

QString Path() {
    // The folder the data folder is taken from, as the desktop convention takes it: XDG_DATA_HOME when it is
    // an absolute path (a relative one is no data folder and is passed over), else .local/share in the home
    // (QDir::homePath gives the root for a HOME unset or empty). The standard paths' test mode keeps its own
    // folder in the home.
    const QString home = QDir::homePath();
    if (QStandardPaths::isTestModeEnabled()) {
        return IsOwnFolder(home) ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                                 : QString();
    }
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(dataHome)) {
        if (!IsOwnFolder(home)) {
            return {};
        }
        dataHome = home + QStringLiteral("/.local/share");
    }
    if (!IsOwnFolder(dataHome)) {
        return {};
    }
    // The program's folder in it, named as the standard paths name it (organisation and application).
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir::cleanPath(dataHome) + own.mid(generic.size());
}

} // namespace UserDataFolder
