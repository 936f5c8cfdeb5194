// A read that loses the radio half-way (the cable pulled while the blocks move) fails with a message and
// leaves the image as it was; the radio plugged in again, Read in the same dialog then reads it.
#include "Journey.h"
#include "RadioSteps.h"
#include "User.h"

#include "app/MainFrame.h"
#include "app/MsgDlg.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/GeneralSettings.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "link/dialogs/RWDlg.h"
#include "support/CommandIds.h"
#include "ui/SettingsPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <cstddef>

namespace {

const size_t kMicGainByte = GENERAL_MIC_SETTINGS.offset + offsetof(GENERAL_MIC_INFO, internalGain);

TEST_F(Journey, AReadThatLosesTheRadioFailsKeepsTheImageAndTheNextReadWorks) {
    ASSERT_NE(StartProgram(), nullptr);
    // The radio holds the program's defaults; the program's image then gets an edit the radio lacks.
    const QString held = folder.FilePath(QStringLiteral("radio.dat"));
    ASSERT_TRUE(g_pMachineData->SaveToFile(held));
    const uint8_t radioGain = g_pMachineData->Data()[kMicGainByte];
    // A slow radio: the blocks take long enough for the cable to be pulled while they move.
    const QStringList slow = {"--model", "XR410", "--band", "1", "--codeplug", held, "--delay", "4"};
    ASSERT_TRUE(PlugRadio(1, slow));
    std::vector<uint8_t> edited;
    QStringList results;

    UserScript user;
    user.Then("the microphone gain edited on its page",
              [&] {
                  User::PressTreeItem(frame, TreeItemOfPage(QStringLiteral("CGenMicFrm")));
                  CSettingsPage* page = frame->FindPage(QStringLiteral("CGenMicFrm"));
                  ASSERT_NE(page, nullptr);
                  EXPECT_TRUE(User::Type(page, kMicGain, QStringLiteral("11")));
                  User::Key(page, Qt::Key_Tab);
              })
        .WaitFor("the radio shows in the title", [&] { return TitleShowsRadio(); })
        .Then("Program > Read", [&] { EXPECT_TRUE(User::ChooseMenu(frame, kRead)); })
        .Then(
            "Read", [] { return User::Modal<CRWDlg>() != nullptr; },
            [&] {
                // The open page wrote the edit back before the dialog opened.
                edited.assign(g_pMachineData->Data(), g_pMachineData->Data() + CMachineData::Size());
                EXPECT_EQ(edited[kMicGainByte], 11 + 42);
                EXPECT_TRUE(User::Click(User::Modal<CRWDlg>(), 1841));
            })
        .Then(
            "the cable pulled while the blocks move",
            [] {
                CRWDlg* dlg = User::Modal<CRWDlg>();
                auto* bar = dlg ? User::Control<QProgressBar>(dlg, 1481) : nullptr;
                return bar && bar->value() > bar->minimum() && dlg->IsTransferRunning();
            },
            [&] { UnplugRadio(1); })
        .Then(
            "OK on the failure", [] { return User::Modal<CMsgDlg>() != nullptr; },
            [&] {
                results << User::Control<QLabel>(User::Modal<CMsgDlg>(), 1486)->text();
                User::Click(User::Modal<CMsgDlg>(), 1048);
            })
        .WaitFor("the title shows the radio gone", [&] { return TitleShowsNoRadio(); })
        .Then("the image is as it was; the radio plugged in again",
              [&] {
                  EXPECT_TRUE(std::equal(edited.begin(), edited.end(), g_pMachineData->Data()));
                  EXPECT_EQ(g_bReadNotSaved, 0);
                  ASSERT_TRUE(PlugRadio(1, slow.mid(0, 6)));
              })
        .WaitFor("the radio shows in the title", [&] { return TitleShowsRadio(); });
    RadioSteps::StartAndConfirm(user, &results);
    RadioSteps::Close(user);
    user.Then("the radio's codeplug read", [&] {
        EXPECT_EQ(g_bReadNotSaved, 1);
        EXPECT_EQ(g_pMachineData->Data()[kMicGainByte], radioGain);
    });
    ExitDecliningToSave(user, 202_txt);
    ASSERT_TRUE(user.Run());
    ExpectMessagesShown(Texts({202})); // the failed read is told in the dialog's own result window

    ASSERT_EQ(results.size(), 2);
    EXPECT_TRUE(results[0].startsWith(CBase::GetLangText(234))) << results[0].toStdString();
    EXPECT_EQ(results[1], CBase::GetLangText(235));
    EndProgram();
    EXPECT_TRUE(StopRadio(1));
}

} // namespace
