/*
 * Checks that RegularFile opens and reads ordinary files up to a byte limit and turns away
 * whatever else stands at a path. The first test covers ReadAll and Open, which only tell success
 * from refusal; the second covers Read, which also gives the reason. Device nodes join the cases
 * only if they could be made, and the skip comes last so that the other checks run first.
 */
#include "platform/RegularFile.h"

#include "support/DeviceNode.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// EXPECT is used because the ASSERT macros return without a value and so do not compile in a
// function that returns one.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

// The name is fixed, so a folder can take one call: mkfifo fails on a path that exists.
QString MakeFifo(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("fifo"));
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

} // namespace

TEST(RegularFile, OnlyRegularFilesWithinTheLimitAreRead) {
    QTemporaryDir dir;
    const QString plain = WriteFile(dir, QStringLiteral("a.bin"), QByteArray("0123456789"));
    const QString fifo = MakeFifo(dir); // nobody writes: an open for reading would wait for ever
    const QString zero = dir.filePath(QStringLiteral("zero"));
    const QString null = dir.filePath(QStringLiteral("null"));
    // An empty text means the node was made. The second is tried only after the first succeeded,
    // so the text stays empty only if both exist.
    QString noDevice = MakeDeviceNode(zero, MemoryDevice::Zero);
    if (noDevice.isEmpty()) {
        noDevice = MakeDeviceNode(null, MemoryDevice::Null);
    }
    const auto start = std::chrono::steady_clock::now();

    // The limit is inclusive: ten bytes pass with 10 and are refused with 9.
    EXPECT_EQ(RegularFile::ReadAll(plain, 10).value_or("none"), QByteArray("0123456789"));
    EXPECT_FALSE(RegularFile::ReadAll(plain, 9).has_value()) << "larger than the limit";
    // An empty file is a success even with a limit of 0; the fallback "none" would show if it were
    // taken for a refusal.
    EXPECT_EQ(RegularFile::ReadAll(WriteFile(dir, QStringLiteral("e"), {}), 0).value_or("none"),
              QByteArray());
    QStringList refused{fifo, dir.path(), dir.filePath(QStringLiteral("missing")), QString()};
    if (noDevice.isEmpty()) {
        refused << zero << null;
    }
    for (const QString& path : refused) {
        EXPECT_FALSE(RegularFile::ReadAll(path, 1 << 20).has_value()) << path.toStdString();
        QFile file;
        EXPECT_FALSE(RegularFile::Open(file, path)) << path.toStdString();
        EXPECT_FALSE(file.isOpen());
    }
    QFile file;
    ASSERT_TRUE(RegularFile::Open(file, plain));
    EXPECT_EQ(file.readAll(), QByteArray("0123456789"));

    // A link to a regular file is followed; one to a FIFO is refused as the FIFO is.
    ASSERT_TRUE(QFile::link(plain, dir.filePath(QStringLiteral("to-plain"))));
    // What counts is the file at the end of the link, not the link itself.
    ASSERT_TRUE(QFile::link(fifo, dir.filePath(QStringLiteral("to-fifo"))));
    EXPECT_TRUE(RegularFile::ReadAll(dir.filePath(QStringLiteral("to-plain")), 10).has_value());
    EXPECT_FALSE(RegularFile::ReadAll(dir.filePath(QStringLiteral("to-fifo")), 10).has_value());
    // Opened, the FIFO would hold the reader for ever.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    if (!noDevice.isEmpty()) {
        GTEST_SKIP() << "the device cases: " << noDevice.toStdString();
    }
}

TEST(RegularFile, ARefusedFileSaysWhy) {
    QTemporaryDir dir;
    const QString plain = WriteFile(dir, QStringLiteral("a.bin"), QByteArray("0123456789"));
    using F = RegularFile::Failure;
    const QString zero = dir.filePath(QStringLiteral("zero"));
    const QString noZero = MakeDeviceNode(zero, MemoryDevice::Zero);
    // Things that exist but are not regular files give NotRegular; a missing or empty path gives
    // CannotOpen.
    std::vector<std::pair<QString, F>> cases = {
        {MakeFifo(dir), F::NotRegular},
        {dir.path(), F::NotRegular},
        {dir.filePath(QStringLiteral("missing")), F::CannotOpen},
        {QString(), F::CannotOpen},
    };
    if (noZero.isEmpty()) {
        cases.emplace_back(zero, F::NotRegular);
    }
    for (const auto& [path, failure] : cases) {
        // The limit of 1,048,576 bytes is generous, so that size is not what gets these paths
        // refused.
        const RegularFile::ReadResult r = RegularFile::Read(path, 1 << 20);
        EXPECT_FALSE(r.bytes.has_value()) << path.toStdString();
        EXPECT_EQ(r.failure, failure) << path.toStdString();
    }
    EXPECT_EQ(RegularFile::Read(plain, 9).failure, F::TooLarge);
    // At exactly ten bytes the same file is read whole, and the failure reads None.
    const RegularFile::ReadResult whole = RegularFile::Read(plain, 10);
    EXPECT_EQ(whole.failure, F::None);
    EXPECT_EQ(whole.bytes.value_or("none"), QByteArray("0123456789"));
    if (!noZero.isEmpty()) {
        GTEST_SKIP() << "the device case: " << noZero.toStdString();
    }
}
