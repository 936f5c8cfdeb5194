#include "platform/ProfileFile.h"

#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Write(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

} // namespace

TEST(ProfileFile, ReadsPlainKeysWhateverTheCaseOfNames) {
    QTemporaryDir dir;
    const QString path = Write(dir, "; comment\r\n[Default]\r\n radio_model = XR410 \r\nQuoted=\"a b\"\r\n"
                                    "[other]\r\nradio_model=zz\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"default", "radio_model", "XR410"}, {"DEFAULT", "RADIO_MODEL", "XR410"},
        {"default", "quoted", "a b"},        {"other", "radio_model", "zz"},
        {"default", "missing", "dflt"},      {"nosection", "x", "dflt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileFile::ReadString(path, c.section, c.key, "dflt"), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    }
}

TEST(ProfileFile, ReadsUtf16AndUtf8Texts) {
    QTemporaryDir dir;
    const QString chinese = QStringLiteral("确定");
    QString path =
        Write(dir, Utf16WithBom(QStringLiteral("[language]\r\n190008=") + chinese + QStringLiteral("\r\n")));
    EXPECT_EQ(ProfileFile::ReadString(path, "language", "190008"), chinese);
    path = Write(dir, QStringLiteral("[language]\n190008=%1\n").arg(chinese).toUtf8() + "190009=x");
    EXPECT_EQ(ProfileFile::ReadString(path, "language", "190008"), chinese);
    EXPECT_EQ(ProfileFile::ReadString(path, "language", "190009"), "x");
}

TEST(ProfileFile, MissingFileGivesTheDefault) {
    EXPECT_EQ(ProfileFile::ReadString("/nonexistent/x.ini", "a", "b", "d"), "d");
}

TEST(ProfileFile, WriteCreatesFileSectionAndKeyAndReplacesInPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("system.ini"));
    ASSERT_TRUE(ProfileFile::WriteString(path, "default", "radio_model", "XR410"));
    ASSERT_TRUE(ProfileFile::WriteString(path, "default", "radio_kind", "0"));
    ASSERT_TRUE(ProfileFile::WriteString(path, "file", "file_path", "/tmp/a.dat"));
    ASSERT_TRUE(ProfileFile::WriteString(path, "DEFAULT", "Radio_Model", "XM530"));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[default]\r\nradio_model=XM530\r\nradio_kind=0\r\n[file]\r\n"
                                              "file_path=/tmp/a.dat\r\n"));
    EXPECT_EQ(ProfileFile::ReadString(path, "default", "radio_model"), "XM530");
}

TEST(ProfileFile, WriteKeepsCommentsOtherLinesAndUtf16Encoding) {
    QTemporaryDir dir;
    const QString path =
        Write(dir, Utf16WithBom(QStringLiteral("[a]\r\n;note\r\nk=1\r\n\r\n[b]\r\nk=2\r\n")));
    ASSERT_TRUE(ProfileFile::WriteString(path, "a", "n", "new"));
    ASSERT_TRUE(ProfileFile::WriteString(path, "b", "k", "3"));
    EXPECT_EQ(ReadFileBytes(path),
              Utf16WithBom(QStringLiteral("[a]\r\n;note\r\nk=1\r\nn=new\r\n\r\n[b]\r\nk=3\r\n")));
}

TEST(ProfileFile, SeesAnEditOnDiskAtTheNextRead) {
    QTemporaryDir dir;
    const QString path = Write(dir, "[s]\nk=old\n");
    EXPECT_EQ(ProfileFile::ReadString(path, "s", "k"), "old");
    Write(dir, "[s]\nk=newer\n");
    EXPECT_EQ(ProfileFile::ReadString(path, "s", "k"), "newer");
    QFile::remove(path);
    EXPECT_EQ(ProfileFile::ReadString(path, "s", "k", "gone"), "gone");
}

TEST(ProfileFile, WriteIntoAnUnwritableFolderFails) {
    EXPECT_FALSE(ProfileFile::WriteString("/nonexistent-folder/system.ini", "a", "b", "c"));
}
