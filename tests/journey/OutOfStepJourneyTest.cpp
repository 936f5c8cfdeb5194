// A measure the radio answers later than the program waits for it and for getting back in step after it:
// test mode tells once that the radio still owes that answer, sends nothing meanwhile, and never shows the
// late value for a later measure.
#include "Journey.h"
#include "User.h"

#include "app/MainFrame.h"
#include "common/Base.h"
#include "link/dialogs/TestModeDlg.h"

#include <QComboBox>
#include <QLabel>

#include <set>

namespace {

constexpr int kTestMode = 32777;
constexpr int kStrength = 1508;
using T = CTestModeDlg;

CTestModeDlg* TestMode() {
    return User::Modal<CTestModeDlg>();
}

bool TestModeIdle() {
    return TestMode() && TestMode()->Entered() && TestMode()->Idle();
}

// Moves a list of the test page one step with a key, as the user does.
void ChooseWithKey(int list, Qt::Key key) {
    QWidget* control = User::Control(TestMode(), list);
    ASSERT_TRUE(control && control->isEnabled());
    control->setFocus(Qt::TabFocusReason);
    User::Settle();
    User::Key(TestMode(), key);
}

TEST_F(Journey, AMeasureAnsweredTooLateIsOwedAndNeverShownForALaterOne) {
    folder.AddMarker(QStringLiteral("adjustmode.txt")); // Test Mode is on the menu
    ASSERT_NE(StartProgram(), nullptr);
    // The radio measures 11, 22, 33 and 44 in turn; the third measure's answer comes after 700 reads, later
    // than its own wait (300) and the next request's wait for it (300 more).
    ASSERT_TRUE(PlugRadio(
        1, {"--model", "XR410", "--band", "1", "--rssi", "11,22,33,44", "--late-reply", "0x113:700:3"}));
    const QString failed = CBase::GetLangText(427);
    const QString owed = failed + u'\n' + CBase::GetLangText(99060);
    std::set<QString> shown; // the signal strengths seen on the test page
    const auto strength = [&shown] {
        const QString text = User::Control<QLabel>(TestMode(), kStrength)->text();
        if (!text.isEmpty()) {
            shown.insert(text);
        }
        return text;
    };

    UserScript user;
    user.WaitFor("the radio shows in the title", [&] { return TitleShowsRadio(); })
        .Then("Program > Test Mode", [&] { EXPECT_TRUE(User::ChooseMenu(frame, kTestMode)); })
        .Then(
            "the analog mode", [] { return TestModeIdle(); }, [] { ChooseWithKey(T::kMode, Qt::Key_Down); })
        .Then(
            "the signal strength shown", [] { return TestModeIdle(); },
            [&] {
                prompts.ExpectMessage(failed); // the third measure
                prompts.ExpectMessage(owed);   // the request after it
                ChooseWithKey(T::kSignalling, Qt::Key_End);
            })
        .Then(
            "the measures stopped by the failed one: another signalling",
            [&] {
                strength();
                return prompts.StillExpected().size() == 1 && TestModeIdle();
            },
            [] { ChooseWithKey(T::kSignalling, Qt::Key_Up); })
        .Then(
            "told that the radio still owes an answer, the signal strength again",
            [&] { return prompts.StillExpected().isEmpty() && TestModeIdle(); },
            [] {
                EXPECT_EQ(TestMode()->findChild<QComboBox*>(QString::number(T::kSignalling))->currentIndex(),
                          6);
                ChooseWithKey(T::kSignalling, Qt::Key_End);
            })
        .Then(
            "the fourth measure shown: Exit", [&] { return strength() == QLatin1String("44"); },
            [] { EXPECT_TRUE(User::Click(TestMode(), T::kExit)); })
        .WaitFor("back at the main window", [] { return User::NothingModal(); });
    Exit(user);
    ASSERT_TRUE(user.Run());
    EndProgram();
    ExpectMessagesShown({failed, owed});
    EXPECT_EQ(shown.count(QStringLiteral("33")), 0U); // the late answer was never shown
    EXPECT_EQ(shown.count(QStringLiteral("22")), 1U);
    EXPECT_TRUE(StopRadio(1));
}

} // namespace
