#include "FullDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString Why(const char* step) {
    return QStringLiteral("no full disk for this test: %1 failed (%2); it needs root (CAP_SYS_ADMIN)")
        .arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

FullDisk::FullDisk(int room) {
    if (!m_dir.isValid()) {
        m_unavailable = QStringLiteral("no full disk for this test: no temporary folder");
        return;
    }
    // Kept to go back to afterwards: the namespace of this thread and its working folder.
    m_savedNamespace = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    m_savedFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_savedNamespace < 0 || m_savedFolder < 0) {
        m_unavailable = Why("opening this thread's mount namespace");
        return;
    }
    if (::unshare(CLONE_NEWNS) != 0) {
        m_unavailable = Why("unshare(CLONE_NEWNS)");
        return;
    }
    // Nothing mounted here reaches the namespace the thread came from.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        m_unavailable = Why("making the mounts private");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(room) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        m_unavailable = Why("mounting a tmpfs");
        return;
    }
    m_mounted = true;
}

FullDisk::~FullDisk() {
    if (m_mounted) {
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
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

QString FullDisk::FilePath(const QString& name) const {
    return m_dir.filePath(name);
}

QString FullDisk::WriteFile(const QString& name, const QByteArray& bytes) const {
    const QString path = FilePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        return {};
    }
    return path;
}

bool FullDisk::Fill() const {
    const int fd = ::open(QFile::encodeName(FilePath(QStringLiteral("filler"))).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // Pages while they fit, then single bytes up to the last one.
    static const char zeros[4096] = {};
    int failure = 0;
    for (const size_t piece : {sizeof zeros, size_t{1}}) {
        while (true) {
            const ssize_t n = ::write(fd, zeros, piece);
            if (n <= 0) {
                failure = n < 0 ? errno : 0;
                break;
            }
        }
    }
    ::close(fd);
    struct statvfs st {};
    return failure == ENOSPC && ::statvfs(QFile::encodeName(m_dir.path()).constData(), &st) == 0 &&
           st.f_bavail == 0;
}

bool FullDisk::MakeReadOnly() const {
    return m_mounted && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                                MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}
