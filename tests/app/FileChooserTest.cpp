// Where the file choosers of Open and Save As start, and the file type they offer: a codeplug file for a
// radio, the repeater's configuration file with the repeater model.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/ShellGlobals.h"
#include "common/controls/PromptService.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Runs the real Open (57601) and Save As (57604) commands of a started main frame and checks the
// request each file chooser was given. Answers are queued in prompts before a command runs; a
// chooser without a queued answer counts as cancelled, yet its request is still recorded. The
// tests share the global current file and radio model, so a later chooser depends on the file
// opened before it.
class FileChooserTest : public ShellFixture {
protected:
    void SetUp() override {
        ops = CodeplugOps::Defaults();
        UseRepeaterTexts();
        WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=XR410\nradio_SubType=4\n"
                       "radio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n");
        frame = Start();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        // Opening a file can move the process's current directory, which would otherwise carry
        // over into later tests.
        QDir::setCurrent(m_savedCurrent);
        RepeaterFiles::Current().SetConfig(nullptr);
        // Opening the repeater configuration switches this global to VTR2160.
        g_strRadioModel = "XR410";
    }
    // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
    void Run(int id) { ASSERT_TRUE(frame->OnCommand(id)) << id; }
    // Opens the file through Open.
    void Open(const QString& path) {
        prompts.AnswerFile(path);
        Run(57601);
        ASSERT_EQ(g_strCurrentFile, path);
    }
    // Needs at least one chooser shown before, since back() on an empty list is undefined.
    const Prompt::FileRequest& LastChooser() const { return prompts.Files().back(); }

    const QString m_savedCurrent = QDir::currentPath();
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(FileChooserTest, OpenAndSaveAsStartInTheCurrentFilesFolder) {
    Run(57601); // no current file: the chooser starts where it was
    ASSERT_EQ(prompts.Files().size(), 1u);
    EXPECT_TRUE(LastChooser().initialName.isEmpty());

    const QString site = folder.FilePath("sites/north/site.dat");
    QDir().mkpath(QFileInfo(site).absolutePath());
    // Written directly through the codeplug data, so no chooser is recorded and the current file
    // stays unset until Open.
    ASSERT_TRUE(g_pMachineData->SaveToFile(site));
    Open(site);
    const QString north = QFileInfo(site).absolutePath();

    Run(57601); // cancelled
    EXPECT_FALSE(LastChooser().save);
    // The chooser gets the folder alone, without site.dat.
    EXPECT_EQ(LastChooser().initialName, north);
    Run(57604); // cancelled
    EXPECT_TRUE(LastChooser().save);
    EXPECT_EQ(LastChooser().initialName, north);
    EXPECT_EQ(LastChooser().filter, "Codeplug file (*.dat)|*.dat|");
    EXPECT_EQ(g_strCurrentFile, site);
}

TEST_F(FileChooserTest, TheRepeaterConfigurationIsSavedAndOpenedAsAConfigurationFile) {
    const QString config = folder.WriteFile(
        "site/chcu_config.ini",
        Utf16WithBom("[SECTION_MODEL]\r\ntype=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=0\r\n"
                     "freqmin=136000000\r\nfreqmax=174000000\r\n"
                     "[SECTION_CHN0]\r\nchn_name=Harbour\r\ntype=2\r\nsend_freq=150000000\r\n"
                     "recv_freq=155000000\r\n"));
    Open(config);
    ASSERT_EQ(g_strRadioModel, "VTR2160");

    // The name has no extension on purpose: site/copy must become site/copy.ini, both on disk and
    // as the current file.
    const QString copy = folder.FilePath("site/copy");
    prompts.AnswerFile(copy);
    Run(57604);
    EXPECT_EQ(LastChooser().filter, "Configuration File (*.ini)|*.ini|");
    EXPECT_EQ(LastChooser().defaultExtension, "ini");
    EXPECT_EQ(LastChooser().initialName, QFileInfo(config).absolutePath());
    EXPECT_EQ(g_strCurrentFile, copy + ".ini");
    EXPECT_TRUE(QFileInfo::exists(copy + ".ini"));

    Run(57601); // cancelled: the configuration file type comes first, a codeplug may still be chosen
    EXPECT_EQ(LastChooser().filter, "Configuration File (*.ini)|*.ini|Codeplug file (*.dat)|*.dat|");
    EXPECT_EQ(g_strRadioModel, "VTR2160");
}
