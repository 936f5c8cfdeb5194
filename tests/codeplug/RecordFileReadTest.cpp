// Opening a record-tree file reads every byte of it, whatever size the file reports.
#include "codeplug/RecordTree.h"

#include "support/TempProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A file that does not open is reported with its path and yields an empty vector, so the null
// pointer is never followed.
std::vector<uint8_t> Read(const QString& path) {
    const std::unique_ptr<CRecFile> file = CRecFile::OpenExisting(path);
    EXPECT_NE(file, nullptr) << path.toStdString();
    return file ? file->Bytes() : std::vector<uint8_t>{};
}

// The product alone repeats every 256 bytes; the quotient shifts it, so byte 0 is 0 but byte 256
// is 1. A block read twice or put in the wrong place therefore shows up in the comparison.
std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }
    return bytes;
}

} // namespace

TEST(RecordFileRead, EveryByteOfFilesOfAnySize) {
    TempProgramFolder folder;
    // Covers the empty file, sizes on and just below 4096, and sizes that are no multiple of it.
    for (const size_t size :
         {size_t{0}, size_t{1}, size_t{24}, size_t{4095}, size_t{4096}, size_t{70001}, size_t{1597176}}) {
        const std::vector<uint8_t> bytes = Pattern(size);
        const QString path = folder.WriteFile(
            "f.dat", QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(size)));
        EXPECT_EQ(Read(path), bytes) << size;
    }
}

TEST(RecordFileRead, AFileThatReportsNoSizeIsReadToItsEnd) {
    // The kernel reports the size 0 for this file and still returns its bytes.
    QFile file(QStringLiteral("/proc/self/cmdline"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_EQ(file.size(), 0);
    const QByteArray expected = file.readAll();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(Read(file.fileName()), std::vector<uint8_t>(expected.begin(), expected.end()));
}

// A folder exists as a path but has no bytes to read, so it must give null just like a missing
// file.
TEST(RecordFileRead, AMissingFileOrAFolderGivesNoFile) {
    TempProgramFolder folder;
    EXPECT_EQ(CRecFile::OpenExisting(folder.FilePath("none.dat")), nullptr);
    EXPECT_EQ(CRecFile::OpenExisting(folder.Path()), nullptr);
}
