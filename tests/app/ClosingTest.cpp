// Closing the program and switching the language with unsaved work: the save prompt, and a failed save that
// keeps the program open.
#include "ShellFixture.h"

#include "common/Base.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/ShellGlobals.h"

namespace {

// Drives a running main frame through close(), SavePrompt() and the language command, each time
// with the user's answers queued before the call that asks. The save handler returns nothing, so
// clearing the two unsaved flags is the only sign that a save worked; with saveWorks false it
// counts the call and leaves them set. The tests then compare the answers given with what follows:
// whether the window stays visible, what the system ini holds and whether a restart is pending.
class ClosingTest : public ShellFixture {
protected:
    void SetUp() override {
        // Written before Start() so that the frame starts with these values. A plain close turns
        // use_network=1 into 0, so a 1 found later shows that the closing code stored nothing.
        WriteSystemIni("[language]\nlanguage=1\n[default]\nradio_model=XR410\nradio_MinRxFreq=400\n"
                       "radio_MaxRxFreq=470\n[LOCAL_SOFT]\ndevice_ip=192.168.1.20\nuse_network=1\n");
        frame = Start();
        ASSERT_NE(frame, nullptr);
        // saveWorks is read at each call, so a test can let the first save fail and the next
        // succeed on the same frame.
        frame->SetFileSave([this] {
            ++saves;
            if (saveWorks) {
                g_bDataModified = 0;
                g_bReadNotSaved = 0;
            }
        });
    }
    CMainFrame* frame = nullptr;
    int saves = 0;
    bool saveWorks = true;
};

} // namespace

TEST_F(ClosingTest, UnchangedWorkClosesWithoutAQuestionAndStoresTheFrameKeys) {
    // An open file alone is nothing unsaved: it brings no question, only its path into the ini.
    g_strCurrentFile = folder.FilePath("a.dat");
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_EQ(SystemIniValue("file", "file_path"), g_strCurrentFile);
    EXPECT_EQ(SystemIniValue("LOCAL_SOFT", "device_ip"), "192.168.1.20");
    EXPECT_EQ(SystemIniValue("LOCAL_SOFT", "use_network"), "0"); // the rebuild switched it off for a radio
    EXPECT_EQ(g_bFrameClosing, 1);
}

TEST_F(ClosingTest, TheQuestionDependsOnWhatIsUnsaved) {
    struct Case {
        const char* name;
        uint8_t readNotSaved;
        uint8_t modified;
        bool hasFile;
        const char* question;
        const char* caption;
        // Rows that leave out the model get XR410; only the repeater row names another, and that
        // alone changes the wording for the same flags.
        const char* model = "XR410";
    };
    const Case cases[] = {
        {"read, not saved", 1, 0, false, "The data read from the radio has not been saved. Save it now?",
         "Vorl"},
        {"read from the repeater, not saved", 1, 0, false,
         "The configuration read from the repeater has not been saved. Save it now?", "Vorl", "VTR2160"},
        {"modified, no file", 0, 1, false, "The data has been changed. Save it to a file?", "Vorl"},
        {"modified, current file", 0, 1, true, "The data has been changed. Save it to the current file?",
         "Vorl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_strRadioModel = QLatin1String(c.model);
        g_bReadNotSaved = c.readNotSaved;
        g_bDataModified = c.modified;
        g_strCurrentFile = c.hasFile ? folder.FilePath("a.dat") : QString();
        // Drops the previous row's question, so that the single entry and index 0 below belong to
        // this row.
        prompts.Clear();
        Answer({Prompt::kIdNo});
        // Called directly instead of through close(), so the frame stays open for the next row.
        EXPECT_EQ(frame->SavePrompt(), CMainFrame::SavePromptResult::Declined);
        ASSERT_EQ(Asked().size(), 1);
        EXPECT_EQ(Asked()[0].toStdString(), c.question);
        EXPECT_EQ(Captions()[0].toStdString(), c.caption);
    }
    g_strRadioModel = QStringLiteral("XR410");
    // Four declined questions, and the save handler never ran.
    EXPECT_EQ(saves, 0);
}

TEST_F(ClosingTest, NoClosesWithoutSaving) {
    g_bDataModified = 1;
    Answer({Prompt::kIdNo});
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(ClosingTest, AFailedSaveTheUserAskedForKeepsTheProgramOpen) {
    g_bDataModified = 1;
    saveWorks = false;
    Answer({Prompt::kIdYes});
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(frame->isVisible());
    // The flag that survives the failed save is what makes the next close ask again.
    EXPECT_EQ(g_bDataModified, 1);
    // A refused close must not leave the closing mark set; a completed one leaves it at 1.
    EXPECT_EQ(g_bFrameClosing, 0);

    // Asked again, now the save works.
    saveWorks = true;
    Answer({Prompt::kIdYes});
    EXPECT_TRUE(frame->close());
    // The count runs over both attempts: one failed save and one that worked.
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(frame->isVisible());
}

// The read flag alone, without any modification, also holds the program open when its save fails.
TEST_F(ClosingTest, AReadThatCannotBeSavedKeepsTheProgramOpen) {
    g_bReadNotSaved = 1;
    saveWorks = false;
    Answer({Prompt::kIdYes});
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(ClosingTest, ALanguageSwitchOffersToSaveFirst) {
    g_bDataModified = 1;
    saveWorks = false;
    // The first Yes agrees to the switch, the second to saving. With nothing unsaved only the
    // first is needed.
    Answer({Prompt::kIdYes, Prompt::kIdYes});
    // True means that the command was handled, not that the language changed: it is true here even
    // though the failed save stops the switch.
    EXPECT_TRUE(frame->OnCommand(32773));
    // The save failed: no restart, the language stays.
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(g_bRestartOnExit, 0);
    EXPECT_EQ(SystemIniValue("language", "language"), "1");

    saveWorks = true;
    // The abandoned switch left nothing agreed, so both questions come again.
    Answer({Prompt::kIdYes, Prompt::kIdYes});
    EXPECT_TRUE(frame->OnCommand(32773));
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(g_bRestartOnExit, 1);
    EXPECT_EQ(SystemIniValue("language", "language"), "0");
    // The command only marks the restart; leaving the program carries it out, once.
    app->ExitInstance();
    EXPECT_EQ(restarts.size(), 1);
}

// The program cannot be started again after a language switch: the user is told, with the program to start,
// instead of the program just disappearing.
TEST_F(ClosingTest, ARestartThatDoesNotStartIsTold) {
    Answer({Prompt::kIdYes});
    EXPECT_TRUE(frame->OnCommand(32773));
    ASSERT_EQ(g_bRestartOnExit, 1);
    restartStarts = false;
    // Removes the switch question, so that the comparison below sees only the message about the
    // failed start.
    prompts.Clear();
    app->ExitInstance();
    ASSERT_EQ(restarts.size(), 1);
    // The attempt is recorded even though it failed, and its program fills the placeholder of the
    // text.
    EXPECT_EQ(Asked(), QStringList{CBase::GetLangText(98753).arg(restarts[0])});
}

TEST_F(ClosingTest, ALanguageSwitchWithDeclinedSaveRestartsWithoutSaving) {
    g_bDataModified = 1;
    // Declining the save, unlike a save that fails, lets the switch go on.
    Answer({Prompt::kIdYes, Prompt::kIdNo});
    EXPECT_TRUE(frame->OnCommand(32773));
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(g_bRestartOnExit, 1);
    // No closing prompt and no frame keys: the switch already asked.
    EXPECT_EQ(SystemIniValue("LOCAL_SOFT", "use_network"), "1");
}
