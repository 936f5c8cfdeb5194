// Esc at the question File > Exit asks about unsaved work means "not now": the program stays open with the
// edit; File > Exit again, Yes, and the edit goes to the file chosen before the program closes.
#include "Journey.h"
#include "User.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "ui/SettingsPage.h"

#include <QFileInfo>
#include <QLineEdit>

#include <cstddef>

namespace {

constexpr int kExit = 57665;
constexpr int kMicGain = 1095; // the microphone page's internal gain: shown -42..20, stored shown + 42
const size_t kInternalGain = GENERAL_MIC_SETTINGS.offset + offsetof(GENERAL_MIC_INFO, internalGain);

TEST_F(Journey, EscAtTheExitQuestionKeepsTheProgramAndTheEditThenYesSavesAndExits) {
    ASSERT_NE(StartProgram(), nullptr);
    const QString saved = folder.FilePath(QStringLiteral("mine.dat"));
    const auto openMicPage = [this]() -> CSettingsPage* {
        QTreeWidgetItem* item = TreeItemOfPage(QStringLiteral("CGenMicFrm"));
        if (!item) {
            ADD_FAILURE() << "no tree item opens the microphone page";
            return nullptr;
        }
        User::PressTreeItem(frame, item);
        return frame->FindPage(QStringLiteral("CGenMicFrm"));
    };
    UserScript user;
    user.Then(
            "the microphone gain typed", [] { return User::NothingModal(); },
            [&] {
                CSettingsPage* page = openMicPage();
                ASSERT_NE(page, nullptr);
                EXPECT_TRUE(User::Type(page, kMicGain, QStringLiteral("15")));
                User::Key(page, Qt::Key_Tab);
            })
        .Then(
            "File > Exit, Esc at the question", [] { return User::NothingModal(); },
            [&] {
                prompts.ExpectMessage(204_txt, ScriptedPrompts::kEscape);
                EXPECT_TRUE(User::ChooseMenu(frame, kExit));
            })
        .Then(
            "the program is still there with the edit", [] { return User::NothingModal(); },
            [&] {
                EXPECT_TRUE(frame->isVisible());
                EXPECT_EQ(g_bDataModified, 1);
                EXPECT_EQ(g_pMachineData->Data()[kInternalGain], 57);
                CSettingsPage* page = openMicPage();
                ASSERT_NE(page, nullptr);
                EXPECT_EQ(User::Control<QLineEdit>(page, kMicGain)->text(), "15");
            })
        .Then(
            "File > Exit, Yes, and a file chosen", [] { return User::NothingModal(); },
            [&] {
                prompts.ExpectMessage(204_txt, Prompt::kIdYes);
                prompts.AnswerFile(saved);
                EXPECT_TRUE(User::ChooseMenu(frame, kExit));
            })
        .WaitFor("the program closed", [this] { return ProgramClosed(); });
    ASSERT_TRUE(user.Run());
    ExpectMessagesShown(Texts({204, 204}));
    EndProgram();

    ASSERT_TRUE(QFileInfo::exists(saved));
    CMachineData reread;
    ASSERT_TRUE(reread.LoadFromFile(saved));
    EXPECT_EQ(reread.Data()[kInternalGain], 57);
}

} // namespace
