#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QFile;

// Files the program reads as documents (codeplugs, templates, table files, language and settings files,
// pictures) are read only when they are regular files: a FIFO, a device such as /dev/zero or a directory
// given as a file is refused at once, without waiting for a writer and without reading endless bytes.
namespace RegularFile {

// Opens the file for reading when path names a regular file (symbolic links followed); false otherwise, and
// then the file is left closed.
bool Open(QFile& file, const QString& path);

// Why a file was not read.
enum class Failure {
    None,
    CannotOpen, // missing, not allowed, or no path
    NotRegular, // a FIFO, a device, a directory, ...
    TooLarge,   // more than the reader's limit
    ReadError,  // opened, but it did not read in full
};

struct ReadResult {
    std::optional<QByteArray> bytes;
    Failure failure = Failure::None;
};

// Told the bytes read so far and the file's size while a file is read (on the reading thread).
using ReadProgress = std::function<void(qint64 done, qint64 total)>;

// The whole file when it is a regular file of at most maxBytes bytes that reads in full; otherwise nothing,
// and why. The file is read in pieces into one buffer of its size, progress told after each.
ReadResult Read(const QString& path, qint64 maxBytes, const ReadProgress& progress = {});

// The whole file when it is a regular file of at most maxBytes bytes that reads in full; nothing otherwise.
std::optional<QByteArray> ReadAll(const QString& path, qint64 maxBytes);

// Why a file the user chose cannot be read, as far as the system tells.
enum class Unreadable {
    None,         // it opens for reading as a regular file
    Missing,      // there is no such file (or a file stands where a folder of its path should)
    NoPermission, // this user may not read it, or may not enter a folder on its path
    NameTooLong,  // the name or its path is longer than the file system allows
    Folder,       // a folder stands where the file should be
    NotRegular,   // a device, a pipe or a socket
    NotAFolder,   // a file stands where a folder should be (folders only)
    LinkLoop,     // its symbolic links lead round in a circle, or through more than the system follows
    Other,        // anything else: the system's own words are in systemText
};

struct Unreadability {
    Unreadable reason = Unreadable::None;
    QString systemText; // the system's description of an Other failure (not translated)
};

// Asks the system now whether the file at path opens for reading as a regular file, and why not.
Unreadability WhyUnreadable(const QString& path);

// Asks the system now whether the folder at path can be listed and the files in it reached, and why not.
Unreadability WhyFolderUnreadable(const QString& path);

} // namespace RegularFile
