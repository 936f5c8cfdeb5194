/*
 * Takes write permission from a folder, then root's rights from the thread; the destructor gives
 * the rights back first, as reopening the folder needs them.
 */
#include "LockedFolder.h"

#include "RefusedTarget.h"

#include <QFile>

namespace {
constexpr QFileDevice::Permissions kReadOnly =
    QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
}

LockedFolder::LockedFolder(const QString& folder) : m_folder(folder) {
    m_locked = QFile::setPermissions(folder, kReadOnly);
    m_user = std::make_unique<OrdinaryUser>();
}

LockedFolder::~LockedFolder() {
    m_user.reset();
    RefusedTarget::OpenToOthers(m_folder);
}
