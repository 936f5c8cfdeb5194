/*
 * Mounts a small tmpfs over a temporary folder after moving the calling thread into its own mount
 * namespace, then lets a test store files on it, use up its space or turn it read-only. Each step
 * of the constructor depends on the one before, and the first failure is kept as text for the test
 * to read. The destructor unmounts while the namespace and folder members still exist.
 */
#include "FullDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Reads errno, so call it directly after the failing step, before another call can change it.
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
    if (m_namespace.emplace().Failed()) {
        m_unavailable = Why(m_namespace->Failed());
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(room) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        m_unavailable = Why("mounting a tmpfs");
        return;
    }
    // Set before the check, so that the destructor unmounts even when the check fails.
    m_mounted = true;
    if (!m_namespace->CheckUnseenOutside(QFile::encodeName(m_dir.path()))) {
        m_unavailable =
            QStringLiteral("no full disk for this test: %1").arg(QLatin1String(m_namespace->Failed()));
    }
}

FullDisk::~FullDisk() {
    if (m_mounted) {
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
}

QString FullDisk::FilePath(const QString& name) const {
    return m_dir.filePath(name);
}

QString FullDisk::WriteFile(const QString& name, const QByteArray& bytes) const {
    const QString path = FilePath(name);
    QFile file(path);
    // The flush pushes out QFile's buffer, so a lack of room shows here and not at close.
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
    // The byte round overwrites the page round's errno, so the result rests on a single byte being
    // refused.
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
    // A remount sets the flags anew, so MS_NOSUID and MS_NODEV are given again.
    return m_mounted && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                                MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}
