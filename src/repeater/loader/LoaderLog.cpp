#include "repeater/loader/LoaderLog.h"

#include "platform/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace LoaderLog {

SafeWrite::Outcome MakeFolderFor(const QString& path) {
    SafeWrite::Outcome made = SafeWrite::MakeFolderFor(path, SafeWrite::Access::OwnerOnly);
    if (made) {
        QFile::setPermissions(QFileInfo(path).absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return made;
}

QString Folder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty()) {
        return {};
    }
    const QString folder = base + QStringLiteral("/log");
    MakeFolderFor(folder + QStringLiteral("/log.txt")); // a folder that cannot be made is named by a write
    return folder;
}

SafeWrite::Outcome Write(const QString& folder, const QString& prefix, const QString& text,
                         const QDateTime& when) {
    const QString path = folder + u'/' + prefix + when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) +
                         QStringLiteral(".ini");
    if (SafeWrite::Outcome made = MakeFolderFor(path); !made) {
        return made;
    }
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    SafeWrite::Outcome outcome = SafeWrite::ReplaceFile(path, bytes, SafeWrite::Access::OwnerOnly);
    outcome.path = path;
    return outcome;
}

} // namespace LoaderLog
