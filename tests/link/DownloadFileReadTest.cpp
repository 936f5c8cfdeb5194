// Reading a download file: off the calling thread, whose events keep running and who is told the progress,
// and without a second copy of the body when the trailer is split off.
#include "common/Base.h"
#include "link/DownloadFile.h"
#include "link/DownloadFormats.h"

#include "support/FileBytes.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// Bytes that repeat only every 251 bytes, so that a piece read to the wrong place shows.
QByteArray Pattern(qsizetype size) {
    QByteArray ramp(251, Qt::Uninitialized);
    std::iota(ramp.begin(), ramp.end(), '\0');
    return ramp.repeated(size / ramp.size() + 1).left(size);
}

} // namespace

TEST(DownloadFileRead, TheCallingThreadKeepsHandlingItsEventsAndIsToldTheProgress) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("firmware.bin"));
    const QByteArray content = Pattern(9 * 1024 * 1024 + 5);
    ASSERT_TRUE(WriteFileBytes(path, content));

    bool eventRan = false;
    QTimer::singleShot(0, [&eventRan] { eventRan = true; }); // due as soon as the thread looks at its events
    std::vector<std::pair<qint64, qint64>> told;
    bool toldElsewhere = false;
    QThread* const caller = QThread::currentThread();
    const DownloadFile::Result read =
        DownloadFile::Read(path, DownloadFile::kMaxBodyBytes, [&](qint64 done, qint64 total) {
            told.emplace_back(done, total);
            toldElsewhere = toldElsewhere || QThread::currentThread() != caller;
        });
    EXPECT_TRUE(eventRan); // the read did not hold the thread's events
    ASSERT_TRUE(read.bytes);
    EXPECT_EQ(*read.bytes, content);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), (std::pair<qint64, qint64>{content.size(), content.size()}));
    EXPECT_FALSE(toldElsewhere);
}

// The progress is told while the read runs, not only once it has ended: this read goes on only once the
// calling thread has been told its first piece (or after 30 s, and then the test fails).
TEST(DownloadFileRead, TheProgressIsToldWhileTheReadRuns) {
    std::atomic<bool> toldFirstPiece{false};
    std::vector<std::pair<qint64, qint64>> told;
    const std::optional<QByteArray> bytes = DownloadFile::ReadAside(
        [&toldFirstPiece](const DownloadFile::Progress& readProgress) {
            readProgress(4, 10);
            for (int i = 0; i < 3000 && !toldFirstPiece; ++i) {
                QThread::msleep(10);
            }
            readProgress(10, 10);
            return std::optional<QByteArray>(QByteArray(10, 'x'));
        },
        [&](qint64 done, qint64 total) {
            told.emplace_back(done, total);
            toldFirstPiece = toldFirstPiece || done == 4;
        });
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(std::find(told.begin(), told.end(), std::pair<qint64, qint64>{4, 10}) != told.end())
        << "the first piece was not told during the read";
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), (std::pair<qint64, qint64>{10, 10}));
}

TEST(DownloadFileRead, ARefusedFileIsStillRefusedWithItsText) {
    TempProgramFolder program; // the program's texts, in English
    QTemporaryDir dir;
    const QString gone = dir.filePath(QStringLiteral("gone.bin"));
    const DownloadFile::Result read = DownloadFile::Read(gone, 100, [](qint64, qint64) {});
    EXPECT_FALSE(read.bytes);
    EXPECT_EQ(read.message,
              "The file cannot be opened or read!\nFile: " + gone + "\nReason: the file does not exist.");
}

TEST(DownloadFileRead, SplittingTheTrailerKeepsTheFilesBufferForTheBody) {
    QByteArray file = Pattern(100000);
    file.replace(file.size() - 10, 10,
                 QByteArray("VORL\x07"
                            "0...0",
                            10));
    const char* const buffer = file.constData();
    const TrailedFile split = SplitTrailedFile(std::move(file));
    ASSERT_EQ(split.errorText, 0);
    EXPECT_EQ(split.body.size(), 100000 - 10);
    EXPECT_EQ(split.body.constData(), buffer); // the body was not copied
    EXPECT_EQ(split.body, Pattern(100000).left(100000 - 10));
}
