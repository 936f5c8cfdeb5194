// The file commands of the main frame with the repeater model: the repeater's configuration file is opened,
// saved, copied, pasted, exported and imported through the same commands as a codeplug.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/IniLib.h"
#include "common/ShellGlobals.h"
#include "common/controls/PromptService.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// chcu_config.ini as a repeater keeps it: a model record and two channels.
const QString kRepeaterFile = "[SECTION_MODEL]\r\ntype=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=0\r\n"
                              "freqmin=136000000\r\nfreqmax=174000000\r\n"
                              "[SECTION_NETSET]\r\nlocal_ip=10.9.8.7\r\n"
                              "[SECTION_CHN0]\r\nchn_name=Harbour\r\ntype=2\r\nsend_freq=150000000\r\n"
                              "recv_freq=155000000\r\n"
                              "[SECTION_CHN1]\r\nchn_name=Depot\r\ntype=1\r\nsend_freq=151000000\r\n"
                              "recv_freq=156000000\r\n";

int ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

class RepeaterFileCommandsTest : public ShellFixture {
protected:
    void SetUp() override {
        ops = CodeplugOps::Defaults();
        WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\nradio_SubType=4\n"
                       "radio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
        frame = Start();
        ASSERT_NE(frame, nullptr);
        repeaterFile = folder.WriteFile("site.dat", Utf16WithBom(kRepeaterFile));
    }
    void TearDown() override {
        QDir::setCurrent(m_savedCurrent);
        RepeaterFiles::Current().SetConfig(nullptr);
        g_strRadioModel = "XR410";
    }
    void Run(int id) { ASSERT_TRUE(frame->OnCommand(id)) << id; }
    void OpenRepeater() {
        prompts.AnswerFile(repeaterFile);
        Run(57601);
    }
    RepeaterData& Data() { return RepeaterFiles::Current(); }
    // The program started again on the folder, as a user starts it after the last one ended.
    void StartAgain() {
        app.reset();
        RepeaterFiles::Current().SetConfig(nullptr);
        g_strRadioModel.clear();
        g_strCurrentFile.clear();
        frame = Start();
        ASSERT_NE(frame, nullptr);
    }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
    QString repeaterFile;
};

} // namespace

TEST_F(RepeaterFileCommandsTest, OpenTakesARepeaterConfigurationAndItsModel) {
    OpenRepeater();
    EXPECT_EQ(g_strRadioModel, "VTR2160");
    EXPECT_EQ(g_nFreqNo, 0);
    EXPECT_EQ(g_strCurrentFile, repeaterFile);
    EXPECT_TRUE(frame->windowTitle().contains("(136-174MHz)")) << frame->windowTitle().toStdString();
    EXPECT_EQ(Data().GetChannelCount(), 2);
    EXPECT_EQ(Data().GetChannel(1)->chn_name, "Depot");
    EXPECT_EQ(g_bDataModified, 0);
    EXPECT_TRUE(Asked().isEmpty());
}

// A model record of garbage (a kind beyond 32 bits, a negative sub-type, a band number no repeater has) is
// not the program's model: the repeater's own takes its place, so that system.ini keeps the repeater and the
// next start comes up on the same file.
TEST_F(RepeaterFileCommandsTest, AGarbledModelRecordNeverReachesSystemIni) {
    QString text = kRepeaterFile;
    text.replace("type=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=0\r\n",
                 "type=99999999999\r\nsubtype=-5\r\nmodel=VTR2160\r\nfreqno=77\r\n");
    ASSERT_NE(text, kRepeaterFile);
    repeaterFile = folder.WriteFile("garbled.dat", Utf16WithBom(text));
    OpenRepeater();
    EXPECT_EQ(g_strCurrentFile, repeaterFile);
    EXPECT_EQ(g_nRadioKind, 2);
    EXPECT_EQ(g_nFreqNo, 0) << "the band of the first channel";
    RepeaterModel stored;
    ASSERT_TRUE(Data().GetModelInfo(stored, " "));
    EXPECT_EQ(stored.type, 2);
    EXPECT_EQ(stored.subtype, 0);
    EXPECT_EQ(stored.freqno, 0);

    Answer({Prompt::kIdNo}); // the repaired record is not saved
    frame->close();
    app->ExitInstance();
    EXPECT_EQ(SystemIniValue("default", "radio_kind"), "2");
    EXPECT_EQ(SystemIniValue("default", "radio_model"), "VTR2160");
    EXPECT_EQ(SystemIniValue("default", "radio_SubType"), "0") << "not the portable's 4 of before";
    EXPECT_EQ(SystemIniValue("default", "radio_FreqNo"), "0");
    EXPECT_EQ(SystemIniValue("default", "radio_MinRxFreq"), "136");
    EXPECT_EQ(SystemIniValue("default", "radio_MaxRxFreq"), "174");
    EXPECT_EQ(SystemIniValue("file", "file_path"), repeaterFile);
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    EXPECT_EQ(g_strRadioModel, "VTR2160");
    EXPECT_EQ(g_strCurrentFile, repeaterFile);
    EXPECT_EQ(Data().GetChannel(1)->chn_name, "Depot");
}

// The start adds to the last file what Open adds (the defaults of the keys it lacks) and marks it changed as
// Open does, so that closing offers to save them; once saved, the next start asks nothing.
TEST_F(RepeaterFileCommandsTest, TheStartMarksTheDefaultsItAddsToTheLastFileAsOpenDoes) {
    OpenRepeater();
    Answer({Prompt::kIdNo});
    EXPECT_EQ(frame->SavePrompt(), CMainFrame::SavePromptResult::Declined) << "Open marks its defaults";
    const auto restart = [this] {
        prompts.Clear();
        Answer({Prompt::kIdNo});
        frame->close();
        app->ExitInstance();
        ASSERT_NO_FATAL_FAILURE(StartAgain());
        ASSERT_EQ(g_strCurrentFile, repeaterFile);
        prompts.Clear();
    };
    ASSERT_NO_FATAL_FAILURE(restart());
    Answer({Prompt::kIdNo});
    EXPECT_EQ(frame->SavePrompt(), CMainFrame::SavePromptResult::Declined) << "the start marks its defaults";
    Run(57603);
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(frame->SavePrompt(), CMainFrame::SavePromptResult::NothingToSave);
    EXPECT_TRUE(Asked().isEmpty());
}

// With the repeater, Esc at its save question keeps the program and the changed configuration; Yes then
// saves it and closes.
TEST_F(RepeaterFileCommandsTest, EscAtTheRepeaterSaveQuestionKeepsTheProgramAndTheChange) {
    OpenRepeater();
    ASSERT_TRUE(Data().RenameChannel(0, "Quay"));
    Answer({ScriptedPrompts::kEscape});
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(Asked().size(), 1);
    EXPECT_EQ(Asked()[0].toStdString(), "The data has been changed. Save it to the current file?");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(Data().GetChannel(0)->chn_name, "Quay");

    // The configuration read from a repeater: the same.
    g_bReadNotSaved = 1;
    Answer({ScriptedPrompts::kEscape});
    Run(57665);
    EXPECT_EQ(Asked().back().toStdString(),
              "The configuration read from the repeater has not been saved. Save it now?");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(g_bReadNotSaved, 1);

    Answer({Prompt::kIdYes});
    EXPECT_TRUE(frame->close());
    RepeaterData reread;
    reread.SetConfig(CfgLoad(repeaterFile));
    EXPECT_EQ(reread.GetChannel(0)->chn_name, "Quay");
}

TEST_F(RepeaterFileCommandsTest, SaveWritesTheConfigurationForTheOwnerOnlyAndClearsTheQuestion) {
    OpenRepeater();
    ASSERT_TRUE(Data().RenameChannel(0, "Quay"));
    // The changed configuration is work to save: closing asks.
    Answer({Prompt::kIdNo});
    EXPECT_EQ(frame->SavePrompt(), CMainFrame::SavePromptResult::Declined);
    EXPECT_EQ(Asked().size(), 1);
    Run(57603);
    EXPECT_EQ(ModeOf(repeaterFile), 0600);
    RepeaterData reread;
    reread.SetConfig(CfgLoad(repeaterFile));
    EXPECT_EQ(reread.GetChannel(0)->chn_name, "Quay");
    EXPECT_EQ(frame->SavePrompt(), CMainFrame::SavePromptResult::NothingToSave);
}

TEST_F(RepeaterFileCommandsTest, AFailedSaveSaysSoAndKeepsTheFileItsNameAndTheChange) {
    OpenRepeater();
    CBase::WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"), repeaterFile);
    const QByteArray before = ReadFileBytes(repeaterFile);
    ASSERT_TRUE(Data().RenameChannel(0, "Quay"));
    prompts.AnswerFile(folder.FilePath("no/such/folder/site.dat"));
    Run(57604);
    EXPECT_EQ(
        Asked(),
        QStringList({"The file could not be saved!\nFile: " + folder.FilePath("no/such/folder/site.dat") +
                     "\nReason: the folder does not exist."}));
    EXPECT_EQ(g_strCurrentFile, repeaterFile);
    EXPECT_EQ(SystemIniValue("file", "file_path"), repeaterFile);
    EXPECT_EQ(Data().Config()->fileName, repeaterFile);
    EXPECT_EQ(ReadFileBytes(repeaterFile), before) << "the file is whole";
    Answer({ScriptedPrompts::kEscape});
    EXPECT_EQ(frame->SavePrompt(), CMainFrame::SavePromptResult::Cancelled) << "the change is still to save";

    // The next Save writes the current file without a chooser.
    prompts.Clear();
    Run(57603);
    EXPECT_TRUE(prompts.Files().empty());
    EXPECT_TRUE(Asked().isEmpty());
    RepeaterData reread;
    reread.SetConfig(CfgLoad(repeaterFile));
    EXPECT_EQ(reread.GetChannel(0)->chn_name, "Quay");
    EXPECT_EQ(frame->SavePrompt(), CMainFrame::SavePromptResult::NothingToSave);
}

TEST_F(RepeaterFileCommandsTest, TemplateCopyAndPasteKeepTheCurrentFileAndTheLocalAddress) {
    OpenRepeater();
    const QString copy = folder.FilePath("copy.tat");
    prompts.AnswerFile(copy);
    Run(32977);
    EXPECT_EQ(g_strCurrentFile, repeaterFile);
    EXPECT_EQ(ModeOf(copy), 0600);

    const QString other = folder.WriteFile(
        "other.tat",
        Utf16WithBom("[SECTION_MODEL]\r\ntype=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=1\r\n"
                     "freqmin=400000000\r\nfreqmax=470000000\r\n[SECTION_NETSET]\r\nlocal_ip=1.2.3.4\r\n"
                     "[SECTION_CHN0]\r\nchn_name=Shop\r\ntype=1\r\nsend_freq=410000000\r\n"));
    prompts.AnswerFile(other);
    Run(32978);
    EXPECT_EQ(Data().GetChannel(0)->chn_name, "Shop");
    EXPECT_EQ(CfgGetString(Data().Config(), "SECTION_NETSET", "local_ip"), QString("10.9.8.7"));
    EXPECT_EQ(g_nFreqNo, 1);
    EXPECT_EQ(g_strCurrentFile, repeaterFile);

    // A codeplug template is no repeater template: it is refused as no valid template, naming the file, and
    // nothing changes.
    const QString codeplug = folder.WriteFile("radio.tat", QByteArray(2048, '\0'));
    prompts.Clear();
    prompts.AnswerFile(codeplug);
    Run(32978);
    EXPECT_EQ(Asked(), QStringList{"The file is not a valid template file!\nFile: " + codeplug});
    EXPECT_EQ(Data().GetChannel(0)->chn_name, "Shop");
}

TEST_F(RepeaterFileCommandsTest, ExportThenImportAndAMalformedImportSaysWhereItStopped) {
    OpenRepeater();
    const QString csv = folder.FilePath("site.csv");
    prompts.AnswerFile(csv);
    Run(32976);
    ASSERT_TRUE(QFile::exists(csv));
    ASSERT_TRUE(Data().RenameChannel(1, "Changed"));
    prompts.AnswerFile(csv);
    Run(32975);
    EXPECT_EQ(Data().GetChannel(1)->chn_name, "Depot");
    EXPECT_TRUE(Asked().isEmpty());

    const QString bad = folder.WriteFile(
        "bad.csv", Utf16WithBom("m,VTR2160,136,174,0,2.16,\r\n\r\nCOMMON_BEGIN,S,1,1,1,1,1,1,COMMON_END\r\n"
                                "NET_BEGIN,0,1.2.3.4,255.0.0.0,1.1.1.1,0,5.6.7.8,NET_END\r\nCHANNEL_BEGIN\r\n"
                                "A,1,150000000,150000000,1,1,1,1,1,1,1,1,\r\nCHANNEL_END\r\n"));
    prompts.AnswerFile(bad);
    Run(32975);
    ASSERT_EQ(Asked().size(), 1);
    EXPECT_TRUE(Asked().first().contains("A channel line is incomplete.")) << Asked().first().toStdString();
    EXPECT_TRUE(Asked().first().contains("Line 6"));
}
