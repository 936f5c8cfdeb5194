#include "PrivateLockFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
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
        errno = ENOENT;
        fail("making a temporary folder");
        return;
    }
    char target[PATH_MAX];
    if (!::realpath(kSystemFolder, target)) {
        fail("finding the system's lock folder /var/lock");
        return;
    }
    m_target = QFile::decodeName(target);
    // Kept to go back to afterwards: the namespace of this thread and its working folder.
    m_savedNamespace = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    m_savedFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_savedNamespace < 0 || m_savedFolder < 0) {
        fail("opening this thread's mount namespace");
        return;
    }
    if (::unshare(CLONE_NEWNS) != 0) {
        fail("unshare(CLONE_NEWNS)");
        return;
    }
    // Nothing mounted here reaches the namespace the thread came from.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        fail("making the mounts private");
        return;
    }
    if (::mount(QFile::encodeName(m_dir.path()).constData(), target, nullptr, MS_BIND, nullptr) != 0) {
        fail("mounting the folder on the system's lock folder");
        return;
    }
    m_mounted = true;
    // The port finds this folder where it looks first.
    struct stat own {};
    struct stat seen {};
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
    if (m_savedNamespace >= 0) {
        // Joining a namespace moves the thread to its root folder: the working folder is restored after.
        if (::setns(m_savedNamespace, CLONE_NEWNS) == 0 && m_savedFolder >= 0) {
            [[maybe_unused]] const int back = ::fchdir(m_savedFolder);
        }
        ::close(m_savedNamespace);
    }
    if (m_savedFolder >= 0) {
        ::close(m_savedFolder);
    }
}

QStringList PrivateLockFolder::LockFiles() const {
    return QDir(m_dir.path()).entryList({QStringLiteral("LCK..*")}, QDir::Files | QDir::System);
}
