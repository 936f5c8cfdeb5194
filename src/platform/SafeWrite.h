#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

class QFile;
class QFileDevice;
class QSaveFile;

// Every file the program writes (codeplugs, templates, exports, settings, the repeater's configuration, logs)
// is written to a temporary file beside it and renamed over it only once every byte is on the disk: a failed
// write, a full disk included, leaves the file that was there byte for byte as it was, and is reported with
// the file and the reason, so that the user can be told what to do about it.
namespace SafeWrite {

// Who may read the file written.
enum class Access {
    Default,   // as the file it replaces allowed, or the usual rights for a new file
    OwnerOnly, // the owner only, from the moment the temporary file exists (passwords, network keys)
};

// Why a write failed, as far as the system tells.
enum class Failure {
    None,          // written
    MissingFolder, // the folder it goes into is not there (or a file stands where a folder of its path
                   // should)
    NoPermission,  // this user may not write into the folder, or may not replace the file
    DiskFull,      // no room left on the disk (or the user's quota is used up)
    ReadOnlyDisk,  // the disk is mounted read-only
    NameTooLong,   // the file's name (or its path) is longer than the file system allows
    IsAFolder,     // a folder stands where the file should be
    NotAFile,      // a device, a FIFO or a socket stands where the file should be (also at the end of a
                   // symbolic link): it is neither replaced nor written to
    LinkLoop,      // the symbolic links at the path lead round in a circle, or through more links than the
                   // system follows: nothing is replaced (least of all the link) nor written to
    ProgramFile,   // one of the program's own files that it reads at every start (SetProgramFiles) stands
                   // there, or the path leads to one: it is neither replaced nor written to
    Other,         // anything else: the system's own words are in Outcome::systemText (none when the
                   // system was not asked: NotWritten)
};

// What a write came to: converts to true when the file was written.
struct Outcome {
    Failure failure = Failure::None;
    QString path;       // the file that was to be written
    QString systemText; // the system's own description of the failure (not translated)

    explicit operator bool() const { return failure == Failure::None; }
};

// Replaces the file at path by bytes (creates it when missing); on failure the file at path is as it was.
// A symbolic link is followed: the file it points at is replaced, the link stays. Only a regular file is ever
// replaced: a device, a FIFO or a socket at path (or at the end of its links), and links the system cannot
// follow to their end, are refused before anything is written.
Outcome ReplaceFile(const QString& path, QByteArrayView bytes, Access access = Access::Default);

// The program's own files that it reads at every start (its language files), which no write may replace:
// a write aimed at one of them, by any name or through links, is refused before anything is written. Replaces
// the files named before; an empty list allows every file again.
void SetProgramFiles(const QStringList& paths);

// Of several writes, the first that failed is the one the user is told of: kept takes outcome when nothing
// failed before it.
void KeepFirstFailure(Outcome& kept, Outcome outcome);

// Ends a save file that was opened and written piece by piece: the bytes still buffered are written, and the
// file is renamed over its target only when every write succeeded. Otherwise the temporary file is dropped
// and the target stays as it was. QSaveFile::commit alone reports success when the last buffered bytes do not
// fit on the disk, and the target is then replaced by a short file.
Outcome Commit(QSaveFile& file);

// Opens a save file for writing piece by piece, with the access given; the outcome tells why it could not be
// (a target that is there and is not a regular file is refused, as by ReplaceFile).
Outcome Open(QSaveFile& file, Access access = Access::Default);

// Why a file the caller writes itself (a log it appends to) could not be opened or written: error is errno
// as the failing call left it.
Outcome FailureOf(const QFileDevice& file, int error);
// The same for a file at path that the caller asked the system to make some other way (a temporary folder
// for it, say).
Outcome Refused(const QString& path, int error);

// Makes the folder the file at path goes into, with every folder above it that is missing (the owner's alone
// with OwnerOnly); an existing folder is left as it is. When a folder cannot be made the outcome names the
// file and why the folder could not be made (no permission, a read-only or full disk, ...), not merely that
// it is missing.
Outcome MakeFolderFor(const QString& path, Access access = Access::Default);

// A file not written for a reason of the caller's own, before the system was asked (nothing to write, a name
// the file cannot hold): the message names the file alone.
Outcome NotWritten(const QString& path);

// Writes a piece into a save file opened with Open. On failure the temporary file is dropped (the target
// stays as it was) and the outcome tells why.
Outcome Write(QSaveFile& file, QByteArrayView bytes);

// A log grows line by line and is never replaced: appends bytes to the end of the file at path (made with
// the access given when missing; OwnerOnly also takes an older file's rights from others), unbuffered. On
// failure what the file held stays; at most a part of bytes was added. Only a regular file is appended to: a
// device, a FIFO or a socket at path is refused at once, without waiting for a reader.
Outcome Append(const QString& path, QByteArrayView bytes, Access access = Access::Default);

// Starts a log the caller writes line by line itself: opens the file at path for writing, unbuffered, empty
// (made when missing). Only a regular file is opened: a device, a FIFO or a socket is refused at once. The
// file is opened on the descriptor that was checked, so file.fileName() is empty: the caller keeps the path.
Outcome StartLog(QFile& file, const QString& path);

} // namespace SafeWrite
