/*
 * Covers the texts of the program's languages: a list file names one text file per language, and
 * the chosen file supplies texts by key or by menu number. The tests write both kinds of file into
 * a temporary program folder, read the list with LangInitList, choose with LangSelect and then ask
 * for texts. LangStart does the reading and choosing in one call, falls back to built-in file
 * names, and returns a message for whatever it had to pass over. The loaded texts are shared
 * state, so they are freed after each test that uses the fixture.
 */
#include "common/LangKeyTexts.h"

#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

class KeyTexts : public ::testing::Test {
protected:
    TempProgramFolder folder;
    // The loaded language outlives the test object. Without this the next test would begin with
    // the texts of the one before, and checks for an empty text would fail.
    void TearDown() override { LangFreeAll(); }
    void WriteList(const QString& body) { folder.WriteText("language/lang_info.ini", body); }
    // Adds the section heading that a text file must have, so the body holds just the key lines.
    void WriteTexts(const QString& name, const QString& body) {
        folder.WriteUtf16("language/" + name, "[SECTION_LANG]\r\n" + body);
    }
};

} // namespace

TEST_F(KeyTexts, WithoutAListTwoBuiltInLanguagesAndNoTexts) {
    LangInitList();
    // The built-in list supplies names but no texts: the folder holds no text files, so choosing a
    // language below fails.
    EXPECT_EQ(LangGetCount(), 2);
    QString name;
    // The result is the length of the name, and 0 says that there is no such language or no place
    // to put the name.
    EXPECT_EQ(LangGetName(0, &name), 2);
    EXPECT_EQ(name, QStringLiteral("中文"));
    EXPECT_EQ(LangGetName(1, &name), 7);
    EXPECT_EQ(name, "English");
    EXPECT_EQ(LangGetName(2, &name), 0);
    EXPECT_EQ(LangGetName(0, nullptr), 0);
    EXPECT_FALSE(LangSelect(0));
    EXPECT_FALSE(LangLookup("chnset1", &name));
    EXPECT_EQ(LangText("chnset1"), "");
}

TEST_F(KeyTexts, SelectionByIndexFallsBackToTheFirstLanguage) {
    // The list names each file relative to the program folder, and the key SECTION_LANG holds the
    // name shown for the language.
    WriteList("[LANGUAGE1]\nSECTION_LANG=Chinese\nfile=./language/lang_ch.txt\n"
              "[LANGUAGE2]\nSECTION_LANG=English\nfile=./language/lang_en.txt\n");
    WriteTexts("lang_ch.txt", "checkcon=检查连接\r\n");
    WriteTexts("lang_en.txt", "checkcon=Check the link\r\ngenset=General\r\nempty=\r\n");
    LangInitList();
    QString name;
    EXPECT_EQ(LangGetName(1, &name), 7);
    EXPECT_EQ(name, "English");
    ASSERT_TRUE(LangSelect(1));
    EXPECT_EQ(LangText("checkcon"), "Check the link");
    // There is no sixth language, so the first is loaded and replaces the English texts.
    ASSERT_TRUE(LangSelect(5));
    EXPECT_EQ(LangText("checkcon"), QStringLiteral("检查连接"));
}

TEST_F(KeyTexts, MenuNumbersAndEmptyTexts) {
    WriteList("[LANGUAGE1]\nfile=./language/lang_en.txt\n");
    WriteTexts("lang_en.txt", "genset=General\r\nempty=\r\n");
    LangInitList();
    ASSERT_TRUE(LangSelect(0));
    QString text;
    // The menu numbers 33840 and 3 both lead to the key genset, so one text serves both.
    EXPECT_TRUE(LangGetMenuText(33840, &text));
    EXPECT_EQ(text, "General");
    text.clear();
    EXPECT_TRUE(LangGetMenuText(3, &text));
    EXPECT_EQ(text, "General");
    EXPECT_FALSE(LangGetMenuText(32775, &text)) << "key readdata missing";
    EXPECT_FALSE(LangGetMenuText(424242, &text)) << "number in no row";
    // The plain lookup tells a key that is there with an empty text from one that is missing.
    EXPECT_TRUE(LangLookup("empty", &text));
    EXPECT_EQ(text, "");
}

TEST_F(KeyTexts, FailedSelectionKeepsTheTextsLoadedBefore) {
    WriteList("[LANGUAGE1]\nfile=./language/lang_en.txt\n[LANGUAGE2]\nfile=./language/missing.txt\n");
    WriteTexts("lang_en.txt", "genset=General\r\n");
    LangInitList();
    ASSERT_TRUE(LangSelect(0));
    EXPECT_FALSE(LangSelect(1));
    // The new file has to be read successfully before the old texts are given up; otherwise the
    // program would be left without words.
    EXPECT_EQ(LangText("genset"), "General");
}

TEST_F(KeyTexts, TextFilesOutsideTheLanguageFolderAreRefused) {
    // The file is a valid text file, so it can be refused for nothing but its place.
    folder.WriteUtf16("secret.txt", "[SECTION_LANG]\r\ngenset=Outside\r\n");
    folder.WriteUtf16("language/lang_en.txt", "[SECTION_LANG]\r\ngenset=Inside\r\n");
    // Ways out of the folder: back through "..", an absolute path, a file beside it, a system
    // file, and the folder itself instead of a file in it.
    const QString cases[] = {"./language/../secret.txt",
                             "../secret.txt",
                             folder.FilePath("secret.txt"),
                             "./secret.txt",
                             "/etc/passwd",
                             "./language"};
    for (const QString& named : cases) {
        WriteList("[LANGUAGE1]\nfile=" + named + "\n");
        LangInitList();
        EXPECT_FALSE(LangSelect(0)) << named.toStdString();
        EXPECT_EQ(LangText("genset"), "") << named.toStdString();
    }
    WriteList("[LANGUAGE1]\nfile=" + folder.FilePath("language/lang_en.txt") + "\n");
    LangInitList();
    EXPECT_TRUE(LangSelect(0)) << "an absolute path inside the language folder is fine";
}

// Only files inside the language folder itself are read: not one in a folder beside it whose name begins
// with the same letters, nor one the language folder merely links to.
TEST_F(KeyTexts, TextFilesBesideOrLinkedOutOfTheLanguageFolderAreRefused) {
    // "language2" and "languages" begin like the real folder, so comparing the start of the path
    // as plain text is not enough; the match has to end at a folder boundary.
    folder.WriteUtf16("language2/lang_en.txt", "[SECTION_LANG]\r\ngenset=Beside\r\n");
    folder.WriteUtf16("languages/lang_en.txt", "[SECTION_LANG]\r\ngenset=Beside\r\n");
    folder.WriteUtf16("outside/lang_en.txt", "[SECTION_LANG]\r\ngenset=Outside\r\n");
    folder.WriteUtf16("language/lang_ch.txt", "[SECTION_LANG]\r\ngenset=Inside\r\n");
    // One link is to a file and the next to a whole folder. Both paths look as if they lay inside,
    // so links must be resolved before the place is judged.
    ASSERT_TRUE(QFile::link(folder.FilePath("outside/lang_en.txt"), folder.FilePath("language/linked.txt")));
    ASSERT_TRUE(QFile::link(folder.FilePath("outside"), folder.FilePath("language/sub")));
    for (const char* named : {"./language2/lang_en.txt", "./languages/lang_en.txt", "./language/linked.txt",
                              "./language/sub/lang_en.txt"}) {
        SCOPED_TRACE(named);
        WriteList(QStringLiteral("[LANGUAGE1]\nfile=%1\n").arg(QLatin1String(named)));
        LangInitList();
        EXPECT_FALSE(LangSelect(0));
        EXPECT_EQ(LangText("genset"), "");
    }
    // A link inside the folder to a file inside it is followed.
    ASSERT_TRUE(QFile::link(folder.FilePath("language/lang_ch.txt"), folder.FilePath("language/same.txt")));
    WriteList("[LANGUAGE1]\nfile=./language/same.txt\n");
    LangInitList();
    EXPECT_TRUE(LangSelect(0));
    EXPECT_EQ(LangText("genset"), "Inside");
}

// A menu key whose text is empty gives no menu text: the caller keeps its own.
TEST_F(KeyTexts, AnEmptyMenuTextIsNoMenuText) {
    WriteList("[LANGUAGE1]\nfile=./language/lang_en.txt\n");
    WriteTexts("lang_en.txt", "genset=General\r\nreaddata=\r\nfile_new= \r\n");
    LangInitList();
    ASSERT_TRUE(LangSelect(0));
    QString text = QStringLiteral("built-in");
    EXPECT_FALSE(LangGetMenuText(32775, &text)) << "readdata is empty";
    // On failure the caller's text is left as it was, so a caller can put its own words there
    // first and ignore the result.
    EXPECT_EQ(text, "built-in");
    EXPECT_TRUE(LangGetMenuText(3, &text));
    EXPECT_EQ(text, "General");
}

// The start: a list or a text file that is there but cannot serve is passed over for the built-in choice, and
// what was passed over is told with the file and why.
class KeyTextsStart : public KeyTexts {
protected:
    // Provides the two files that the built-in choice falls back to. Tests that need them broken
    // overwrite or remove them afterwards.
    void SetUp() override {
        WriteTexts("lang_ch.txt", "genset=常规\r\n");
        WriteTexts("lang_en.txt", "genset=General\r\n");
    }
    QString List() const { return folder.FilePath("language/lang_info.ini"); }
};

TEST_F(KeyTextsStart, AListThatCannotServeGivesWayToTheBuiltInOne) {
    // The whole message is compared: these fixed words, the path of the file, and a last line with
    // the reason. A change of wording in the program must be repeated here.
    const QString listWords =
        "The list of languages of the repeater's texts cannot be used as it stands; the "
        "program takes its built-in choice (中文: language/lang_ch.txt, English: "
        "language/lang_en.txt).\nFile: ";
    // Each case puts one kind of obstacle in the list's place. The FIFO must be recognized before
    // it is opened, because opening one for reading waits until somebody writes to it.
    const struct {
        const char* what;
        // An ASSERT inside such a function leaves just that function, so the loop goes on with the
        // case.
        std::function<void()> make;
        QString reason;
    } cases[] = {
        {"a repeater configuration saved over it",
         [&] {
             folder.WriteUtf16("language/lang_info.ini",
                               "[SECTION_MODEL]\r\ntype=2\r\nmodel=VTR2160\r\n[SECTION_NETSET]\r\n"
                               "local_ip=10.9.8.7\r\n");
         },
         "Reason: it names no text file for the chosen language (key file in the language's section)."},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(List()).constData(), 0600), 0); },
         "Reason: it is not a regular file but a device, a pipe or a socket."},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(List())); },
         "Reason: a folder stands where the file should be."},
        {"missing", [] {}, "Reason: the file does not exist."},
        {"a link to itself", [&] { ASSERT_TRUE(QFile::link(List(), List())); },
         "Reason: its symbolic links lead round in a circle, or through more links than the system follows."},
        {"empty", [&] { WriteList({}); }, "Reason: the file is empty."},
        {"of 64 GiB",
         [&] {
             QFile list(List());
             ASSERT_TRUE(list.open(QIODevice::WriteOnly));
             // The cast comes before the shift because 64 << 30 does not fit into an int. The
             // result is the 68719476736 bytes named in the reason.
             ASSERT_TRUE(list.resize(qint64(64) << 30)); // sparse: it takes no room on the disk
         },
         "Reason: the file is too large: it holds 68719476736 bytes, and at most 16777216 are taken."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // The message is the same for both languages, but the fallback keeps the language asked
        // for.
        for (const uint16_t index : {0, 1}) {
            EXPECT_EQ(LangStart(index).toStdString(), (listWords + List() + u'\n' + c.reason).toStdString());
            EXPECT_EQ(LangText("genset"), index == 0 ? QStringLiteral("常规") : QStringLiteral("General"));
            EXPECT_EQ(LangGetCount(), 2);
        }
        // Clears the place for the next case. remove takes away a file, a FIFO or a link itself,
        // and rmdir takes the folder; the call that does not apply fails without effect.
        QFile::remove(List());
        QDir().rmdir(List());
    }
}

TEST_F(KeyTextsStart, ATextFileThatCannotServeGivesWayToTheLanguagesBuiltInOne) {
    const QString words = "The repeater's texts of the chosen language cannot be used; the program takes the "
                          "built-in text file of the language.\nFile: ";
    WriteTexts("english.txt", "genset=Mine\r\n");
    // A readable file of the right form but with another section, so that the missing SECTION_LANG
    // is the reason given.
    folder.WriteUtf16("language/config.ini", "[SECTION_MODEL]\r\nmodel=VTR2160\r\n");
    folder.WriteUtf16("elsewhere.txt", "[SECTION_LANG]\r\ngenset=Elsewhere\r\n");
    folder.WriteFile("language/empty.txt", {});
    // The files named by the list and what comes of them. In the failing cases "General" proves
    // that lang_en.txt from SetUp was loaded instead.
    const struct {
        const char* named;
        QString told; // empty: taken as it stands
        const char* text;
    } cases[] = {
        {"./language/english.txt", {}, "Mine"},
        {"./language/config.ini",
         words + folder.FilePath("language/config.ini") +
             "\nReason: it holds no repeater texts (no section SECTION_LANG).",
         "General"},
        {"./language/gone.txt",
         words + folder.FilePath("language/gone.txt") + "\nReason: the file does not exist.", "General"},
        {"./language/empty.txt",
         words + folder.FilePath("language/empty.txt") + "\nReason: the file is empty.", "General"},
        {"./elsewhere.txt",
         words + folder.FilePath("elsewhere.txt") +
             "\nReason: it lies outside the program's language folder, and only files in that folder are "
             "read.",
         "General"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        // Just the second language varies, and index 1 below chooses it. The first stays usable,
        // so a fallback to the wrong language would show as Chinese text.
        WriteList(QStringLiteral("[LANGUAGE1]\nfile=./language/lang_ch.txt\n[LANGUAGE2]\nfile=%1\n")
                      .arg(QLatin1String(c.named)));
        EXPECT_EQ(LangStart(1).toStdString(), c.told.toStdString());
        EXPECT_EQ(LangText("genset"), QLatin1String(c.text));
    }
}

// No text file of the language serves, the built-in one included: the start says the texts are missing, for
// every file it tried, and never that it takes the file that failed.
TEST_F(KeyTextsStart, WithoutAnyTextFileOfTheLanguageTheTextsAreToldMissing) {
    // Other words than for a replaced file: nothing is left to fall back to, so the message must
    // not promise a built-in file.
    const QString missing =
        "The repeater's texts of the chosen language are missing: no text file of the "
        "language can be used, so the repeater's windows and messages have no words.\nFile: ";
    const QString builtIn = folder.FilePath("language/lang_en.txt");
    // The list names the built-in file itself, which was emptied or is too large.
    WriteList("[LANGUAGE1]\nfile=./language/lang_ch.txt\n[LANGUAGE2]\nfile=./language/lang_en.txt\n");
    folder.WriteFile("language/lang_en.txt", {});
    // The list names the very file that is also the fallback, so it is reported once and not
    // twice.
    EXPECT_EQ(LangStart(1).toStdString(), (missing + builtIn + "\nReason: the file is empty.").toStdString());
    EXPECT_EQ(LangText("genset"), "");
    {
        // The inner block closes the file before LangStart looks at it. Opening it for writing
        // alone also empties it first.
        QFile texts(builtIn);
        ASSERT_TRUE(texts.open(QIODevice::WriteOnly));
        ASSERT_TRUE(texts.resize(qint64(64) << 30));
    }
    EXPECT_EQ(LangStart(1).toStdString(),
              (missing + builtIn +
               "\nReason: the file is too large: it holds 68719476736 bytes, and at most 16777216 are taken.")
                  .toStdString());
    // The list names another file, and the built-in one is gone too: both are told.
    WriteList("[LANGUAGE1]\nfile=./language/lang_ch.txt\n[LANGUAGE2]\nfile=./language/gone.txt\n");
    folder.Remove("language/lang_en.txt");
    // Two full messages with a blank line between them, first the file from the list and then the
    // built-in one, in the order they were tried.
    EXPECT_EQ(LangStart(1).toStdString(),
              (missing + folder.FilePath("language/gone.txt") + "\nReason: the file does not exist.\n\n" +
               missing + builtIn + "\nReason: the file does not exist.")
                  .toStdString());
    // No texts were loaded by any of the starts in this test, so there are none from before to
    // keep.
    EXPECT_EQ(LangText("genset"), "");
}

TEST(LangMenuKeys, FirstRowWithTheNumberWins) {
    int genset = 0;
    for (int i = 0; i < LangMenuKeyCount; ++i) {
        // The comparison adds 1 for a matching row. Two rows are expected, as the menu numbers
        // 33840 and 3 share this key.
        genset += std::string_view(LangMenuKeyTable[i].key.Name()) == "genset";
    }
    EXPECT_EQ(genset, 2);
    // Adding or removing a row of the table means changing this number too.
    EXPECT_EQ(LangMenuKeyCount, 56);
}
