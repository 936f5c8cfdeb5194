#include "link/DownloadFile.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/QuitLoopFromAnyThread.h"
#include "platform/RegularFile.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <thread>

namespace DownloadFile {

namespace {

// Reads the file on a thread of its own; the calling thread runs its events (the user's input as asked)
// meanwhile and is told the progress every kTickMs.
RegularFile::ReadResult ReadAside(const QString& path, qint64 maxBytes, const Progress& progress,
                                  UserInput input) {
    constexpr int kTickMs = 50;
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    RegularFile::ReadResult read;
    QEventLoop loop;
    std::thread reader([&] {
        read = RegularFile::Read(path, maxBytes, [&done, &total](qint64 d, qint64 t) {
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
    reader.join();
    if (progress && read.bytes) {
        progress(read.bytes->size(), read.bytes->size());
    }
    return read;
}

} // namespace

Result Read(const QString& path, qint64 maxBytes, int cannotOpenText, bool withPath, const Progress& progress,
            UserInput input) {
    RegularFile::ReadResult read = ReadAside(path, maxBytes, progress, input);
    Result out;
    switch (read.failure) {
    case RegularFile::Failure::None:
        out.bytes = std::move(read.bytes);
        break;
    case RegularFile::Failure::NotRegular:
        out.message = CBase::GetLangText(80980_txt) + u'\n' + path;
        break;
    case RegularFile::Failure::TooLarge:
        out.message = CBase::GetLangText(80981_txt) + u'\n' + path;
        break;
    case RegularFile::Failure::CannotOpen:
    case RegularFile::Failure::ReadError:
        out.message = CBase::GetLangText(cannotOpenText) + (withPath ? path : QString());
        break;
    }
    return out;
}

} // namespace DownloadFile
