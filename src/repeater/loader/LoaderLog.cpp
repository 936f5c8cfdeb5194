/*
 * Makes the log folder and writes logs into it through SafeWrite, asking for owner-only access. An
 * empty folder path stands for having no data folder, and both writers turn it into the same
 * missing-folder outcome with the bare file name. Write makes the folder itself; Append does not,
 * so the folder has to be made beforehand through Folder or MakeFolderFor.
 */
#include "repeater/loader/LoaderLog.h"

#include "platform/SafeWrite.h"
#include "platform/UserDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace LoaderLog {

namespace {

// A log that has no folder to go into (no data folder for this user).
SafeWrite::Outcome NoFolder(const QString& name) {
    return {SafeWrite::Failure::MissingFolder, name, {}};
}

} // namespace

SafeWrite::Outcome MakeFolderFor(const QString& path) {
    const QFileInfo file(path);
    // An empty folder joined with "/log.txt" gives "/log.txt", whose directory is the root.
    // Stopping here also keeps the permissions below from being set on the root.
    if (file.isRelative() || file.dir().isRoot()) { // no data folder: there is no folder of ours to make
        return NoFolder(file.fileName());
    }
    SafeWrite::Outcome made = SafeWrite::MakeFolderFor(path, SafeWrite::Access::OwnerOnly);
    if (made) {
        QFile::setPermissions(file.absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return made;
}

QString Folder() {
    const QString base = UserDataFolder::Path();
    if (base.isEmpty()) {
        return {};
    }
    const QString folder = base + QStringLiteral("/log");
    MakeFolderFor(folder + QStringLiteral("/log.txt")); // a folder that cannot be made is named by a write
    return folder;
}

SafeWrite::Outcome Write(const QString& folder, const QString& prefix, const QString& text,
                         const QDateTime& when) {
    const QString name =
        prefix + when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) + QStringLiteral(".ini");
    if (folder.isEmpty()) {
        return NoFolder(name);
    }
    const QString path = folder + u'/' + name;
    if (SafeWrite::Outcome made = MakeFolderFor(path); !made) {
        return made;
    }
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    // The low byte goes first whatever the machine's own byte order: U+0416 becomes 16 04.
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    SafeWrite::Outcome outcome = SafeWrite::ReplaceFile(path, bytes, SafeWrite::Access::OwnerOnly);
    // Set on success as well, because the step driver announces the written log by this path.
    outcome.path = path;
    return outcome;
}

SafeWrite::Outcome Append(const QString& folder, const QString& name, QByteArrayView bytes) {
    if (folder.isEmpty()) {
        return NoFolder(name);
    }
    return SafeWrite::Append(folder + u'/' + name, bytes, SafeWrite::Access::OwnerOnly);
}

} // namespace LoaderLog
