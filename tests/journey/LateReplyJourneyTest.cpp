// A radio that answers the last request of an operation only after the operation has ended: a read whose
// programming end comes late fails with its message; Tune Data, opening the radio anew, reads the table at
// once, although the radio answers its leave late too; and the next read works at once. Also when the answer
// comes only with the next operation's first request.
#include "Journey.h"
#include "RadioSteps.h"
#include "User.h"

#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "link/dialogs/RWDlg.h"
#include "link/dialogs/TunningGridDlg.h"
#include "support/CommandIds.h"

namespace {

TEST_F(Journey, AfterOperationsWhoseLastReplyCameLateTheNextOnesWorkAtOnce) {
    folder.AddMarker(QStringLiteral("adjustmode.txt")); // Tune Data is on the menu
    ASSERT_NE(StartProgram(), nullptr);
    const QString held = folder.FilePath(QStringLiteral("radio.dat"));
    ASSERT_TRUE(g_pMachineData->SaveToFile(held));
    // The programming end (0x46) of the first read and the leave of the table read, the second, come 320
    // reads late: after the 300 reads the program waits for each, within the next operation's first wait.
    ASSERT_TRUE(PlugRadio(1, {"--model", "XR410", "--band", "1", "--codeplug", held, "--late-reply",
                              "0x46:320", "--late-reply", "0x46:320:2"}));
    QStringList results;

    UserScript user;
    user.WaitFor("the radio shows in the title", [&] { return TitleShowsRadio(); })
        .Then("Program > Read", [&] { EXPECT_TRUE(User::ChooseMenu(frame, kRead)); })
        .WaitFor("the read/write dialog", [] { return User::Modal<CRWDlg>() != nullptr; });
    RadioSteps::StartAndConfirm(user, &results); // the end's answer comes too late: the read fails
    RadioSteps::Close(user);
    RadioSteps::TuneDataRead(user, frame, prompts);
    user.Then(
            "Close", [&] { return !RadioSteps::Tuning()->Busy() && prompts.StillExpected().isEmpty(); },
            [&] { EXPECT_TRUE(User::Click(RadioSteps::Tuning(), CTunningGridDlg::kClose)); })
        .WaitFor("back at the main window", [] { return User::NothingModal(); });
    RadioSteps::Read(user, frame, &results);
    user.Then("the radio's codeplug read", [&] { EXPECT_EQ(g_bReadNotSaved, 1); });
    ExitDecliningToSave(user, 202_txt);
    ASSERT_TRUE(user.Run());
    EndProgram();
    ExpectMessagesShown(Texts({235, 202}));

    ASSERT_EQ(results.size(), 2);
    EXPECT_TRUE(results[0].startsWith(CBase::GetLangText(234))) << results[0].toStdString();
    EXPECT_EQ(results[1], CBase::GetLangText(235));
    EXPECT_TRUE(StopRadio(1));
}

// A read whose programming end the radio answers only once the next read's entry request has come (far
// later than the read and the next read's first wait for it): the first read fails, and the second, which
// opens the radio anew, reads the codeplug with no message about a refused entry. The radio ends in normal
// mode.
TEST_F(Journey, AReadAfterAReadWhoseEndWasAnsweredOnlyWithTheNextRequestWorks) {
    ASSERT_NE(StartProgram(), nullptr);
    const QString held = folder.FilePath(QStringLiteral("radio.dat"));
    ASSERT_TRUE(g_pMachineData->SaveToFile(held));
    const QString state = folder.FilePath(QStringLiteral("radio-state.txt"));
    ASSERT_TRUE(PlugRadio(1, {"--model", "XR410", "--band", "1", "--codeplug", held, "--late-reply",
                              "0x46:5000", "--state", state}));
    QStringList results;

    UserScript user;
    user.WaitFor("the radio shows in the title", [&] { return TitleShowsRadio(); });
    RadioSteps::Read(user, frame, &results); // the end's answer does not come in time: the read fails
    RadioSteps::Read(user, frame, &results);
    user.Then("the radio's codeplug read", [&] { EXPECT_EQ(g_bReadNotSaved, 1); });
    ExitDecliningToSave(user, 202_txt);
    ASSERT_TRUE(user.Run());
    EndProgram();
    ExpectMessagesShown(Texts({202}));

    ASSERT_EQ(results.size(), 2);
    EXPECT_TRUE(results[0].startsWith(CBase::GetLangText(234))) << results[0].toStdString();
    EXPECT_EQ(results[1], CBase::GetLangText(235));
    EXPECT_EQ(folder.ReadFile(QStringLiteral("radio-state.txt")), QByteArray("normal\n"));
    EXPECT_TRUE(StopRadio(1));
}

} // namespace
