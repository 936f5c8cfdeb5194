#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Reading the file the user chose for a download: read whole before anything is sent, regular files only
// (a FIFO or a device is refused at once instead of holding the program or filling its memory), and never
// more than the download can announce.
namespace DownloadFile {

// A body's length travels as an unsigned 32-bit number (the length packet, the language load command).
inline constexpr qint64 kMaxBodyBytes = 0xFFFFFFFFLL;
// Firmware and MPT1327 data files carry the 10-byte trailer behind their body.
inline constexpr qint64 kMaxTrailedFileBytes = kMaxBodyBytes + 10;

struct Result {
    std::optional<QByteArray> bytes;
    QString message; // what to tell the user when the file was not read
};

// Told on the calling thread, while a file is read, the bytes read so far and the file's size.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Whether the calling thread takes the user's input while the file is read: a caller that takes it has left
// only what may be done meanwhile (a stop request) enabled.
enum class UserInput { HeldBack, Taken };

// Reads the file at path, of at most maxBytes bytes. A file that cannot be opened or read, or that is empty,
// is refused naming the file and why; one that is no regular file or is too large gets a text that says so,
// with the path. The file is read on a thread of its own while the calling thread keeps
// handling its events (the user's input only when input says so), so that a large file does not freeze the
// windows; progress is told there as the file comes in, and once more at its end.
Result Read(const QString& path, qint64 maxBytes, const Progress& progress = {},
            UserInput input = UserInput::HeldBack);

// How Read reads: runs read on a thread of its own while the calling thread handles its events (the user's
// input only when input says so), tells progress there every 50 ms what read has reported so far, and once
// more at the end (the whole, when bytes came). read is handed what to tell its progress to.
using Reader = std::function<std::optional<QByteArray>(const Progress& readProgress)>;
std::optional<QByteArray> ReadAside(const Reader& read, const Progress& progress,
                                    UserInput input = UserInput::HeldBack);

} // namespace DownloadFile
