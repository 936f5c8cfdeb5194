#include "platform/SafeWrite.h"

#include <QSaveFile>

namespace SafeWrite {

bool ReplaceFile(const QString& path, QByteArrayView bytes, Access access) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (access == Access::OwnerOnly) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (!bytes.isEmpty() && file.write(bytes.data(), bytes.size()) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return Commit(file);
}

bool Commit(QSaveFile& file) {
    if (!file.isOpen()) {
        return false;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace SafeWrite
