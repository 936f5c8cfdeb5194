#include "platform/SafeWrite.h"

#include "support/FileBytes.h"
#include "support/FullDisk.h"
#include "support/OrdinaryUser.h"
#include "support/RefusedTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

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
        const SafeWrite::Outcome outcome = SafeWrite::ReplaceFile(path, Pattern(size, 'n'));
        EXPECT_FALSE(outcome) << size << " bytes";
        EXPECT_EQ(outcome.failure, SafeWrite::Failure::DiskFull) << size << " bytes";
        EXPECT_EQ(outcome.path, path);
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
    const SafeWrite::Outcome outcome = SafeWrite::Commit(file);
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.failure, SafeWrite::Failure::DiskFull);
    EXPECT_EQ(outcome.path, path);
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(Files(QFileInfo(path).absolutePath()), QStringList({"filler", "good.dat"}));
}

// A piece larger than the file buffer fails at once, with its reason; the old file stays whole.
TEST_F(SafeWriteFullDisk, APieceThatDoesNotFitFails) {
    QSaveFile file(path);
    ASSERT_TRUE(SafeWrite::Open(file));
    const SafeWrite::Outcome outcome = SafeWrite::Write(file, Pattern(40000, 'p'));
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.failure, SafeWrite::Failure::DiskFull);
    EXPECT_EQ(outcome.path, path);
    EXPECT_FALSE(SafeWrite::Commit(file)) << "the file was dropped";
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(Files(QFileInfo(path).absolutePath()), QStringList({"filler", "good.dat"}));
}

// A log line that does not fit says so; what the log held stays.
TEST_F(SafeWriteFullDisk, AppendingToAFullDiskFails) {
    const SafeWrite::Outcome outcome = SafeWrite::Append(path, Pattern(5000, 'l'));
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.failure, SafeWrite::Failure::DiskFull);
    EXPECT_EQ(outcome.path, path);
    EXPECT_TRUE(ReadFileBytes(path).startsWith(old));
}

TEST(SafeWrite, AppendsToTheEndAndKeepsOwnerOnlyLogsPrivate) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("log.txt"));
    ASSERT_TRUE(SafeWrite::Append(log, "one\n", SafeWrite::Access::OwnerOnly));
    ASSERT_TRUE(SafeWrite::Append(log, "two\n", SafeWrite::Access::OwnerOnly));
    EXPECT_EQ(ReadFileBytes(log), "one\ntwo\n");
    EXPECT_EQ(QFileInfo(log).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // An older log others could read becomes the owner's alone.
    const QString older = dir.filePath(QStringLiteral("older.txt"));
    ASSERT_TRUE(WriteFileBytes(older, "old\n"));
    ASSERT_TRUE(QFile::setPermissions(older, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(SafeWrite::Append(older, "new\n", SafeWrite::Access::OwnerOnly));
    EXPECT_EQ(ReadFileBytes(older), "old\nnew\n");
    EXPECT_EQ(QFileInfo(older).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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

// Every refused write says why, whether the save file is replaced at once or written piece by piece, and
// nothing is left in the folder.
TEST(SafeWrite, AFailedWriteNamesItsReason) {
    QTemporaryDir dir;
    // Others may look into the folder (an ordinary user's view is checked below), but only root may write.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
    const QString file = dir.filePath(QStringLiteral("a.dat"));
    ASSERT_TRUE(WriteFileBytes(file, "old"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString sub = dir.filePath(QStringLiteral("sub"));

    struct Case {
        const char* what;
        QString path;
        SafeWrite::Failure failure;
        bool asOrdinaryUser = false;
    };
    const Case cases[] = {
        {"a folder that is missing", dir.filePath(QStringLiteral("no/such/folder/x.dat")),
         SafeWrite::Failure::MissingFolder},
        {"a file where the folder should be", dir.filePath(QStringLiteral("a.dat/x.dat")),
         SafeWrite::Failure::MissingFolder},
        {"a folder where the file should be", sub, SafeWrite::Failure::IsAFolder},
        {"a name longer than the file system takes", dir.filePath(QString(300, u'n')),
         SafeWrite::Failure::NameTooLong},
        {"a folder this user may not write into", dir.filePath(QStringLiteral("new.dat")),
         SafeWrite::Failure::NoPermission, true},
        {"a file this user may not replace", file, SafeWrite::Failure::NoPermission, true},
    };
    enum class Way { Replace, Piecewise, Append };
    for (const Case& c : cases) {
        for (const Way way : {Way::Replace, Way::Piecewise, Way::Append}) {
            const char* how = way == Way::Replace     ? ""
                              : way == Way::Piecewise ? ", piece by piece"
                                                      : ", appended";
            SafeWrite::Outcome outcome;
            {
                std::optional<OrdinaryUser> user;
                if (c.asOrdinaryUser) {
                    user.emplace();
                    ASSERT_TRUE(user->Checked()) << "this thread could not take an ordinary user's rights";
                }
                if (way == Way::Piecewise) {
                    QSaveFile save(c.path);
                    outcome = SafeWrite::Open(save);
                    if (outcome) {
                        outcome = SafeWrite::Write(save, "new");
                    }
                    if (outcome) {
                        outcome = SafeWrite::Commit(save);
                    }
                } else if (way == Way::Append) {
                    outcome = SafeWrite::Append(c.path, "new");
                } else {
                    outcome = SafeWrite::ReplaceFile(c.path, "new");
                }
            }
            EXPECT_FALSE(outcome) << c.what << how;
            EXPECT_EQ(outcome.failure, c.failure) << c.what << how;
            EXPECT_EQ(outcome.path, c.path) << c.what << how;
        }
    }
    EXPECT_EQ(ReadFileBytes(file), "old");
    EXPECT_EQ(Files(dir.path()), QStringList({"a.dat"}));
}

// Something that is not a regular file stands where the file should be (a FIFO, a link to a FIFO or to a
// device, a link to itself, more links than the system follows): every way of writing refuses it at once,
// before a byte is written, naming the file and why; the FIFO, the device and the links stay what they were
// and no file is left beside them. A FIFO with no reader holds nothing.
TEST(SafeWrite, WhatIsNotARegularFileIsNeitherReplacedNorWrittenTo) {
    enum class Way { Replace, Piecewise, Append, Log };
    const struct {
        Way way;
        const char* how;
    } ways[] = {{Way::Replace, "replaced"},
                {Way::Piecewise, "written piece by piece"},
                {Way::Append, "appended to"},
                {Way::Log, "started as a log"}};
    for (const RefusedTarget::Place place : RefusedTarget::kNotFiles) {
        for (const auto& way : ways) {
            RefusedTarget target(place, QStringLiteral("a.dat"), {});
            if (!target.Unavailable().isEmpty()) {
                GTEST_SKIP() << target.Unavailable().toStdString(); // the device, the last case, needs root
            }
            SCOPED_TRACE(target.What());
            SCOPED_TRACE(way.how);
            SafeWrite::Outcome outcome;
            QSaveFile save(target.Path());
            QFile log;
            switch (way.way) {
            case Way::Replace:
                outcome = SafeWrite::ReplaceFile(target.Path(), "new");
                break;
            case Way::Piecewise:
                outcome = SafeWrite::Open(save);
                EXPECT_FALSE(save.isOpen());
                if (outcome) {
                    outcome = SafeWrite::Write(save, "new");
                }
                if (outcome) {
                    outcome = SafeWrite::Commit(save);
                }
                break;
            case Way::Append:
                outcome = SafeWrite::Append(target.Path(), "new");
                break;
            case Way::Log:
                outcome = SafeWrite::StartLog(log, target.Path());
                EXPECT_FALSE(log.isOpen());
                break;
            }
            EXPECT_FALSE(outcome);
            const bool loop =
                place == RefusedTarget::Place::LinkToItself || place == RefusedTarget::Place::LinkChain;
            EXPECT_EQ(outcome.failure, loop ? SafeWrite::Failure::LinkLoop : SafeWrite::Failure::NotAFile);
            EXPECT_EQ(outcome.path, target.Path());
            EXPECT_TRUE(target.Untouched());
        }
    }
}

// A regular file, and one reached through a symbolic link, is written as before: through the link the file
// it points at gets the bytes and the link stays a link.
TEST(SafeWrite, ARegularFileAndALinkToOneAreWritten) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.dat"));
    const QString link = dir.filePath(QStringLiteral("link.dat"));
    ASSERT_TRUE(WriteFileBytes(file, "old"));
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(SafeWrite::ReplaceFile(link, "replaced"));
    EXPECT_EQ(ReadFileBytes(file), "replaced");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), file);
    {
        QSaveFile save(link);
        ASSERT_TRUE(SafeWrite::Open(save));
        ASSERT_TRUE(SafeWrite::Write(save, "piece"));
        ASSERT_TRUE(SafeWrite::Commit(save));
    }
    EXPECT_EQ(ReadFileBytes(file), "piece");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), file);
    ASSERT_TRUE(SafeWrite::Append(link, "+more"));
    EXPECT_EQ(ReadFileBytes(file), "piece+more");
    {
        QFile log;
        ASSERT_TRUE(SafeWrite::StartLog(log, link));
        EXPECT_EQ(log.write("line\n"), 5);
    }
    EXPECT_EQ(ReadFileBytes(file), "line\n");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), file);
    // A link to no file yet makes the file it points at.
    const QString dangling = dir.filePath(QStringLiteral("dangling.dat"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("new.dat")), dangling));
    ASSERT_TRUE(SafeWrite::ReplaceFile(dangling, "made"));
    EXPECT_EQ(ReadFileBytes(dir.filePath(QStringLiteral("new.dat"))), "made");
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(Files(dir.path()), QStringList({"a.dat", "dangling.dat", "link.dat", "new.dat"}));
}

// Of several writes that failed, the user is told of the first; a write that succeeded after it does not
// hide it.
TEST(SafeWrite, TheFirstOfSeveralFailuresIsKept) {
    const SafeWrite::Outcome first{SafeWrite::Failure::NoPermission, QStringLiteral("/a/first.ini"), {}};
    const SafeWrite::Outcome second{SafeWrite::Failure::DiskFull, QStringLiteral("/a/second.ini"), {}};
    SafeWrite::Outcome kept;
    SafeWrite::KeepFirstFailure(kept, {});
    EXPECT_TRUE(kept);
    SafeWrite::KeepFirstFailure(kept, first);
    SafeWrite::KeepFirstFailure(kept, second);
    SafeWrite::KeepFirstFailure(kept, {});
    EXPECT_EQ(kept.failure, SafeWrite::Failure::NoPermission);
    EXPECT_EQ(kept.path, QStringLiteral("/a/first.ini"));
}
