// Esc at the question File > Exit asks about unsaved work means "not now": the program stays open with the
// pages and their edits, and a record page's Cancel still puts back what it changed; File > Exit again, Yes,
// and the edit goes to the file chosen before the program closes.
#include "Journey.h"
#include "User.h"

#include "app/MainFrame.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "repeater/views/RepeaterView.h"
#include "support/CommandIds.h"
#include "ui/SettingsPage.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

#include <cstddef>

namespace {

// Drives two scripted sessions in which closing the program raises the question about unsaved
// work, and checks what each answer leaves behind. The first session follows two edits, a list
// name that is cancelled and a microphone gain that is kept, through the open pages, the global
// image and finally a saved file read back. The second does the same for a repeater view, looking
// only at the view itself. Each expected answer is queued before the action that raises the
// question, and the steps run inside user.Run().
constexpr int kRxGroupLists = 32930;
constexpr int kListEnable = 1015; // the record page's enable box
constexpr int kListName = 1478;
constexpr int kListCancel = 1088;
// Index of the gain byte in the whole image: the start of the microphone settings area plus the
// field's place in its struct. It serves both the live image and the one read back from the file.
const size_t kInternalGain = GENERAL_MIC_SETTINGS.offset + offsetof(GENERAL_MIC_INFO, internalGain);

// Takes the image as a parameter so that the same read works on the live data and on the saved
// file. The size of the name field bounds the text.
QString FirstListName(const CMachineData& data) {
    const auto* list = data.At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.Record(0));
    return recordnames::SlotText(list->name, sizeof list->name);
}

TEST_F(Journey, EscAtTheExitQuestionKeepsThePagesAndTheirCancelThenYesSavesAndExits) {
    ASSERT_NE(StartProgram(), nullptr);
    const QString saved = folder.FilePath(QStringLiteral("mine.dat"));
    // Returns null after recording a failure, since ASSERT macros cannot be used in a lambda that
    // returns a value; callers assert the result instead.
    const auto openMicPage = [this]() -> CSettingsPage* {
        QTreeWidgetItem* item = TreeItemOfPage(QStringLiteral("CGenMicFrm"));
        if (!item) {
            ADD_FAILURE() << "no tree item opens the microphone page";
            return nullptr;
        }
        User::PressTreeItem(frame, item);
        return frame->FindPage(QStringLiteral("CGenMicFrm"));
    };
    // Copied before any edit, as the reference for both the Cancel and the saved file.
    const QString listName = FirstListName(*g_pMachineData);
    // Looks the page up afresh on each call, so no step keeps a pointer to a page that has closed;
    // null means it is gone.
    const auto listPage = [this] { return frame->FindPage(QStringLiteral("CDigitalRxGroupListFrm")); };
    const auto exitEscapingTheQuestion = [&] {
        prompts.ExpectMessage(204_txt, ScriptedPrompts::kEscape);
        EXPECT_TRUE(User::ChooseMenu(frame, kExit));
    };
    UserScript user;
    user.Then(
            "receive group list 1 renamed, the name left in its edit", [] { return User::NothingModal(); },
            [&] {
                EXPECT_TRUE(User::ChooseMenu(frame, kRxGroupLists));
                CSettingsPage* page = listPage();
                ASSERT_NE(page, nullptr);
                // Only an unchecked box is chosen, so a list that is already enabled stays
                // enabled.
                if (!User::Control<QCheckBox>(page, kListEnable)->isChecked()) {
                    EXPECT_TRUE(User::Choose(page, kListEnable));
                }
                // No Tab follows, unlike with the gain below: the name is still in the edit when
                // File > Exit is chosen.
                EXPECT_TRUE(User::Type(page, kListName, QStringLiteral("RXQ")));
            })
        .Then(
            "File > Exit, Esc at the question", [] { return User::NothingModal(); }, exitEscapingTheQuestion)
        .Then(
            "the page is still there with the name, and its Cancel puts the old one back",
            [] { return User::NothingModal(); },
            [&] {
                EXPECT_TRUE(frame->isVisible());
                CSettingsPage* page = listPage();
                ASSERT_NE(page, nullptr);
                EXPECT_EQ(User::Control<QLineEdit>(page, kListName)->text(), "RXQ");
                EXPECT_TRUE(User::Click(page, kListCancel));
            })
        .Then(
            "the page closed, and the list has its old name", [&] { return listPage() == nullptr; },
            [&] {
                EXPECT_EQ(FirstListName(*g_pMachineData), listName);
                // With the rename undone nothing counts as modified, so the flag found set further
                // down comes from the gain edit.
                EXPECT_EQ(g_bDataModified, 0);
            })
        .Then(
            "the microphone gain typed", [] { return User::NothingModal(); },
            [&] {
                CSettingsPage* page = openMicPage();
                ASSERT_NE(page, nullptr);
                EXPECT_TRUE(User::Type(page, kMicGain, QStringLiteral("15")));
                // Tab leaves the edit, which finishes the entry.
                User::Key(page, Qt::Key_Tab);
            })
        .Then(
            "File > Exit, Esc at the question", [] { return User::NothingModal(); }, exitEscapingTheQuestion)
        .Then(
            "the program is still there with the edit", [] { return User::NothingModal(); },
            [&] {
                EXPECT_TRUE(frame->isVisible());
                EXPECT_EQ(g_bDataModified, 1);
                // The image stores the gain with 42 added: 15 typed becomes 57.
                EXPECT_EQ(g_pMachineData->Data()[kInternalGain], 57);
                // Looked up before openMicPage(), which would open a page itself and so hide that
                // the old one had been lost. The same pointer from both shows that the user's page
                // survived.
                CSettingsPage* open = frame->FindPage(QStringLiteral("CGenMicFrm"));
                EXPECT_NE(open, nullptr) << "the page the user worked in is still open";
                CSettingsPage* page = openMicPage();
                EXPECT_EQ(page, open);
                ASSERT_NE(page, nullptr);
                EXPECT_EQ(User::Control<QLineEdit>(page, kMicGain)->text(), "15");
            })
        .Then(
            "File > Exit, Yes, and a file chosen", [] { return User::NothingModal(); },
            [&] {
                // Yes leads on to a file question, so both answers are queued before the menu
                // command.
                prompts.ExpectMessage(204_txt, Prompt::kIdYes);
                prompts.AnswerFile(saved);
                EXPECT_TRUE(User::ChooseMenu(frame, kExit));
            })
        .WaitFor("the program closed", [this] { return ProgramClosed(); });
    ASSERT_TRUE(user.Run());
    // Two questions answered with Esc and one with Yes; the page's Cancel adds no message.
    ExpectMessagesShown(Texts({204, 204, 204}));
    EndProgram();

    ASSERT_TRUE(QFileInfo::exists(saved));
    // A separate object loaded from disk, so the checks see what was saved and not what is still
    // in memory. It must hold the new gain but the old list name, because the rename was
    // cancelled.
    CMachineData reread;
    ASSERT_TRUE(reread.LoadFromFile(saved));
    EXPECT_EQ(reread.Data()[kInternalGain], 57);
    EXPECT_EQ(FirstListName(reread), listName);
}

// The repeater model as the radio model: the window's close box asks about the unsaved configuration while
// its settings view is still open, Esc keeps the view with what the user typed, and the close box again, No,
// closes the program.
TEST_F(Journey, EscAtTheCloseBoxQuestionKeepsTheRepeatersViewThenNoCloses) {
    ASSERT_NE(StartProgram(QStringLiteral("VTR2160"), 0, 1), nullptr);
    constexpr int kGeneralSettings = 33840;
    constexpr int kDeviceId = 3000;
    // Finds the view again in each step; a null result after Esc would mean that the question had
    // closed it.
    const auto generalView = [this] { return frame->FindRepeaterView(2); };
    QString typed;
    // Closes the window itself instead of choosing File > Exit; the answer has to be queued first
    // because close() raises the question.
    const auto closeBox = [this](int answer) {
        prompts.ExpectMessage(204_txt, answer);
        frame->close();
    };
    UserScript user;
    user.Then(
            "Setting > General, the device id typed", [] { return User::NothingModal(); },
            [&] {
                EXPECT_TRUE(User::ChooseMenu(frame, kGeneralSettings));
                ASSERT_NE(generalView(), nullptr);
                EXPECT_TRUE(User::Type(generalView(), kDeviceId, QStringLiteral("4711")));
                // Keeps the full text the edit shows, which may have something in front of the
                // typed 4711; the step after Esc compares against this whole text.
                typed = User::Control<QLineEdit>(generalView(), kDeviceId)->text();
                EXPECT_TRUE(typed.endsWith(QStringLiteral("4711"))) << typed.toStdString();
            })
        .Then(
            "the close box, Esc at the question", [] { return User::NothingModal(); },
            [&] { closeBox(ScriptedPrompts::kEscape); })
        .Then(
            "the program and the view are still there with the id", [] { return User::NothingModal(); },
            [&] {
                EXPECT_TRUE(frame->isVisible());
                ASSERT_NE(generalView(), nullptr) << "the view the user worked in is still open";
                EXPECT_EQ(User::Control<QLineEdit>(generalView(), kDeviceId)->text(), typed);
            })
        .Then(
            "the close box, No at the question", [] { return User::NothingModal(); },
            [&] { closeBox(Prompt::kIdNo); })
        .WaitFor("the program closed", [this] { return ProgramClosed(); });
    ASSERT_TRUE(user.Run());
    // One question for Esc and one for No.
    ExpectMessagesShown(Texts({204, 204}));
    EndProgram();
}

} // namespace
