#include "platform/UserDataFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace UserDataFolder {

QString Path() {
    // The folder the data folder is taken from, as the standard paths take it: XDG_DATA_HOME when it is set
    // (not in the test mode), the home otherwise (QDir::homePath gives the root for a HOME unset or empty).
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString anchor =
        QStandardPaths::isTestModeEnabled() || dataHome.isEmpty() ? QDir::homePath() : dataHome;
    if (!QDir::isAbsolutePath(anchor) || QDir::cleanPath(anchor) == QStringLiteral("/")) {
        return {};
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

} // namespace UserDataFolder
