// The radio on the bench (the program folder holds the adjust marker): Program > Test Mode sets the radio up,
// keys it and shows what it measures; adjust mode changes an alignment value the radio keeps; Program > Tune
// Data reads the tuning table, writes an edited value and reads it back from the radio.
#include "Journey.h"
#include "RadioSteps.h"
#include "User.h"

#include "app/MainFrame.h"
#include "common/Base.h"
#include "common/controls/MSHFlexGrid.h"
#include "link/dialogs/TestModeDlg.h"
#include "link/dialogs/TunningGridDlg.h"
#include "support/CommandIds.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <csignal>

namespace {

using T = CTestModeDlg;

CTestModeDlg* TestMode() {
    return User::Modal<CTestModeDlg>();
}

bool TestModeIdle() {
    return TestMode() && TestMode()->Entered() && TestMode()->Idle();
}

// Adjust mode on, and the first adjust item opened.
void OpenFirstAdjustItem(UserScript& user) {
    user.Then(
            "Adjust Mode", [] { return TestModeIdle(); },
            [] { EXPECT_TRUE(User::Click(TestMode(), T::kAdjustMode)); })
        .Then(
            "the first adjust item", [] { return TestModeIdle() && TestMode()->AdjustMode(); },
            [] {
                auto* list = User::Control<QListWidget>(TestMode(), T::kAdjustList);
                ASSERT_GT(list->count(), 0);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(0)).center());
                User::Settle();
                EXPECT_TRUE(User::Click(TestMode(), T::kAdjust));
            });
}

// Adjust mode left, and the dialog left by Exit.
void LeaveTestMode(UserScript& user) {
    user.Then(
            "Adjust Mode off", [] { return TestModeIdle(); },
            [] { EXPECT_TRUE(User::Click(TestMode(), T::kAdjustMode)); })
        .Then(
            "Exit", [] { return TestModeIdle() && !TestMode()->AdjustMode(); },
            [] { EXPECT_TRUE(User::Click(TestMode(), T::kExit)); })
        .WaitFor("back at the main window", [] { return User::NothingModal(); });
}

QString TuningCell(int row, int col) {
    return RadioSteps::Tuning()->TuningGrid()->GetTextMatrix(row, col);
}

TEST_F(Journey, TestModeAndTheTuningTableOnTheBench) {
    folder.AddMarker(QStringLiteral("adjustmode.txt"));
    ASSERT_NE(StartProgram(), nullptr);
    ASSERT_TRUE(PlugRadio(1, {"--model", "XR410", "--band", "1"}));

    UserScript user;
    user.WaitFor("the radio shows in the title", [&] { return TitleShowsRadio(); })
        .Then("Program > Test Mode", [&] { EXPECT_TRUE(User::ChooseMenu(frame, kTestMode)); })
        .WaitFor("test mode entered", [] { return TestModeIdle(); });
    // The test page's lists moved with the keyboard, one choice at a time, each sent to the radio.
    static const struct {
        const char* what;
        int list;
        Qt::Key key;
    } kChoices[] = {
        {"the second test channel", T::kChannel, Qt::Key_Down},
        {"the third test channel", T::kChannel, Qt::Key_Down},
        {"the next mode", T::kMode, Qt::Key_Down},
        {"squelch one step up", T::kSquelch, Qt::Key_Down},
        {"the last signalling", T::kSignalling, Qt::Key_End},
    };
    for (const auto& choice : kChoices) {
        user.Then(
            QLatin1String(choice.what), [] { return TestModeIdle(); },
            [&choice] {
                QWidget* list = User::Control(TestMode(), choice.list);
                ASSERT_TRUE(list && list->isEnabled()) << choice.what;
                list->setFocus(Qt::TabFocusReason);
                User::Settle();
                User::Key(TestMode(), choice.key);
            });
    }
    user.WaitFor("the radio's signal strength shown",
                 [] {
                     return TestModeIdle() &&
                            User::Control<QLabel>(TestMode(), 1508)->text() == QLatin1String("87");
                 })
        .Then("the transmitter keyed", [] { EXPECT_TRUE(User::Click(TestMode(), T::kPtt)); })
        .Then(
            "and released",
            [] {
                return TestModeIdle() &&
                       User::Control(TestMode(), T::kPtt)->property("iconId").toInt() == T::kActiveIcon;
            },
            [] { EXPECT_TRUE(User::Click(TestMode(), T::kPtt)); })
        .WaitFor("the transmitter released", [] {
            return TestModeIdle() &&
                   User::Control(TestMode(), T::kPtt)->property("iconId").toInt() == T::kIdleIcon;
        });
    OpenFirstAdjustItem(user);
    user.Then(
        "a new value typed and sent", [] { return TestModeIdle(); },
        [] {
            auto* value = User::Control<QLineEdit>(TestMode(), T::kValueEdit);
            EXPECT_EQ(value->text(), QStringLiteral("1000")); // what the radio holds
            EXPECT_TRUE(User::Type(TestMode(), T::kValueEdit, QStringLiteral("1234")));
            QTest::keyClick(value, Qt::Key_Return);
        });
    LeaveTestMode(user);
    // The radio kept the value: test mode again shows it.
    user.Then("Program > Test Mode again", [&] { EXPECT_TRUE(User::ChooseMenu(frame, kTestMode)); });
    OpenFirstAdjustItem(user);
    user.Then(
        "the value the radio kept", [] { return TestModeIdle(); },
        [] {
            EXPECT_EQ(User::Control<QLineEdit>(TestMode(), T::kValueEdit)->text(), QStringLiteral("1234"));
        });
    LeaveTestMode(user);

    RadioSteps::TuneDataRead(user, frame, prompts);
    user.Then(
            "a value of the table edited",
            [&] { return !RadioSteps::Tuning()->Busy() && prompts.StillExpected().isEmpty(); },
            [&] {
                EXPECT_EQ(TuningCell(2, 1), QStringLiteral("128")); // the radio's second word, 2049, over 16
                // The table takes edits once its box is checked.
                EXPECT_TRUE(User::Click(RadioSteps::Tuning(), CTunningGridDlg::kTuningBox));
                CMSHFlexGrid* grid = RadioSteps::Tuning()->TuningGrid();
                grid->scrollToItem(grid->item(1, 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(grid->model()->index(1, 0)).center());
                User::Settle();
                EXPECT_TRUE(
                    User::Type(RadioSteps::Tuning(), CTunningGridDlg::kTuningEdit, QStringLiteral("200")));
                User::Key(RadioSteps::Tuning(), Qt::Key_Tab);
                EXPECT_EQ(TuningCell(2, 1), QStringLiteral("200"));
            })
        .Then("Write",
              [&] {
                  prompts.ExpectMessage(233); // written
                  EXPECT_TRUE(User::Click(RadioSteps::Tuning(), CTunningGridDlg::kWrite));
              })
        .Then(
            "the grid set back to the defaults, then Read",
            [&] { return !RadioSteps::Tuning()->Busy() && prompts.StillExpected().isEmpty(); },
            [&] {
                EXPECT_TRUE(User::Click(RadioSteps::Tuning(), CTunningGridDlg::kInitialize));
                EXPECT_NE(TuningCell(2, 1), QStringLiteral("200"));
                prompts.ExpectMessage(235);
                EXPECT_TRUE(User::Click(RadioSteps::Tuning(), CTunningGridDlg::kRead));
            })
        .Then(
            "Close", [&] { return !RadioSteps::Tuning()->Busy() && prompts.StillExpected().isEmpty(); },
            [&] {
                EXPECT_EQ(TuningCell(2, 1), QStringLiteral("200")); // what the radio kept
                EXPECT_TRUE(User::Click(RadioSteps::Tuning(), CTunningGridDlg::kClose));
            });
    Exit(user);
    ASSERT_TRUE(user.Run());
    EndProgram();
    ExpectMessagesShown(Texts({235, 233, 235}));
    EXPECT_TRUE(StopRadio(1));
}

// The transmitter keyed in test mode, and the radio slow to answer: Exit pressed while the answer is still
// awaited. The radio hands its answer over only once the program, having waited for it in vain, has sent the
// release of the transmitter that comes before the leave. The radio is taken out of test mode all the same,
// and so stops transmitting; the late answer is not taken for the release's, and the user hears once that
// the key press was not answered.
TEST_F(Journey, ExitWhileTheKeyPressIsStillAwaitedLeavesTheRadioOutOfTestModeAndNotKeyed) {
    folder.AddMarker(QStringLiteral("adjustmode.txt"));
    ASSERT_NE(StartProgram(), nullptr);
    const QString state = folder.FilePath(QStringLiteral("radio-state.txt"));
    const QString log = folder.FilePath(QStringLiteral("radio-log.txt"));
    // The radio takes the key press (0x0107) but holds its answer, and the answers after it, until told.
    ASSERT_TRUE(PlugRadio(
        1, {"--model", "XR410", "--band", "1", "--hold-reply", "0x0107", "--state", state, "--log", log}));
    const auto radioState = [&] {
        return QString::fromUtf8(folder.ReadFile(QStringLiteral("radio-state.txt")));
    };
    const auto radioLog = [&] {
        return QString::fromUtf8(folder.ReadFile(QStringLiteral("radio-log.txt")))
            .split(u'\n', Qt::SkipEmptyParts);
    };

    UserScript user;
    user.WaitFor("the radio shows in the title", [&] { return TitleShowsRadio(); })
        .Then("Program > Test Mode", [&] { EXPECT_TRUE(User::ChooseMenu(frame, kTestMode)); })
        .Then(
            "the transmitter keyed", [] { return TestModeIdle(); },
            [&] {
                prompts.ExpectMessage(427); // the key press is not answered
                EXPECT_TRUE(User::Click(TestMode(), T::kPtt));
            })
        .Then(
            "Exit while the radio holds its answer",
            [&] { return radioState() == QLatin1String("test keyed\nholding a reply\n"); },
            [] { EXPECT_TRUE(User::Click(TestMode(), T::kExit)); })
        .Then(
            "the radio answers once it has the release",
            [&] { return radioLog().count(QStringLiteral("0x0107 0x8107")) == 2; },
            [&] { EXPECT_TRUE(radios[1]->Signal(SIGUSR1)); })
        .WaitFor("back at the main window", [] { return User::NothingModal(); })
        .Then("the radio out of test mode and not keyed, the leave its last command", [&] {
            EXPECT_EQ(radioState(), QStringLiteral("normal\n"));
            const QStringList lines = radioLog();
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines.back().toStdString(), "0x010A 0x810A") << lines.join(u'|').toStdString();
        });
    Exit(user);
    ASSERT_TRUE(user.Run());
    EndProgram();
    ExpectMessagesShown(Texts({427}));
    EXPECT_TRUE(StopRadio(1));
}

// The transmitter keyed, and a radio a few milliseconds a transfer: the adjust-mode button, and Exit while
// the radio's answer to the release that comes before adjust mode is still on its way. The radio is taken
// out of test mode, and told nothing of adjust mode after that: its last command is the leave.
TEST_F(Journey, ExitWhileTheAdjustButtonReleasesTheTransmitterSendsNothingAfterTheLeave) {
    folder.AddMarker(QStringLiteral("adjustmode.txt"));
    ASSERT_NE(StartProgram(), nullptr);
    const QString state = folder.FilePath(QStringLiteral("radio-state.txt"));
    const QString log = folder.FilePath(QStringLiteral("radio-log.txt"));
    // The release (the second key request) is answered 40 reads late, 200 ms at 5 ms a transfer.
    ASSERT_TRUE(PlugRadio(1, {"--model", "XR410", "--band", "1", "--delay", "5", "--late-reply",
                              "0x0107:40:2", "--state", state, "--log", log}));
    const auto radioState = [&] {
        return QString::fromUtf8(folder.ReadFile(QStringLiteral("radio-state.txt")));
    };

    UserScript user;
    user.WaitFor("the radio shows in the title", [&] { return TitleShowsRadio(); })
        .Then("Program > Test Mode", [&] { EXPECT_TRUE(User::ChooseMenu(frame, kTestMode)); })
        .Then(
            "the transmitter keyed", [] { return TestModeIdle(); },
            [] { EXPECT_TRUE(User::Click(TestMode(), T::kPtt)); })
        .Then(
            "Adjust Mode, and Exit at once",
            [&] { return TestModeIdle() && radioState() == QLatin1String("test keyed\n"); },
            [] {
                EXPECT_TRUE(User::Click(TestMode(), T::kAdjustMode));
                EXPECT_TRUE(User::Click(TestMode(), T::kExit));
            })
        .WaitFor("back at the main window", [] { return User::NothingModal(); })
        .Then("the radio out of test mode, the leave its last command", [&] {
            EXPECT_EQ(radioState(), QStringLiteral("normal\n"));
            const QStringList lines = QString::fromUtf8(folder.ReadFile(QStringLiteral("radio-log.txt")))
                                          .split(u'\n', Qt::SkipEmptyParts);
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines.back().toStdString(), "0x010A 0x810A") << lines.join(u'|').toStdString();
            EXPECT_FALSE(lines.join(u'|').contains(QStringLiteral("0x010B")))
                << lines.join(u'|').toStdString();
        });
    Exit(user);
    ASSERT_TRUE(user.Run());
    EndProgram();
    EXPECT_TRUE(StopRadio(1));
}

} // namespace
