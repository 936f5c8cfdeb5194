/*
 * Checks conversion between Unicode and the GBK and Windows-1252 code pages, the choice of
 * encoding for a text file's raw bytes, and file lookup without regard to case. Expected bytes are
 * written out as literals, so the conversions are held to fixed values and not only to each other.
 */
#include "platform/CodePage.h"
#include "platform/FileNames.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CodePage, GbkAndWindows1252RoundTrip) {
    const QString chinese = QStringLiteral("中文确定");
    const QByteArray gbk = CodePage::FromUnicode(chinese, CodePage::Ansi::Gbk);
    EXPECT_EQ(gbk, QByteArray("\xD6\xD0\xCE\xC4\xC8\xB7\xB6\xA8"));
    EXPECT_EQ(CodePage::ToUnicode(gbk, CodePage::Ansi::Gbk), chinese);

    const QString latin = QStringLiteral("Grüße €");
    const QByteArray cp1252 = CodePage::FromUnicode(latin, CodePage::Ansi::Windows1252);
    // The letter e is written as \x65 because a plain e after \xDF would be read as another hex
    // digit. The euro sign is the single byte 0x80 in this code page.
    EXPECT_EQ(cp1252, QByteArray("Gr\xFC\xDF\x65 \x80"));
    EXPECT_EQ(CodePage::ToUnicode(cp1252, CodePage::Ansi::Windows1252), latin);
}

TEST(CodePage, UnconvertibleCharactersAreReplacedNotLost) {
    EXPECT_EQ(CodePage::FromUnicode(QStringLiteral("a中b"), CodePage::Ansi::Windows1252), QByteArray("a?b"));
    // 0x81 opens a two-byte GBK character that never comes. Only the text before it is fixed here.
    EXPECT_EQ(CodePage::ToUnicode(QByteArray("a\x81"), CodePage::Ansi::Gbk).left(1), QStringLiteral("a"));
}

TEST(CodePage, DecodeTextFileChoosesTheEncoding) {
    const QString chinese = QStringLiteral("中文");
    // The byte order mark FF FE announces little-endian UTF-16, which matches the memory order of
    // utf16() on a little-endian machine.
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(chinese.utf16()), chinese.size() * 2);
    EXPECT_EQ(CodePage::DecodeTextFile(utf16, CodePage::Ansi::Gbk), chinese);
    EXPECT_EQ(CodePage::DecodeTextFile("\xEF\xBB\xBF" + chinese.toUtf8(), CodePage::Ansi::Gbk), chinese);
    // Without a mark, valid UTF-8 wins over the code page passed in.
    EXPECT_EQ(CodePage::DecodeTextFile(chinese.toUtf8(), CodePage::Ansi::Gbk), chinese);
    // D6 D0 is not valid UTF-8, so the code page decides.
    EXPECT_EQ(CodePage::DecodeTextFile(QByteArray("\xD6\xD0\xCE\xC4"), CodePage::Ansi::Gbk), chinese);
}

TEST(FileNames, FindsFilesWhateverTheCaseOfTheirNames) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("Tone2.TXT")));
    f.open(QIODevice::WriteOnly);
    f.close();
    EXPECT_EQ(FileNames::FindNoCase(dir.filePath(QStringLiteral("tone2.txt"))), dir.filePath("Tone2.TXT"));
    EXPECT_EQ(FileNames::FindNoCase(dir.filePath(QStringLiteral("Tone2.TXT"))), dir.filePath("Tone2.TXT"));
    EXPECT_TRUE(FileNames::FindNoCase(dir.filePath(QStringLiteral("tone3.txt"))).isEmpty());
    // A path that ends in a slash names no file, so nothing is found.
    EXPECT_TRUE(FileNames::FindNoCase(dir.path() + QStringLiteral("/")).isEmpty());
    EXPECT_EQ(FileNames::BaseName(QStringLiteral("/a/b/c.dat")), "c.dat");
    EXPECT_EQ(FileNames::BaseName(QStringLiteral("c.dat")), "c.dat");
}
