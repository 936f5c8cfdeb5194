// The bit error rate statistic: lost frames, the window of the latest 1000 samples and the log file that
// gets one line per sample.
#include "link/BerStatistic.h"

#include "support/FullDisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QStringList LogLines(const CBerStatistic& ber) {
    QFile file(ber.LogPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last line's end
    return lines;
}

TEST(BerStatistic, ASampleOf90PercentOrMoreIsALostFrameAndStaysOutOfTheWindow) {
    QTemporaryDir dir;
    CBerStatistic ber;
    EXPECT_FALSE(ber.Add(100).counted); // not counting yet
    ber.Begin(dir.path());
    const struct {
        uint32_t sample;
        uint32_t lost;
        size_t window;
        int64_t average;
    } cases[] = {
        {9000, 1, 0, -1}, // 90.00 %: lost, the average has nothing to show
        {8999, 1, 1, 8999},
        {1, 1, 2, 4500},
        {65535, 2, 2, 4500},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(ber.Add(c.sample).counted);
        EXPECT_EQ(ber.Lost(), c.lost) << c.sample;
        EXPECT_EQ(ber.WindowSize(), c.window) << c.sample;
        EXPECT_EQ(ber.Average(), c.average) << c.sample;
    }
    EXPECT_EQ(ber.Total(), 4u);
    EXPECT_DOUBLE_EQ(ber.LostPercent(), 50.0);
    EXPECT_EQ(LogLines(ber), (QStringList{"90.00", "89.99", "0.01", "655.35"}));
}

TEST(BerStatistic, TheAverageCoversTheLatestThousandSamples) {
    QTemporaryDir dir;
    CBerStatistic ber;
    ber.Begin(dir.path());
    ber.Add(8000); // pushed out by the 1001st sample below 9000
    for (int i = 0; i < 1000; ++i) {
        ber.Add(100);
    }
    EXPECT_EQ(ber.WindowSize(), 1000u);
    EXPECT_EQ(ber.Average(), 100);
    ber.Add(9999); // lost frames do not move the window
    EXPECT_EQ(ber.Average(), 100);
    EXPECT_EQ(ber.Total(), 1002u);
}

TEST(BerStatistic, TheLogGrowsLineByLineWhileOnlyTheWindowStaysInMemory) {
    QTemporaryDir dir;
    CBerStatistic ber;
    ber.Begin(dir.path());
    EXPECT_TRUE(QFileInfo(ber.LogPath()).fileName().startsWith(QStringLiteral("BER")));
    EXPECT_EQ(QFileInfo(ber.LogPath()).absolutePath(), QDir(dir.path()).absolutePath());
    for (int i = 0; i < 5000; ++i) {
        ber.Add(static_cast<uint32_t>(i % 100));
        if (i == 2) {
            EXPECT_EQ(LogLines(ber).size(), 3); // on disk as soon as it came
        }
    }
    EXPECT_EQ(ber.WindowSize(), 1000u);
    const QStringList lines = LogLines(ber);
    ASSERT_EQ(lines.size(), 5000);
    EXPECT_EQ(lines[4999], QStringLiteral("0.99"));
    ber.End();
    EXPECT_FALSE(ber.Add(5).counted);
    EXPECT_EQ(LogLines(ber).size(), 5000);
}

TEST(BerStatistic, ResetStopsCountingAndKeepsTheTotal) {
    QTemporaryDir dir;
    CBerStatistic ber;
    ber.Begin(dir.path());
    ber.Add(9500);
    ber.Add(100);
    ber.Reset();
    EXPECT_FALSE(ber.Counting());
    EXPECT_EQ(ber.Lost(), 0u);
    EXPECT_EQ(ber.WindowSize(), 0u);
    EXPECT_EQ(ber.Total(), 2u);
}

TEST(BerStatistic, ALogThatCannotBeCreatedSaysWhyAndLeavesTheStatisticRunning) {
    CBerStatistic ber;
    const SafeWrite::Outcome log = ber.Begin(QStringLiteral("/nonexistent/folder"));
    EXPECT_EQ(log.failure, SafeWrite::Failure::MissingFolder);
    EXPECT_TRUE(log.path.startsWith(QStringLiteral("/nonexistent/folder/BER"))) << log.path.toStdString();
    EXPECT_TRUE(ber.LogPath().isEmpty());
    const CBerStatistic::Added added = ber.Add(250);
    EXPECT_TRUE(added.counted);
    EXPECT_TRUE(added.log) << "no log, nothing more to tell";
    EXPECT_EQ(ber.Average(), 250);
}

// A FIFO stands where the log goes (one for each of the next ten minutes' names): the log is refused at once,
// naming it and why, nothing waits for a reader, the FIFO stays a FIFO and the statistic goes on without it.
TEST(BerStatistic, ALogWhereAFifoStandsIsRefused) {
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    for (int second = 0; second < 600; ++second) {
        const QString name = QStringLiteral("BER") +
                             now.addSecs(second).toString(QStringLiteral("yyyyMMddHHmmss")) +
                             QStringLiteral(".txt");
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(name)).constData(), 0666), 0);
    }
    CBerStatistic ber;
    const SafeWrite::Outcome log = ber.Begin(dir.path());
    EXPECT_EQ(log.failure, SafeWrite::Failure::NotAFile);
    ASSERT_TRUE(log.path.startsWith(dir.filePath(QStringLiteral("BER")))) << log.path.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(log.path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(ber.LogPath().isEmpty());
    EXPECT_TRUE(ber.Add(250).counted);
    EXPECT_EQ(ber.Average(), 250);
}

// On a full disk the log takes whole lines while they fit; the first sample it cannot take is told once, the
// log keeps the lines before it, and the count goes on.
TEST(BerStatistic, ALogOnAFullDiskEndsWithTheLastWholeSampleAndIsToldOnce) {
    FullDisk disk;
    if (!disk.Unavailable().isEmpty()) {
        GTEST_SKIP() << disk.Unavailable().toStdString();
    }
    CBerStatistic ber;
    ASSERT_TRUE(ber.Begin(QFileInfo(disk.FilePath(QStringLiteral("x"))).absolutePath()));
    const QString path = ber.LogPath();
    ASSERT_TRUE(ber.Add(125).log);
    ASSERT_TRUE(disk.Fill());
    // What the log's last block still holds fits; then the disk refuses it.
    int taken = 1;
    SafeWrite::Outcome refused;
    for (int i = 0; i < 100000 && refused; ++i) {
        const CBerStatistic::Added added = ber.Add(static_cast<uint32_t>(1000 + i % 9000));
        ASSERT_TRUE(added.counted);
        refused = added.log;
        taken += refused ? 1 : 0;
    }
    ASSERT_FALSE(refused) << "the full disk took every line";
    EXPECT_EQ(refused.failure, SafeWrite::Failure::DiskFull);
    EXPECT_EQ(refused.path, path);
    EXPECT_TRUE(ber.LogPath().isEmpty());
    for (int i = 0; i < 5; ++i) {
        const CBerStatistic::Added added = ber.Add(200);
        EXPECT_TRUE(added.counted);
        EXPECT_TRUE(added.log) << "told once";
    }
    EXPECT_EQ(ber.Total(), static_cast<uint32_t>(taken + 1 + 5));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n")) << "no part of a line";
    EXPECT_EQ(bytes.count("\r\n"), taken);
}

} // namespace
