// The folder listings behind the searches without regard to case: a listing is served again only while the
// folder's names are unchanged, including changes that the file system stamps with the same time.
#include "platform/FileNames.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

namespace {

void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Sets the folder's modification time, as a file system with a coarse clock would stamp it.
void StampFolder(const QString& folder, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
}

} // namespace

TEST(FileNamesListing, AFolderLeftAloneIsListedAgainWhenANameComesOrGoes) {
    QTemporaryDir dir;
    Touch(dir.filePath("Qirvan.TXT"));
    StampFolder(dir.path(), std::time(nullptr) - 3600);
    EXPECT_EQ(FileNames::FindNoCase(dir.filePath("qirvan.txt")), dir.filePath("Qirvan.TXT"));
    EXPECT_TRUE(FileNames::FindNoCase(dir.filePath("pelk.txt")).isEmpty());

    Touch(dir.filePath("PELK.txt"));
    EXPECT_EQ(FileNames::FindNoCase(dir.filePath("pelk.txt")), dir.filePath("PELK.txt"));

    StampFolder(dir.path(), std::time(nullptr) - 3000);
    EXPECT_EQ(FileNames::FindNoCase(dir.filePath("pelk.txt")), dir.filePath("PELK.txt"));
    ASSERT_TRUE(QFile::remove(dir.filePath("Qirvan.TXT")));
    EXPECT_TRUE(FileNames::FindNoCase(dir.filePath("qirvan.txt")).isEmpty());
    ASSERT_TRUE(QFile::rename(dir.filePath("PELK.txt"), dir.filePath("Pelk2.txt")));
    EXPECT_TRUE(FileNames::FindNoCase(dir.filePath("pelk.txt")).isEmpty());
    EXPECT_EQ(FileNames::FindNoCase(dir.filePath("PELK2.TXT")), dir.filePath("Pelk2.txt"));
}

TEST(FileNamesListing, AChangeStampedWithTheSameTimeAsTheListingIsSeen) {
    QTemporaryDir dir;
    const time_t now = std::time(nullptr);
    StampFolder(dir.path(), now);
    EXPECT_TRUE(FileNames::FindNoCase(dir.filePath("tone2.txt")).isEmpty());
    // A name added within the same tick of the file system's clock leaves the folder's time as it was.
    Touch(dir.filePath("Tone2.TXT"));
    StampFolder(dir.path(), now);
    EXPECT_EQ(FileNames::FindNoCase(dir.filePath("tone2.txt")), dir.filePath("Tone2.TXT"));
}
