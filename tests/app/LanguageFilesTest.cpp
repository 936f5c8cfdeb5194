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
#include <gtest/gtest.h>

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
