/*
 * Finds the executable through the /proc/self/exe link, and its folder from that.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ProgramFolder {

QString ExecutablePath() {
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    if (!target.isEmpty()) {
        return target;
    }
    // Reached when the link cannot be read, as without /proc mounted.
    return QCoreApplication::applicationFilePath();
}

QString ExecutableFolder() {
    return QFileInfo(ExecutablePath()).absolutePath();
}

} // namespace ProgramFolder
