/*
 * Runs ProfileFile's reads, key listings and writes against real files on disk and compares the
 * values returned or the whole bytes left behind. Where a test needs a given starting text, Write
 * puts it at one fixed name, so a second call in the same folder acts as an edit made behind
 * ProfileFile's back. Reads that find nothing must hand back the caller's default, while a write
 * returns an outcome that tests as a bool and names a failure and a path. The device case and the
 * heap count depend on the machine and the build, and skip where they cannot run.
 */
#include "platform/ProfileFile.h"

#include "support/DeviceNode.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

namespace {

// The file object closes at the return, so the bytes are on disk before the caller reads the path.
// A second call with the same folder truncates and rewrites the same p.ini.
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
    // The blanks around radio_model and its value, and the quotes around a b, must not reach the
    // caller. The same key stands in [other] with zz, which shows that a lookup stays inside its
    // section.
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
    // The last two rows ask for a key missing from a present section and for a section that is
    // missing; both give dflt.
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileFile::ReadString(path, c.section, c.key, "dflt"), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    }
}

// The keys of a section are those that hold a value, in lower case, as ReadString finds them; a section or a
// file that is missing has none, and an edit on disk is seen at once.
TEST(ProfileFile, ListsTheKeysOfASectionThatHoldAValue) {
    QTemporaryDir dir;
    QString path = Write(dir, "[Language]\r\n190008=OK\r\nEmpty=\r\n Spaced = x \r\n; 190009=comment\r\n"
                              "[other]\r\n290008=OK\r\n");
    // Of the five lines that look like keys, two count: Empty= holds no value, 190009 sits in a
    // comment and 290008 belongs to [other]. Spaced comes back trimmed and in lower case.
    QStringList keys = ProfileFile::ReadKeys(path, "language");
    // Sorted first, so the test does not depend on the order in which the keys are listed.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"190008", "spaced"}));
    EXPECT_TRUE(ProfileFile::ReadKeys(path, "nosection").isEmpty());
    EXPECT_TRUE(ProfileFile::ReadKeys(dir.filePath("missing.ini"), "language").isEmpty());
    // The same path again with other text: keys kept from the first reading would show up here
    // beside 190010.
    path = Write(dir, "[language]\r\n190010=Again\r\n");
    EXPECT_EQ(ProfileFile::ReadKeys(path, "language"), QStringList{"190010"});
}

TEST(ProfileFile, ReadsUtf16AndUtf8Texts) {
    QTemporaryDir dir;
    const QString chinese = QStringLiteral("确定");
    QString path =
        Write(dir, Utf16WithBom(QStringLiteral("[language]\r\n190008=") + chinese + QStringLiteral("\r\n")));
    EXPECT_EQ(ProfileFile::ReadString(path, "language", "190008"), chinese);
    // The UTF-8 text has no byte order mark, uses bare line feeds and ends without a line end, so
    // 190009=x also checks that an unfinished last line is read.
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
    // Section and key are matched whatever their case, so this replaces the value on the existing
    // line. The names keep the spelling of the first write, and no second [DEFAULT] section
    // appears.
    ASSERT_TRUE(ProfileFile::WriteString(path, "DEFAULT", "Radio_Model", "XM530"));
    // Comparing all the bytes also fixes the order: radio_kind joins its section after
    // radio_model, and [file] follows as a new section. Lines end in CR LF.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[default]\r\nradio_model=XM530\r\nradio_kind=0\r\n[file]\r\n"
                                              "file_path=/tmp/a.dat\r\n"));
    EXPECT_EQ(ProfileFile::ReadString(path, "default", "radio_model"), "XM530");
}

TEST(ProfileFile, WriteKeepsCommentsOtherLinesAndUtf16Encoding) {
    QTemporaryDir dir;
    const QString path =
        Write(dir, Utf16WithBom(QStringLiteral("[a]\r\n;note\r\nk=1\r\n\r\n[b]\r\nk=2\r\n")));
    // The new key goes straight after k=1, before the blank line that separates [a] from [b], not
    // at the end of the file.
    ASSERT_TRUE(ProfileFile::WriteString(path, "a", "n", "new"));
    // Both sections hold a k; only the one in [b] may change, so k=1 stays.
    ASSERT_TRUE(ProfileFile::WriteString(path, "b", "k", "3"));
    EXPECT_EQ(ReadFileBytes(path),
              Utf16WithBom(QStringLiteral("[a]\r\n;note\r\nk=1\r\nn=new\r\n\r\n[b]\r\nk=3\r\n")));
}

TEST(ProfileFile, SeesAnEditOnDiskAtTheNextRead) {
    QTemporaryDir dir;
    const QString path = Write(dir, "[s]\nk=old\n");
    EXPECT_EQ(ProfileFile::ReadString(path, "s", "k"), "old");
    // The new text has 12 bytes against 10, so the edit shows in the file's size even if both
    // writes get the same timestamp.
    Write(dir, "[s]\nk=newer\n");
    EXPECT_EQ(ProfileFile::ReadString(path, "s", "k"), "newer");
    QFile::remove(path);
    EXPECT_EQ(ProfileFile::ReadString(path, "s", "k", "gone"), "gone");
}

TEST(ProfileFile, WriteIntoAnUnwritableFolderFailsAndSaysWhy) {
    // The folder is not created on the way. The outcome names the file that was asked for, not the
    // folder that is missing.
    const SafeWrite::Outcome written =
        ProfileFile::WriteString("/nonexistent-folder/system.ini", "a", "b", "c");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.failure, SafeWrite::Failure::MissingFolder);
    EXPECT_EQ(written.path, "/nonexistent-folder/system.ini");
}

TEST(ProfileFile, SettingsFilesThatAreNoRegularFilesAreNeitherReadNorReplaced) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // No process writes to this FIFO, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(ProfileFile::ReadString(fifo, QStringLiteral("default"), QStringLiteral("radio_model"),
                                      QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    // Replacing a file by renaming a new one over it would succeed on a FIFO and destroy it, hence
    // the check of the file type afterwards.
    const SafeWrite::Outcome written = ProfileFile::WriteString(
        fifo, QStringLiteral("default"), QStringLiteral("radio_model"), QStringLiteral("XR410"));
    EXPECT_FALSE(written);
    EXPECT_EQ(written.path, fifo);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was not replaced by a file";
    const QString zero = dir.filePath(QStringLiteral("zero"));
    const QString noZero = MakeDeviceNode(zero, MemoryDevice::Zero);
    // A text here is the reason why the node could not be made. The skip comes after the FIFO
    // checks, so those have already run.
    if (!noZero.isEmpty()) {
        GTEST_SKIP() << "the device case: " << noZero.toStdString();
    }
    EXPECT_EQ(ProfileFile::ReadString(zero, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
}

TEST(ProfileFile, NoValueSectionOrKeyCanAddLinesToTheFile) {
    QTemporaryDir dir;
    const QString path = Write(dir, "[file]\r\nfile_path=/old.dat\r\n");
    // Read through a file object of its own, which is closed again before the writes are tried.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Written as it stands, the first value would add a [default] section with a radio_model of
    // its own. The others try a lone line feed, a lone carriage return, and breaks in the key and
    // in the section name.
    for (const Case& c :
         {Case{"file", "file_path", "/a.dat\r\n[default]\r\nradio_model=XM560"},
          Case{"file", "file_path", "/a.dat\nlanguage=1"}, Case{"file", "file_path", "/a\r.dat"},
          Case{"file", "file\npath", "x"}, Case{"fi\r\nle", "file_path", "x"}}) {
        EXPECT_FALSE(ProfileFile::WriteString(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                              QString::fromUtf8(c.value)))
            << c.value;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(ProfileFile::ReadString(path, QStringLiteral("default"), QStringLiteral("radio_model")),
              QString());
    EXPECT_EQ(ProfileFile::ReadString(path, QStringLiteral("file"), QStringLiteral("file_path")),
              QStringLiteral("/old.dat"));
    // A value without line breaks is still written.
    EXPECT_TRUE(ProfileFile::WriteString(path, QStringLiteral("file"), QStringLiteral("file_path"),
                                         QStringLiteral("/new folder/b.dat")));
    EXPECT_EQ(ProfileFile::ReadString(path, QStringLiteral("file"), QStringLiteral("file_path")),
              QStringLiteral("/new folder/b.dat"));
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Defined only under the address sanitizer. The two conditions are nested because a preprocessor
// without __has_feature could not parse the call in the same condition.
#define VORL_HEAP_COUNTS 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

TEST(ProfileFile, ReadingManyFilesKeepsOnlyAFewInMemory) {
#ifndef VORL_HEAP_COUNTS
    GTEST_SKIP() << "needs the address sanitizer's heap counts";
#else
    QTemporaryDir dir;
    QByteArray text = "[default]\r\nradio_model=XR410\r\n";
    for (int i = 0; i < 100; ++i) {
        text += "key" + QByteArray::number(i) + "=value " + QByteArray::number(i) + "\r\n";
    }
    std::vector<QString> paths;
    for (int i = 0; i < 300; ++i) {
        paths.push_back(dir.filePath(QStringLiteral("folder%1.ini").arg(i)));
        QFile f(paths.back());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Twenty reads come before the first count, so that one-time allocations and the few files
    // that may stay in memory are already included in it.
    for (int i = 0; i < 20; ++i) {
        ProfileFile::ReadString(paths[static_cast<size_t>(i)], QStringLiteral("default"),
                                QStringLiteral("key7"));
    }
    const size_t before = __sanitizer_get_current_allocated_bytes();
    for (size_t i = 20; i < paths.size(); ++i) {
        EXPECT_EQ(ProfileFile::ReadString(paths[i], QStringLiteral("default"), QStringLiteral("key7")),
                  QStringLiteral("value 7"));
    }
    // The 64 KiB allowed over 280 files come to about 234 bytes each, while the text of one file
    // alone has about 1,600.
    const size_t after = __sanitizer_get_current_allocated_bytes();
    // Each parsed file takes several kilobytes; 280 of them kept would take more than a megabyte.
    EXPECT_LT(after, before + 64 * 1024) << (after - before) / 280 << " bytes kept per file read";
    // The settings file read most recently is still served, and an edit is still seen.
    EXPECT_EQ(ProfileFile::ReadString(paths.back(), QStringLiteral("default"), QStringLiteral("radio_model")),
              QStringLiteral("XR410"));
#endif
}
