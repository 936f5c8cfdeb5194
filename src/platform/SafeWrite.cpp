#include "platform/SafeWrite.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace SafeWrite {

namespace {

// Why the folder a file goes into cannot take it, when that alone tells; None when the folder is there.
Failure FolderFailure(const QString& folder) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) {
        switch (errno) {
        case EACCES:
            return Failure::NoPermission; // a folder on the way may not be searched by this user
        case ENAMETOOLONG:
            return Failure::NameTooLong;
        default:
            return Failure::MissingFolder;
        }
    }
    return S_ISDIR(st.st_mode) ? Failure::None : Failure::MissingFolder;
}

// What the error a failing call left in errno tells by itself, if anything.
std::optional<Failure> FailureOfError(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return Failure::DiskFull;
    case EROFS:
        return Failure::ReadOnlyDisk;
    case EACCES:
    case EPERM:
        return Failure::NoPermission;
    case ENAMETOOLONG:
        return Failure::NameTooLong;
    case EISDIR:
        return Failure::IsAFolder;
    case ENOENT:
    case ENOTDIR:
        return Failure::MissingFolder; // (a file stands where a folder of the path should)
    default:
        return std::nullopt;
    }
}

// What stands at path when it is neither a regular file nor a folder, nor missing: a device, a FIFO, a socket
// (symbolic links followed: NotAFile), or links the system cannot follow to their end (LinkLoop). A save
// would otherwise rename its file over the last link it reached. A path the system cannot reach for any other
// reason (nothing there, a folder of it missing or closed, a name too long) is None: the write fails on it by
// itself and tells why, and a missing file is made.
Failure WhatIsNotAFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return errno == ELOOP ? Failure::LinkLoop : Failure::None;
    }
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) ? Failure::None : Failure::NotAFile;
}

// The path a write to path reaches: symbolic links followed, the folder's too; the name in its folder when
// there is no file yet.
QString Reached(const QString& path) {
    const QFileInfo file(path);
    if (const QString canonical = file.canonicalFilePath(); !canonical.isEmpty()) {
        return canonical;
    }
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? file.absolutePath() : folder) + u'/' + file.fileName();
}

std::mutex g_programFilesLock;
QStringList g_programFiles; // as Reached gives them

// Why a write may not go to path at all: one of the program's own files, or no regular file (above).
Failure WhyNotWritable(const QString& path) {
    {
        std::lock_guard lock(g_programFilesLock);
        if (!g_programFiles.isEmpty() && g_programFiles.contains(Reached(path))) {
            return Failure::ProgramFile;
        }
    }
    return WhatIsNotAFile(path);
}

Outcome Refusal(const QString& path, Failure failure) {
    Outcome outcome;
    outcome.failure = failure;
    outcome.path = path;
    return outcome;
}

// The reason of a failure: first what the folder and the target show, then what the failing call left in
// errno, then whether this user may write into the folder at all.
Failure Classify(const QString& path, int error) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (const Failure failure = FolderFailure(folder); failure != Failure::None) {
        return failure;
    }
    if (target.isDir()) {
        return Failure::IsAFolder;
    }
    if (const Failure failure = WhatIsNotAFile(path); failure != Failure::None) {
        return failure;
    }
    if (const std::optional<Failure> failure = FailureOfError(error)) {
        return *failure;
    }
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        return errno == EROFS ? Failure::ReadOnlyDisk : Failure::NoPermission;
    }
    return Failure::Other;
}

// Takes errno at once, before anything else may change it.
Outcome Failed(const QFileDevice& file, const QString& path, int error) {
    Outcome outcome;
    outcome.path = path;
    outcome.failure = Classify(path, error);
    outcome.systemText = file.errorString();
    return outcome;
}

// Opens the file at path for writing (made with mode when missing) when it is a regular file; -1 otherwise,
// and outcome tells why. Nothing that is not a regular file is opened (opening a device may act on it); the
// open descriptor is checked again, so that nothing swapped in meanwhile is written to, and it is opened
// without waiting, so that a FIFO with no reader does not hold the caller.
int OpenRegular(const QString& path, int flags, mode_t mode, Outcome& outcome) {
    if (const Failure failure = WhyNotWritable(path); failure != Failure::None) {
        outcome = Refusal(path, failure);
        return -1;
    }
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), flags | O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC,
                    mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        outcome = Refused(path, errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        outcome = Refused(path, error);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        outcome = Refusal(path, Failure::NotAFile);
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        outcome = Refused(path, error);
        return -1;
    }
    return fd;
}

} // namespace

Outcome ReplaceFile(const QString& path, QByteArrayView bytes, Access access) {
    QSaveFile file(path);
    if (Outcome opened = Open(file, access); !opened) {
        return opened;
    }
    if (Outcome written = Write(file, bytes); !written) {
        return written;
    }
    return Commit(file);
}

void SetProgramFiles(const QStringList& paths) {
    QStringList reached;
    for (const QString& path : paths) {
        reached << Reached(path);
    }
    std::lock_guard lock(g_programFilesLock);
    g_programFiles = std::move(reached);
}

void KeepFirstFailure(Outcome& kept, Outcome outcome) {
    if (kept && !outcome) {
        kept = std::move(outcome);
    }
}

Outcome Open(QSaveFile& file, Access access) {
    // The save file would be renamed over what the links lead to, however it was made.
    if (const Failure failure = WhyNotWritable(file.fileName()); failure != Failure::None) {
        return Refusal(file.fileName(), failure);
    }
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int error = errno;
        return Failed(file, file.fileName(), error);
    }
    // The temporary file is the owner's alone before a byte of it is written.
    if (access == Access::OwnerOnly &&
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const int error = errno;
        Outcome outcome = Failed(file, file.fileName(), error);
        file.cancelWriting();
        return outcome;
    }
    return {};
}

Outcome FailureOf(const QFileDevice& file, int error) {
    return Failed(file, file.fileName(), error);
}

Outcome Refused(const QString& path, int error) {
    Outcome outcome;
    outcome.path = path;
    outcome.failure = Classify(path, error);
    outcome.systemText = QString::fromLocal8Bit(std::strerror(error));
    return outcome;
}

Outcome MakeFolderFor(const QString& path, Access access) {
    const mode_t mode = access == Access::OwnerOnly ? 0700 : 0777;
    // The folders of the path that are missing, the uppermost last.
    QStringList missing;
    for (QString folder = QFileInfo(path).absolutePath(); !QFileInfo::exists(folder);
         folder = QFileInfo(folder).absolutePath()) {
        missing.append(folder);
        if (QFileInfo(folder).absolutePath() == folder) {
            break; // the root
        }
    }
    for (qsizetype i = missing.size() - 1; i >= 0; --i) {
        if (::mkdir(QFile::encodeName(missing[i]).constData(), mode) == 0 || errno == EEXIST) {
            continue; // made, or made meanwhile (a file standing there is found by the next mkdir)
        }
        const int error = errno;
        Outcome outcome;
        outcome.path = path;
        outcome.systemText = QString::fromLocal8Bit(std::strerror(error));
        outcome.failure = FailureOfError(error).value_or(Failure::Other);
        return outcome;
    }
    return {};
}

Outcome NotWritten(const QString& path) {
    Outcome outcome;
    outcome.failure = Failure::Other;
    outcome.path = path;
    return outcome;
}

Outcome Write(QSaveFile& file, QByteArrayView bytes) {
    errno = 0;
    if (!bytes.isEmpty() && file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const int error = errno;
        Outcome outcome = Failed(file, file.fileName(), error);
        file.cancelWriting();
        return outcome;
    }
    return {};
}

Outcome Append(const QString& path, QByteArrayView bytes, Access access) {
    const mode_t mode = access == Access::OwnerOnly ? 0600 : 0666;
    Outcome opened;
    const int fd = OpenRegular(path, O_APPEND, mode, opened);
    if (fd < 0) {
        return opened;
    }
    // Readable by the owner only, whoever made the file.
    if (access == Access::OwnerOnly && ::fchmod(fd, 0600) != 0) {
        const int error = errno;
        ::close(fd);
        return Refused(path, error);
    }
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return Refused(path, error);
        }
        written += n;
    }
    if (::close(fd) != 0 && errno != EINTR) {
        return Refused(path, errno);
    }
    return {};
}

Outcome StartLog(QFile& file, const QString& path) {
    Outcome opened;
    const int fd = OpenRegular(path, 0, 0666, opened);
    if (fd < 0) {
        return opened;
    }
    errno = 0;
    if (::ftruncate(fd, 0) != 0 ||
        !file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        const int error = errno;
        ::close(fd);
        return Refused(path, error);
    }
    return {};
}

Outcome Commit(QSaveFile& file) {
    if (!file.isOpen()) {
        Outcome outcome;
        outcome.path = file.fileName();
        outcome.failure = Failure::Other;
        outcome.systemText = file.errorString();
        return outcome;
    }
    errno = 0;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const int error = errno;
        Outcome outcome = Failed(file, file.fileName(), error);
        file.cancelWriting();
        return outcome;
    }
    errno = 0;
    if (!file.commit()) {
        const int error = errno;
        return Failed(file, file.fileName(), error);
    }
    return {};
}

} // namespace SafeWrite
