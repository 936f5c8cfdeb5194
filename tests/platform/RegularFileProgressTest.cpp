// A regular file read in pieces into one buffer, its progress told after each piece.
#include "platform/RegularFile.h"

#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(RegularFileProgress, AFileIsReadInPiecesAndEachIsTold) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bin"));
    constexpr qint64 kMiB = 1024 * 1024;
    QByteArray content(9 * kMiB + 3, '\0');
    for (qsizetype i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i % 251);
    }
    ASSERT_TRUE(WriteFileBytes(path, content));
    std::vector<std::pair<qint64, qint64>> told;
    const RegularFile::ReadResult read = RegularFile::Read(
        path, content.size(), [&told](qint64 done, qint64 total) { told.emplace_back(done, total); });
    ASSERT_TRUE(read.bytes);
    EXPECT_EQ(*read.bytes, content);
    const std::vector<std::pair<qint64, qint64>> expected = {
        {4 * kMiB, content.size()}, {8 * kMiB, content.size()}, {content.size(), content.size()}};
    EXPECT_EQ(told, expected);
    // One byte over the limit: refused before anything is read or told.
    told.clear();
    EXPECT_EQ(
        RegularFile::Read(path, content.size() - 1, [&told](qint64 d, qint64 t) { told.emplace_back(d, t); })
            .failure,
        RegularFile::Failure::TooLarge);
    EXPECT_TRUE(told.empty());
}
