#include "platform/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace FileNames {

QString FindNoCase(const QString& path) {
    const QFileInfo exact(path);
    if (exact.exists() && exact.isFile()) {
        return path;
    }
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder =
        slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
    const QString name = path.mid(slash + 1);
    if (name.isEmpty()) {
        return {};
    }
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return dir.filePath(entry);
        }
    }
    return {};
}

QString BaseName(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace FileNames
