#include "platform/FileNames.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace FileNames {

namespace {

// The listings of the folders searched without regard to case, kept while the folder is unchanged: a folder's
// modification time changes when a name in it is added, removed or renamed. A file system stamps that time
// with a coarse clock, so a listing taken soon after a change may miss a second change stamped with the same
// time; such a listing is not kept, and only folders left alone for a while (the program folder) are served
// from the cache.
class FolderListings {
public:
    QStringList Entries(const QString& folder) {
        const QFileInfo info(folder);
        const qint64 modified = info.lastModified().toMSecsSinceEpoch();
        const QString key = info.absoluteFilePath();
        QMutexLocker lock(&m_mutex);
        const auto it = m_listings.constFind(key);
        if (it != m_listings.cend() && it->modified == modified) {
            return it->entries;
        }
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        if (info.exists() && now - modified > kSettledMs) {
            m_listings.insert(key, Listing{modified, entries});
        } else {
            m_listings.remove(key);
        }
        return entries;
    }

private:
    static constexpr qint64 kSettledMs = 2000;

    struct Listing {
        qint64 modified;
        QStringList entries;
    };
    QMutex m_mutex;
    QHash<QString, Listing> m_listings;
};

FolderListings& Listings() {
    static FolderListings listings;
    return listings;
}

} // namespace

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
    for (const QString& entry : Listings().Entries(folder)) {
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
