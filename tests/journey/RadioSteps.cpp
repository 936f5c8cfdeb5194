/*
 * Queues the user's steps for exchanges with the radio or repeater on a UserScript. The functions
 * return before the steps take place: these happen when the caller runs the script, so the frame,
 * results and prompts passed in must live until then.
 */
#include "RadioSteps.h"

#include "User.h"
#include "UserScript.h"

#include "app/MsgDlg.h"
#include "link/dialogs/RWDlg.h"
#include "link/dialogs/TunningGridDlg.h"
#include "support/CommandIds.h"
#include "support/widgets/ScriptedPrompts.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace RadioSteps {

namespace {

constexpr int kWrite = 32776;
constexpr int kClose = 1088;
constexpr int kResultText = 1486;
constexpr int kResultOk = 1048;

void Exchange(UserScript& user, CMainFrame* frame, int command, QStringList* results, int start) {
    // Waiting for no modal window lets a caller queue several exchanges in a row.
    user.Then(
            command == kRead ? "Program > Read" : "Program > Write", [] { return User::NothingModal(); },
            [frame, command] { EXPECT_TRUE(User::ChooseMenu(frame, command)); })
        .WaitFor("the read/write dialog", [] { return User::Modal<CRWDlg>() != nullptr; });
    StartAndConfirm(user, results, start);
    Close(user);
}

} // namespace

CTunningGridDlg* Tuning() {
    return User::Modal<CTunningGridDlg>();
}

void StartAndConfirm(UserScript& user, QStringList* results, int start) {
    // This step has no condition of its own, so the dialog must already be open when it is
    // reached; Exchange waits for that first.
    user.Then("the dialog's start button",
              [start] { EXPECT_TRUE(User::Click(User::Modal<CRWDlg>(), start)); })
        .Then(
            "OK on the result", [] { return User::Modal<CMsgDlg>() != nullptr; },
            [results] {
                // The text is taken before the click on OK, which ends the message box.
                CMsgDlg* result = User::Modal<CMsgDlg>();
                *results << User::Control<QLabel>(result, kResultText)->text();
                EXPECT_TRUE(User::Click(result, kResultOk));
            });
}

void Close(UserScript& user) {
    // The null test comes first because the transfer state can be asked only of an open dialog.
    user.Then(
            "Close",
            [] { return User::Modal<CRWDlg>() != nullptr && !User::Modal<CRWDlg>()->IsTransferRunning(); },
            [] { EXPECT_TRUE(User::Click(User::Modal<CRWDlg>(), kClose)); })
        .WaitFor("back at the main window", [] { return User::NothingModal(); });
}

void TuneDataRead(UserScript& user, CMainFrame* frame, ScriptedPrompts& prompts) {
    user.Then("Program > Tune Data", [frame] { EXPECT_TRUE(User::ChooseMenu(frame, kTuneData)); })
        .Then(
            "Read", [] { return User::Modal<CTunningGridDlg>() != nullptr; },
            [&prompts] {
                // Announced before the click, so the message is already expected when the read
                // reports it. No step here waits for that.
                prompts.ExpectMessage(235); // read
                EXPECT_TRUE(User::Click(User::Modal<CTunningGridDlg>(), CTunningGridDlg::kRead));
            });
}

void Read(UserScript& user, CMainFrame* frame, QStringList* results, int start) {
    Exchange(user, frame, kRead, results, start);
}

void Write(UserScript& user, CMainFrame* frame, QStringList* results, int start) {
    Exchange(user, frame, kWrite, results, start);
}

} // namespace RadioSteps
