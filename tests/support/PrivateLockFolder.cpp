/*
 * Binds a temporary folder over the system's lock folder in a mount namespace of the calling
 * thread, so that lock files made there on this thread land in the temporary folder, where they
 * can be listed. The constructor stops at the first step that fails and keeps the reason; the
 * destructor detaches the mount if it was made.
 */
#include "PrivateLockFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

PrivateLockFolder::PrivateLockFolder() {
    // Root may make the namespace: a step that fails then fails the test. Another user may not, and the test
    // skips with the reason.
    const bool root = ::geteuid() == 0;
    const auto fail = [&](const char* step) {
        m_unavailable = QStringLiteral("no private lock folder for this test: %1 failed (%2)")
                            .arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
        if (root) {
            ADD_FAILURE() << m_unavailable.toStdString();
        } else if (errno == EPERM) {
            m_unavailable += QStringLiteral("; it needs root (CAP_SYS_ADMIN)");
        }
    };
    if (!m_dir.isValid()) {
        // fail prints errno, and isValid promises none, so one is set by hand; the same goes for
        // ENOTDIR below.
        errno = ENOENT;
        fail("making a temporary folder");
        return;
    }
    char target[PATH_MAX];
    if (!::realpath(kSystemFolder, target)) {
        fail("finding the system's lock folder /var/lock");
        return;
    }
    // The resolved path is kept so that the destructor unmounts the same folder that was mounted
    // on, whatever links lead there.
    m_target = QFile::decodeName(target);
    if (m_namespace.emplace().Failed()) {
        fail(m_namespace->Failed());
        return;
    }
    if (::mount(QFile::encodeName(m_dir.path()).constData(), target, nullptr, MS_BIND, nullptr) != 0) {
        fail("mounting the folder on the system's lock folder");
        return;
    }
    m_mounted = true;
    if (!m_namespace->CheckUnseenOutside(target)) {
        m_unavailable = QStringLiteral("no private lock folder for this test: %1")
                            .arg(QLatin1String(m_namespace->Failed()));
        return;
    }
    // The port finds this folder where it looks first.
    struct stat own {};
    struct stat seen {};
    // The same device and inode numbers mean that both paths lead to one folder.
    if (::stat(QFile::encodeName(m_dir.path()).constData(), &own) != 0 || ::stat(kSystemFolder, &seen) != 0 ||
        own.st_dev != seen.st_dev || own.st_ino != seen.st_ino) {
        errno = ENOTDIR;
        fail("finding the folder at /var/lock");
    }
}

PrivateLockFolder::~PrivateLockFolder() {
    if (m_mounted) {
        ::umount2(QFile::encodeName(m_target).constData(), MNT_DETACH);
    }
}

QStringList PrivateLockFolder::LockFiles() const {
    // QDir::System adds entries that are no regular files, such as dangling links.
    return QDir(m_dir.path()).entryList({QStringLiteral("LCK..*")}, QDir::Files | QDir::System);
}
