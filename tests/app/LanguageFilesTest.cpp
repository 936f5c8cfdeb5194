// The language files the program reads at every start: no save replaces them, and a start whose list or
// texts cannot serve says so and takes its built-in choice.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/LangKeyTexts.h"
#include "common/ShellGlobals.h"
#include "common/controls/PromptService.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <sys/stat.h>

namespace {

class LanguageFilesTest : public ShellFixture {
protected:
    void SetUp() override {
        UseRepeaterTexts();
        WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_kind=2\nradio_model=VTR2160\n"
                       "radio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
    }
    void TearDown() override {
        app.reset();
        QDir::setCurrent(m_savedCurrent);
        RepeaterFiles::Current().SetConfig(nullptr);
        g_strRadioModel = "XR410";
    }
    // The English text of a key, as the program's own file holds it.
    static QString English(const char* key) {
        const QString source = QStringLiteral(VORL_SOURCE_DIR "/res/language/lang_en.txt");
        for (const QString& line : QString::fromUtf8(ReadFileBytes(source)).split(u'\n')) {
            if (line.startsWith(QLatin1String(key) + u'=')) {
                return line.mid(static_cast<qsizetype>(qstrlen(key)) + 1).trimmed();
            }
        }
        return {};
    }

    const QString m_savedCurrent = QDir::currentPath();
};

// The lines of a file (each with its line end) that drops does not take.
QByteArray LinesKept(const QByteArray& file, const std::function<bool(const QByteArray& line)>& drops) {
    QByteArray kept;
    for (const QByteArray& line : file.split('\n')) {
        if (!drops(line)) {
            kept += line + '\n';
        }
    }
    return kept;
}

} // namespace

// Save As aimed at a language file (by its name or through a link) is refused with why, and the file stays as
// it was: the next start has every text.
TEST_F(LanguageFilesTest, ASaveAsAimedAtALanguageFileIsRefusedAndTheNextStartHasItsTexts) {
    ASSERT_TRUE(QFile::link(folder.FilePath("language/lang_en.txt"), folder.FilePath("mine.ini")));
    const QString files[] = {folder.FilePath("language/lang_info.ini"),
                             folder.FilePath("language/lang_en.txt"),
                             folder.FilePath("language/lang_ch.txt"),
                             folder.FilePath("language(410).sys"),
                             folder.FilePath("language/../language/lang_info.ini"),
                             folder.FilePath("mine.ini")};
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(g_strRadioModel, "VTR2160");
    EXPECT_TRUE(Asked().isEmpty());
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = ReadFileBytes(path);
        prompts.Clear();
        prompts.AnswerFile(path);
        ASSERT_TRUE(frame->OnCommand(57604));
        EXPECT_EQ(Asked(), QStringList{"The file could not be saved!\nFile: " + path +
                                       "\nReason: it is one of the program's own language files, which it "
                                       "reads at every start and which is never replaced; choose another "
                                       "name."});
        EXPECT_EQ(ReadFileBytes(path), before);
        EXPECT_TRUE(g_strCurrentFile.isEmpty());
    }
    // Another name is saved as before.
    prompts.Clear();
    prompts.AnswerFile(folder.FilePath("site.ini"));
    ASSERT_TRUE(frame->OnCommand(57604));
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_EQ(g_strCurrentFile, folder.FilePath("site.ini"));

    app.reset();
    prompts.Clear();
    frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_EQ(LangText("checkcon"), English("checkcon"));
    EXPECT_FALSE(LangText("checkcon").isEmpty());
}

// The list was replaced by a repeater's configuration (by an older program's Save As): the start names the
// file and why, once, and takes the built-in list, so that every key text is there; a message whose words are
// missing still says something.
TEST_F(LanguageFilesTest, AStartOnAListThatCannotServeSaysSoAndTakesTheBuiltInChoice) {
    const QString list = folder.FilePath("language/lang_info.ini");
    ASSERT_TRUE(WriteFileBytes(list, Utf16WithBom(kOneChannelRepeaterFile)));
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Asked(),
              QStringList{"The list of languages of the repeater's texts cannot be used as it stands; the "
                          "program takes its built-in choice (中文: language/lang_ch.txt, English: "
                          "language/lang_en.txt).\nFile: " +
                          list +
                          "\nReason: it names no text file for the chosen language (key file in the "
                          "language's section)."});
    EXPECT_EQ(LangText("checkcon"), English("checkcon"));
    EXPECT_FALSE(LangText("checkcon").isEmpty());

    prompts.Clear();
    Prompt::MessageBox(frame, LangText("no-such-key"));
    EXPECT_EQ(Asked(), QStringList{"(This message has no words: the program's language files lack them.)"});
}

namespace {

// What the user sees of the repeater's key texts: the first menu's caption and the first node of the tree.
QStringList KeyTextsShown(CMainFrame* frame) {
    const QList<QAction*> menus = frame->menuBar()->actions();
    const auto* tree = frame->findChild<QTreeWidget*>(QStringLiteral("2001"));
    const QTreeWidgetItem* root = tree ? tree->topLevelItem(0) : nullptr;
    return {menus.isEmpty() ? QString() : menus.first()->text(),
            root && root->childCount() > 0 ? root->child(0)->text(0) : QString()};
}

} // namespace

// The list of languages is missing, or a link to itself: the start says so, as it says it of a list that
// cannot serve, and takes the built-in choice, whose files are there: menus, tree and messages have words.
TEST_F(LanguageFilesTest, AStartWithoutItsListSaysSoAndTakesTheBuiltInChoice) {
    const QString list = folder.FilePath("language/lang_info.ini");
    const struct {
        const char* what;
        bool loop;
        const char* reason;
    } cases[] = {
        {"missing", false, "Reason: the file does not exist."},
        {"a link to itself", true,
         "Reason: its symbolic links lead round in a circle, or through more links than the system follows."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::remove(list));
        if (c.loop) {
            ASSERT_TRUE(QFile::link(list, list));
        }
        prompts.Clear();
        CMainFrame* frame = Start();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(
            Asked(),
            QStringList{"The list of languages of the repeater's texts cannot be used as it stands; the "
                        "program takes its built-in choice (中文: language/lang_ch.txt, English: "
                        "language/lang_en.txt).\nFile: " +
                        list + u'\n' + QLatin1String(c.reason)});
        EXPECT_EQ(LangText("checkcon"), English("checkcon"));
        EXPECT_EQ(KeyTextsShown(frame), (QStringList{English("file"), English("genset")}));
        app.reset();
        QFile::remove(list);
        UseRepeaterTexts();
    }
}

// The list names the built-in text file, and it was emptied: the start says the repeater's texts are
// missing, not that it takes the very file that failed.
TEST_F(LanguageFilesTest, AStartWhoseBuiltInTextFileWasEmptiedSaysTheTextsAreMissing) {
    const QString texts = folder.FilePath("language/lang_en.txt");
    ASSERT_TRUE(WriteFileBytes(texts, {}));
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Asked(), QStringList{"The repeater's texts of the chosen language are missing: no text file of "
                                   "the language can be used, so the repeater's windows and messages have no "
                                   "words.\nFile: " +
                                   texts + "\nReason: the file is empty."});
}

// The numbered language file cannot serve: the start says so at once, in the program's built-in words of the
// chosen language, and a message whose words are missing says so in words too (the language switch's
// question here), never with a bare number.
TEST_F(LanguageFilesTest, AStartWithoutItsNumberedFileSaysSoInItsOwnWords) {
    const QString numbered = folder.FilePath("language(410).sys");
    const QByteArray shipped = ReadFileBytes(numbered);
    const QString english = "The program's language file cannot be used, so its windows and messages have no "
                            "words. Install the program again to bring the file back.\nFile: " +
                            numbered + u'\n';
    const QString chinese = QStringLiteral("程序的语言文件无法使用，因此程序的窗口和消息没有文字。"
                                           "请重新安装程序以恢复该文件。\n文件：") +
                            numbered + u'\n';
    enum class Kind { Missing, Empty, Fifo, ChineseOnly, TooLarge };
    const struct {
        const char* what;
        Kind kind;
        bool inChinese;
        QString told;
        QString noWords;
    } cases[] = {
        {"missing", Kind::Missing, false, english + "Reason: the file does not exist.",
         "(This message has no words: the program's language file cannot be used.)"},
        {"empty", Kind::Empty, false, english + "Reason: it holds no texts of the chosen language.",
         "(This message has no words: the program's language file cannot be used.)"},
        {"a FIFO", Kind::Fifo, false,
         english + "Reason: it is not a regular file but a device, a pipe or a socket.",
         "(This message has no words: the program's language file cannot be used.)"},
        {"Chinese texts alone", Kind::ChineseOnly, false,
         english + "Reason: it holds no texts of the chosen language.",
         "(This message has no words: the program's language file cannot be used.)"},
        {"missing, in Chinese", Kind::Missing, true, chinese + QStringLiteral("原因：文件不存在。"),
         QStringLiteral("（此消息没有文字：程序的语言文件无法使用。）")},
        {"the whole file and more, past 16 MiB", Kind::TooLarge, false,
         english + "Reason: the file is too large: it holds 16777217 bytes, and at most 16777216 are taken.",
         "(This message has no words: the program's language file cannot be used.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(numbered);
        switch (c.kind) {
        case Kind::Missing:
            break;
        case Kind::Empty:
            ASSERT_TRUE(WriteFileBytes(numbered, {}));
            break;
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(QFile::encodeName(numbered).constData(), 0600), 0);
            break;
        case Kind::ChineseOnly:
            ASSERT_TRUE(WriteFileBytes(
                numbered, LinesKept(shipped, [](const QByteArray& line) { return line.startsWith('2'); })));
            break;
        case Kind::TooLarge: {
            ASSERT_TRUE(WriteFileBytes(numbered, shipped)); // every text, then blanks up to one byte too many
            QFile file(numbered);
            ASSERT_TRUE(file.open(QIODevice::Append));
            ASSERT_EQ(file.write(QByteArray(16 * 1024 * 1024 + 1 - shipped.size(), '\n')),
                      16 * 1024 * 1024 + 1 - shipped.size());
            break;
        }
        }
        WriteSystemIni(
            QStringLiteral("[language]\nlanguage=%1\n[default]\nradio_kind=2\nradio_model=VTR2160\n"
                           "radio_MinRxFreq=400\nradio_MaxRxFreq=470\n")
                .arg(c.inChinese ? 0 : 1));
        prompts.Clear();
        CMainFrame* frame = Start();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Asked(), QStringList{c.told});
        // The switch to the other language asks first; Esc leaves it.
        prompts.Clear();
        Answer({Prompt::kIdCancel});
        ASSERT_TRUE(frame->OnCommand(c.inChinese ? 32772 : 32773));
        EXPECT_EQ(Asked(), QStringList{c.noWords});
        app.reset();
    }
    QFile::remove(numbered);
    ASSERT_TRUE(WriteFileBytes(numbered, shipped));
}

// The numbered language file lacks the words of a message that names a file (the help file not found): the
// box says on its first line that the message has no words, and names the file below it.
TEST_F(LanguageFilesTest, AMessageWhoseWordsTheFileLacksSaysSoOnItsFirstLineAndKeepsTheRest) {
    const QString numbered = folder.FilePath("language(410).sys");
    const QByteArray shipped = ReadFileBytes(numbered);
    int dropped = 0;
    const QByteArray kept = LinesKept(shipped, [&dropped](const QByteArray& line) {
        const bool drops = line.startsWith("190091=") || line.startsWith("290091=");
        dropped += drops ? 1 : 0;
        return drops;
    });
    ASSERT_EQ(dropped, 2) << "the help file's message in both languages";
    ASSERT_TRUE(WriteFileBytes(numbered, kept));
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    prompts.Clear();
    ASSERT_TRUE(frame->OnCommand(32781)); // Help > Help Contents; no help file lies in the folder
    EXPECT_EQ(Asked(), QStringList{"(This message has no words: the program's language files lack them.)\n" +
                                   folder.FilePath("RepeaterEn.chm")});
    ASSERT_TRUE(WriteFileBytes(numbered, shipped));
}

// The numbered language file lacks half its texts of the chosen language: the start says so, once, in the
// program's built-in words, naming the file, how many texts it lacks and the first of them, and goes on with
// the texts the file holds; in the other language, whose texts are whole, nothing is said.
TEST_F(LanguageFilesTest, AStartOnANumberedFileLackingTextsOfItsLanguageSaysSo) {
    const QString numbered = folder.FilePath("language(410).sys");
    const QByteArray shipped = ReadFileBytes(numbered);
    // Every second English text, the caption of OK (by which a file is told to hold the language) kept.
    int english = 0;
    std::vector<int> lacking;
    const QByteArray kept = LinesKept(shipped, [&](const QByteArray& line) {
        if (line.startsWith('2') && english++ % 2 == 1 && !line.startsWith("290008=")) {
            lacking.push_back(line.left(line.indexOf('=')).toInt() - 200000);
            return true;
        }
        return false;
    });
    ASSERT_GT(lacking.size(), 1000u);
    ASSERT_TRUE(WriteFileBytes(numbered, kept));
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(
        Asked(),
        QStringList{QStringLiteral("The program's language file lacks some of its texts in the chosen "
                                   "language, so some of its windows and messages have no words. Install "
                                   "the program again to bring the file back.\nFile: %1\nReason: it lacks "
                                   "%2 of the %3 texts it holds in the other language (the first: number "
                                   "%4).")
                        .arg(numbered)
                        .arg(lacking.size())
                        .arg(english)
                        .arg(*std::min_element(lacking.begin(), lacking.end()))});
    EXPECT_EQ(CBase::GetLangText(90008), "OK"); // the texts it holds
    app.reset();

    prompts.Clear();
    WriteSystemIni("[language]\nlanguage=0\n[default]\nradio_kind=2\nradio_model=VTR2160\n"
                   "radio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(Asked().isEmpty()) << "the Chinese texts are whole";
    app.reset();
    ASSERT_TRUE(WriteFileBytes(numbered, shipped));
}

// The repeater's text file of the chosen language lacks half its texts: the start says so, naming the file,
// how many of the program's own texts it lacks and the first of them, and keeps the texts it holds.
TEST_F(LanguageFilesTest, AStartOnATextFileLackingHalfItsTextsSaysSoAndKeepsIt) {
    const QString texts = folder.FilePath("language/lang_en.txt");
    const QByteArray shipped = ReadFileBytes(texts);
    // Every second text from the fourth on (the first captions of the menus stay).
    int keys = 0;
    QStringList lacking;
    const QByteArray kept = LinesKept(shipped, [&](const QByteArray& line) {
        if (line.contains('=') && keys++ >= 3 && keys % 2 == 0) {
            lacking << QString::fromUtf8(line.left(line.indexOf('='))).toLower();
            return true;
        }
        return false;
    });
    lacking.sort();
    ASSERT_GT(lacking.size(), 100);
    ASSERT_TRUE(WriteFileBytes(texts, kept));
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(
        Asked(),
        QStringList{QStringLiteral("The repeater's texts of the chosen language are incomplete, so some of "
                                   "the repeater's windows and messages have no words; the program goes on "
                                   "with the texts the file holds.\nFile: %1\nReason: it lacks %2 of the %3 "
                                   "texts of the program's own text files (the first: %4).")
                        .arg(QFileInfo(texts).canonicalFilePath())
                        .arg(lacking.size())
                        .arg(keys)
                        .arg(lacking.first())});
    EXPECT_EQ(LangText("usenet"), English("usenet")); // the texts it holds
}
