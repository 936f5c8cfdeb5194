/*
 * Checks the file helpers of CBase against real files in a temporary program folder: UTF-16 text
 * export, binary writing, reading as hex text and reading into a buffer of fixed size. The binary
 * helpers report a byte count, with -1 for failure, so that an empty file (0) and a missing one
 * stay distinct.
 */
#include "common/Base.h"

#include "support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <vector>

TEST(FileHelpers, UnicodeTextFileReplacesTheOldFile) {
    TempProgramFolder folder;
    const QString path = folder.FilePath("export.csv");
    ASSERT_TRUE(CBase::WriteUnicodeTextFile(path, QString(100, u'x')));
    // Two bytes of byte order mark and 100 characters of two bytes make 202. The shorter text
    // below must give 2 + 20 = 22, which fails if the old tail remains.
    EXPECT_EQ(folder.ReadFile("export.csv").size(), 202);
    ASSERT_TRUE(CBase::WriteUnicodeTextFile(path, QStringLiteral("0123456789")));
    const QByteArray bytes = folder.ReadFile("export.csv");
    ASSERT_EQ(bytes.size(), 22);
    // The literal is split so that the digit 0 is not read as part of \xFE, and the length is
    // passed because the text holds a zero byte.
    EXPECT_EQ(bytes.left(4), QByteArray("\xFF\xFE"
                                        "0\0",
                                        4));
    ASSERT_TRUE(CBase::WriteUnicodeTextFile(path, QStringLiteral("中")));
    // U+4E2D is stored low byte first.
    EXPECT_EQ(folder.ReadFile("export.csv"), QByteArray("\xFF\xFE\x2D\x4E", 4));
    EXPECT_FALSE(CBase::WriteUnicodeTextFile(folder.FilePath("no/such/dir/x.csv"), "x"));
}

TEST(FileHelpers, BinaryFiles) {
    TempProgramFolder folder;
    const std::vector<uint8_t> bytes = {0x00, 0xAB, 0xFF};
    const QString path = folder.FilePath("three.bin");
    EXPECT_EQ(CBase::WriteBinaryFile(path, bytes), 3);
    EXPECT_EQ(CBase::WriteBinaryFile(folder.FilePath("no/such/dir/x.bin"), bytes), -1);

    QString text = "old";
    EXPECT_EQ(CBase::ReadFileAsHexText(path, text), 3);
    EXPECT_EQ(text, "00ABFF");
    EXPECT_EQ(CBase::WriteBinaryFile(folder.FilePath("empty.bin"), {}), 0);
    EXPECT_EQ(CBase::ReadFileAsHexText(folder.FilePath("empty.bin"), text), 0);
    EXPECT_EQ(text, "");
    // Set again because the empty file has just cleared it; otherwise the check after the missing
    // file would prove nothing.
    text = "old";
    EXPECT_EQ(CBase::ReadFileAsHexText(folder.FilePath("missing.bin"), text), -1);
    EXPECT_EQ(text, "");
}

TEST(FileHelpers, ReadFileToBufferStopsAtTheBufferOrTheFile) {
    TempProgramFolder folder;
    std::vector<uint8_t> content(10000);
    for (size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<uint8_t>(i * 7);
    }
    const QString path = folder.FilePath("big.bin");
    ASSERT_EQ(CBase::WriteBinaryFile(path, content), 10000);

    std::vector<uint8_t> buffer(9001, 0xEE);
    // The vector has one byte more than the span, and that byte must keep its 0xEE.
    EXPECT_EQ(CBase::ReadFileToBuffer(path, std::span(buffer).first(9000)), 9000);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 9000, content.begin()));
    EXPECT_EQ(buffer[9000], 0xEE);

    buffer.assign(20000, 0xEE);
    // With room to spare, the result is the file's size and the rest of the buffer is left alone.
    EXPECT_EQ(CBase::ReadFileToBuffer(path, buffer), 10000);
    EXPECT_TRUE(std::equal(content.begin(), content.end(), buffer.begin()));
    EXPECT_EQ(buffer[10000], 0xEE);
    EXPECT_EQ(CBase::ReadFileToBuffer(folder.FilePath("missing.bin"), buffer), -1);
}
