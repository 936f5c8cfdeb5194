#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

// Opens a regular file for reading; otherwise the file stays closed and why is returned.
Failure OpenChecked(QFile& file, const QString& path) {
    if (path.isEmpty()) {
        return Failure::CannotOpen;
    }
    // Opened without blocking, so that a FIFO with no writer does not hold the caller; checked on the open
    // descriptor, so that nothing can be swapped in between the check and the read.
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return Failure::CannotOpen;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return Failure::CannotOpen;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure::NotRegular;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Failure::CannotOpen;
    }
    return Failure::None;
}

} // namespace

bool Open(QFile& file, const QString& path) {
    return OpenChecked(file, path) == Failure::None;
}

ReadResult Read(const QString& path, qint64 maxBytes, const ReadProgress& progress) {
    QFile file;
    const Failure opened = OpenChecked(file, path);
    if (opened != Failure::None) {
        return {std::nullopt, opened};
    }
    const qint64 size = file.size();
    if (size > maxBytes) {
        return {std::nullopt, Failure::TooLarge};
    }
    // The size it had when it was opened, never more: a file that grows meanwhile is not read on.
    constexpr qint64 kPiece = qint64{4} << 20;
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(bytes.data() + done, std::min(kPiece, size - done));
        if (got <= 0) {
            return {std::nullopt, Failure::ReadError};
        }
        done += got;
        if (progress) {
            progress(done, size);
        }
    }
    if (file.error() != QFileDevice::NoError) {
        return {std::nullopt, Failure::ReadError};
    }
    return {std::move(bytes), Failure::None};
}

std::optional<QByteArray> ReadAll(const QString& path, qint64 maxBytes) {
    return Read(path, maxBytes).bytes;
}

namespace {

// Why a path the system refused to open or look at could not be used, from the system's error.
Unreadability FromError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return {Unreadable::Missing, {}};
    case EACCES:
    case EPERM:
        return {Unreadable::NoPermission, {}};
    case ENAMETOOLONG:
        return {Unreadable::NameTooLong, {}};
    case EISDIR:
        return {Unreadable::Folder, {}};
    case ELOOP:
        return {Unreadable::LinkLoop, {}};
    case ENXIO: // a socket, or a device node whose device is not there
        return {Unreadable::NotRegular, {}};
    default:
        return {Unreadable::Other, QString::fromLocal8Bit(std::strerror(error))};
    }
}

} // namespace

Unreadability WhyUnreadable(const QString& path) {
    if (path.isEmpty()) {
        return {Unreadable::Missing, {}};
    }
    const QByteArray name = QFile::encodeName(path);
    // What stands there is looked at first: a FIFO or a device is never opened.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        return FromError(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        return {Unreadable::Folder, {}};
    }
    if (!S_ISREG(st.st_mode)) {
        return {Unreadable::NotRegular, {}};
    }
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return FromError(errno);
    }
    const bool known = ::fstat(fd, &st) == 0;
    const int error = errno;
    ::close(fd);
    if (!known) {
        return {Unreadable::Other, QString::fromLocal8Bit(std::strerror(error))};
    }
    if (S_ISDIR(st.st_mode)) {
        return {Unreadable::Folder, {}};
    }
    if (!S_ISREG(st.st_mode)) {
        return {Unreadable::NotRegular, {}};
    }
    return {};
}

Unreadability WhyFolderUnreadable(const QString& path) {
    if (path.isEmpty()) {
        return {Unreadable::Missing, {}};
    }
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        return FromError(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        return {Unreadable::NotAFolder, {}};
    }
    // Listing it needs read permission, reaching the files in it search permission (both asked as the
    // file system sees this thread).
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return FromError(errno);
    }
    ::close(fd);
    if (::faccessat(AT_FDCWD, name.constData(), X_OK, AT_EACCESS) != 0) {
        return FromError(errno);
    }
    return {};
}

} // namespace RegularFile
