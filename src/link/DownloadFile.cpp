/*
 * Reads a file on a second thread while the calling thread runs a local event loop, then turns the
 * outcome into bytes or a message for the user. Read supplies the reading step and maps its
 * failure kinds to texts; ReadAside owns the thread, the timer and the loop. Progress crosses
 * between the threads in atomics, the bytes only through the join.
 */
#include "link/DownloadFile.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/QuitLoopFromAnyThread.h"
#include "common/WriteFailureText.h"
#include "platform/RegularFile.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <thread>

namespace DownloadFile {

std::optional<QByteArray> ReadAside(const Reader& read, const Progress& progress, UserInput input) {
    constexpr int kTickMs = 50;
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::optional<QByteArray> bytes;
    QEventLoop loop;
    std::thread reader([&] {
        bytes = read([&done, &total](qint64 d, qint64 t) {
            total = t;
            done = d;
        });
        QuitLoopFromAnyThread(&loop);
    });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (progress) {
            progress(done, total);
        }
    });
    tick.start(kTickMs);
    loop.exec(input == UserInput::Taken ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // The reader holds references to the locals above, so it must end before they go. The join
    // also makes its plain write to bytes visible here.
    reader.join();
    if (progress && bytes) {
        progress(bytes->size(), bytes->size());
    }
    return bytes;
}

Result Read(const QString& path, qint64 maxBytes, const Progress& progress, UserInput input) {
    RegularFile::ReadResult read;
    // The lambda fills read on the reader thread and moves the bytes out as its return value. This
    // assignment puts them back after the join, while read.failure stays where the lambda left it.
    read.bytes = ReadAside(
        [&](const Progress& readProgress) {
            read = RegularFile::Read(path, maxBytes, readProgress);
            return std::move(read.bytes);
        },
        progress, input);
    Result out;
    switch (read.failure) {
    case RegularFile::Failure::None:
        if (read.bytes->isEmpty()) {
            out.message = ContentFailureMessage(207_txt, path, 98957_txt); // nothing to download
        } else {
            out.bytes = std::move(read.bytes);
        }
        break;
    case RegularFile::Failure::NotRegular:
        // A folder is named as the other readers name it; a device, a FIFO or a socket is no regular file.
        out.message = RegularFile::WhyUnreadable(path).reason == RegularFile::Unreadable::Folder
                          ? ReadFailureMessage(207_txt, path)
                          : CBase::GetLangText(80980_txt) + u'\n' + path;
        break;
    case RegularFile::Failure::TooLarge:
        out.message = CBase::GetLangText(80981_txt) + u'\n' + path;
        break;
    case RegularFile::Failure::CannotOpen:
    case RegularFile::Failure::ReadError:
        out.message = ReadFailureMessage(207_txt, path);
        break;
    }
    return out;
}

} // namespace DownloadFile
