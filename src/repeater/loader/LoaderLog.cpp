#include "repeater/loader/LoaderLog.h"

#include "platform/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace LoaderLog {

namespace {

// A log that has no folder to go into (no data folder for this user).
SafeWrite::Outcome NoFolder(const QString& name) {
    return {SafeWrite::Failure::MissingFolder, name, {}};
}

} // namespace

bool MakeFolder(const QString& folder) {
    if (folder.isEmpty()) {
        return false;
    }
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        return false;
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

QString Folder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty()) {
        return {};
    }
    const QString folder = base + QStringLiteral("/log");
    MakeFolder(folder);
    return folder;
}

SafeWrite::Outcome Write(const QString& folder, const QString& prefix, const QString& text,
                         const QDateTime& when) {
    const QString name =
        prefix + when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) + QStringLiteral(".ini");
    if (folder.isEmpty()) {
        return NoFolder(name);
    }
    MakeFolder(folder); // a folder that cannot be made is named by the write below
    const QString path = folder + u'/' + name;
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

SafeWrite::Outcome Append(const QString& folder, const QString& name, QByteArrayView bytes) {
    if (folder.isEmpty()) {
        return NoFolder(name);
    }
    return SafeWrite::Append(folder + u'/' + name, bytes, SafeWrite::Access::OwnerOnly);
}

} // namespace LoaderLog
