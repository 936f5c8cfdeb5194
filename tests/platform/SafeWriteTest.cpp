#include "platform/SafeWrite.h"

#include "support/FileBytes.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Pattern(qsizetype size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(seed + i * 13);
    }
    return bytes;
}

// The files of a folder: a failed write leaves none behind.
QStringList Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// A good file on a disk with no byte left.
class SafeWriteFullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (!disk.Unavailable().isEmpty()) {
            GTEST_SKIP() << disk.Unavailable().toStdString();
        }
        path = disk.WriteFile(QStringLiteral("good.dat"), old);
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(disk.Fill());
    }

    FullDisk disk;
    const QByteArray old = Pattern(6000, 'o');
    QString path;
};

} // namespace

TEST(SafeWrite, ReplacesTheFileAndKeepsOwnerOnlyFilesPrivate) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    ASSERT_TRUE(WriteFileBytes(path, Pattern(100, 'a')));
    ASSERT_TRUE(SafeWrite::ReplaceFile(path, "new"));
    EXPECT_EQ(ReadFileBytes(path), "new");
    ASSERT_TRUE(SafeWrite::ReplaceFile(path, QByteArray()));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);

    const QString secret = dir.filePath(QStringLiteral("keys.ini"));
    ASSERT_TRUE(SafeWrite::ReplaceFile(secret, "key=1", SafeWrite::Access::OwnerOnly));
    EXPECT_EQ(QFileInfo(secret).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    EXPECT_FALSE(SafeWrite::ReplaceFile(dir.filePath(QStringLiteral("no/such/folder/x")), "x"));
    EXPECT_EQ(Files(dir.path()), QStringList({"a.ini", "keys.ini"}));
}

// On a full disk the replacement fails whatever its size (within the file buffer or beyond it), the old file
// is byte for byte as it was, and no temporary file is left.
TEST_F(SafeWriteFullDisk, ReplacingKeepsTheOldFileWhole) {
    for (const qsizetype size : {qsizetype{1}, qsizetype{5250}, qsizetype{40000}}) {
        EXPECT_FALSE(SafeWrite::ReplaceFile(path, Pattern(size, 'n'))) << size << " bytes";
        EXPECT_EQ(ReadFileBytes(path), old) << size << " bytes";
        EXPECT_EQ(Files(QFileInfo(path).absolutePath()), QStringList({"filler", "good.dat"}));
    }
}

// A save file written piece by piece (as an upload arrives) is committed only when every piece is on the
// disk.
TEST_F(SafeWriteFullDisk, CommitOfAPiecewiseWriteFails) {
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int block = 0; block < 3; ++block) {
        ASSERT_EQ(file.write(Pattern(512, static_cast<char>(block))), 512); // buffered: nothing fails yet
    }
    EXPECT_FALSE(SafeWrite::Commit(file));
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(Files(QFileInfo(path).absolutePath()), QStringList({"filler", "good.dat"}));
}

TEST(SafeWrite, CommitWritesAPiecewiseFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("upload.ini"));
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ab");
    file.write("cd");
    ASSERT_TRUE(SafeWrite::Commit(file));
    EXPECT_EQ(ReadFileBytes(path), "abcd");
    QSaveFile never(dir.filePath(QStringLiteral("never")));
    EXPECT_FALSE(SafeWrite::Commit(never)); // not opened
}
