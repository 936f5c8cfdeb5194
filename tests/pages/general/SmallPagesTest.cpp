/*
 * Opens the small settings pages in a test environment, works their controls as a user would, and
 * compares the settings image and the globals with what should have been stored. A typical test
 * sets raw bytes first, opens the page, clicks or types, closes it through CloseAll and then reads
 * the bytes back. Setup has to come before Open, because the pages are checked for what they show
 * of the stored values. Tests of values with no matching list entry expect a combo index of -1 and
 * the stored byte left alone until the user picks something. The tests share the globals
 * g_bDataModified and g_nRadioLanguage with the pages.
 */
#include "GenPageTest.h"

#include "pages/general/GenKeyLockFrm.h"
#include "pages/general/GenLanguageFrm.h"
#include "pages/general/GenLcdFrm.h"
#include "pages/general/GenLoneWorkFrm.h"
#include "pages/general/GenSaveFrm.h"
#include "pages/general/GenTemperatureProtectionFrm.h"
#include "pages/general/GenVibrateFrm.h"
#include "pages/general/ManDownFrm.h"

namespace {
// Byte positions of the three settings areas in the image. The tests add a field's offset inside
// its area, so kMisc + 4 is the fifth byte of the miscellaneous settings.
const size_t kMisc = GENERAL_MISC_SETTINGS.offset;
const size_t kBasic = GENERAL_BASIC_SETTINGS.offset;
const size_t kOther = EMERGENCY_OTHER_SETTINGS.offset;
} // namespace

TEST(KeyLockPage, DelayListMapsSecondsAndFollowsTheSwitch) {
    GenPageEnv env;
    env.Byte(kMisc + 3) = 0;
    env.Byte(kMisc + 4) = 15; // no such item: shows none and is kept until a delay is chosen
    // Taken after the setup bytes are written, so a difference found later can come from the page
    // and not from the test.
    const auto before = env.Snapshot();
    auto* page = env.Open<CGenKeyLockFrm>();
    EXPECT_EQ(W<QComboBox>(page, CGenKeyLockFrm::kDelay)->currentIndex(), -1);
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
    // Opening and closing an untouched page must not mark the data as modified, even though the
    // combo could not show the stored delay.
    EXPECT_EQ(g_bDataModified, 0);

    // The page is opened anew because the first one was closed by CloseAll; the old pointer must
    // not be used past that point.
    page = env.Open<CGenKeyLockFrm>();
    EXPECT_FALSE(W<QComboBox>(page, CGenKeyLockFrm::kDelay)->isEnabled());
    Click(page, CGenKeyLockFrm::kAutoLock);
    EXPECT_TRUE(W<QComboBox>(page, CGenKeyLockFrm::kDelay)->isEnabled());
    // The row is not what gets stored: row 2 is written as 30 below. The combo has to be enabled
    // by the auto-lock click first.
    Choose(page, CGenKeyLockFrm::kDelay, 2);
    env.CloseAll();
    EXPECT_EQ(env.Byte(kMisc + 3), 1);
    EXPECT_EQ(env.Byte(kMisc + 4), 30);
    EXPECT_EQ(g_bDataModified, 1);
}

TEST(LanguagePage, ChoiceReachesTheGlobalAndTheRadioInformation) {
    GenPageEnv env;
    g_nRadioLanguage = 3;
    auto* page = env.Open<CGenLanguageFrm>();
    auto* combo = W<QComboBox>(page, CGenLanguageFrm::kLanguage);
    EXPECT_EQ(combo->count(), 9);
    // The selection is checked through the item's data, not its row, so the test still holds if
    // the entries are put in another order.
    EXPECT_EQ(combo->currentData().toInt(), 3);
    Choose(page, CGenLanguageFrm::kLanguage, 5);
    env.CloseAll();
    EXPECT_EQ(g_nRadioLanguage, 5);
    // The same choice must reach two places, the global and a byte of the radio information area.
    // A page that updated just one of them would leave the two in disagreement.
    EXPECT_EQ(env.Byte(RADIO_INFO.offset + 0x107), 5);
    EXPECT_EQ(g_bDataModified, 1);
}

TEST(LanguagePage, AValueOutsideTheListShowsNoLanguageAndIsSavedOnlyWhenChosen) {
    GenPageEnv env;
    // The combo has nine entries and 12 matches none of them. Falling back to the first entry
    // would turn 12 into 0 on closing, which the snapshot comparison would catch.
    g_nRadioLanguage = 12;
    const auto before = env.Snapshot();
    auto* page = env.Open<CGenLanguageFrm>();
    EXPECT_EQ(W<QComboBox>(page, CGenLanguageFrm::kLanguage)->currentIndex(), -1);
    env.CloseAll();
    EXPECT_EQ(g_nRadioLanguage, 12);
    EXPECT_EQ(env.FirstDifference(before), -1);
    page = env.Open<CGenLanguageFrm>();
    // Row 0 is a real choice that stores 0, so it must be told apart from the index -1 that means
    // nothing was chosen.
    Choose(page, CGenLanguageFrm::kLanguage, 0);
    env.CloseAll();
    EXPECT_EQ(g_nRadioLanguage, 0);
    EXPECT_EQ(env.Byte(RADIO_INFO.offset + 0x107), 0);
}

TEST(DisplayPage, RulesOfTheVisibleAndHiddenFields) {
    GenPageEnv env;
    env.Byte(kBasic + 0) = 4;    // zone alias length: always stored 0
    env.Byte(kBasic + 2) = 1;    // backlight type 1: time disabled
    env.Byte(kBasic + 5) = 20;   // no such time: shows none and is kept
    env.Byte(kBasic + 6) = 30;   // index 6, shows 35
    env.Byte(kBasic + 7) = 0x5A; // not touched
    env.Byte(kBasic + 0x2C) = 0;
    g_nRadioLanguage = 5; // not on the hidden two-item language list: never replaced by this page
    // Sixteen letters at two bytes each fill 32 bytes, so the last letter is at +30 and the
    // terminating zero at +32. Both are checked after closing, to show that a full-length text is
    // neither cut nor run on.
    env.SetText(kBasic + 8, "ABCDEFGHIJKLMNOP");
    env.SetWord(kBasic + 8 + 32, 0);
    auto* page = env.Open<CGenLcdFrm>();
    EXPECT_EQ(W<QComboBox>(page, CGenLcdFrm::kBacklightTime)->currentIndex(), -1);
    EXPECT_FALSE(W<QComboBox>(page, CGenLcdFrm::kBacklightTime)->isEnabled());
    // The stored byte is 5 less than the label here: 30 is shown as 35. It must come back as 30
    // when the page closes.
    EXPECT_EQ(W<QComboBox>(page, CGenLcdFrm::kTimeOption)->currentText(), "35");
    EXPECT_FALSE(Shown(page, CGenLcdFrm::kPowerOnText));
    // The power-on text is hidden but still loaded. It has to be, since the page's save must leave
    // the stored text as it was.
    EXPECT_EQ(Text(page, CGenLcdFrm::kPowerOnText), "ABCDEFGHIJKLMNOP");
    // Rows count from 0 and stored types from 1, so row 1 is stored as 2. This type also enables
    // the backlight time, whose unlisted value 20 must still survive.
    Choose(page, CGenLcdFrm::kBacklightType, 1);
    EXPECT_TRUE(W<QComboBox>(page, CGenLcdFrm::kBacklightTime)->isEnabled());
    Click(page, CGenLcdFrm::kIndicatorsOff);
    env.CloseAll();
    EXPECT_EQ(env.Byte(kBasic + 0), 0);
    EXPECT_EQ(env.Byte(kBasic + 2), 2);
    EXPECT_EQ(env.Byte(kBasic + 5), 20);
    EXPECT_EQ(env.Byte(kBasic + 6), 30);
    EXPECT_EQ(env.Byte(kBasic + 7), 0x5A);
    EXPECT_EQ(env.Word(kBasic + 8 + 30), unsigned('P'));
    EXPECT_EQ(env.Word(kBasic + 8 + 32), 0u);
    EXPECT_EQ(env.Byte(kBasic + 0x2C), 1);
    EXPECT_EQ(g_nRadioLanguage, 5);
}

TEST(LoneWorkerPage, ResponseTimeIsCorrectedWhenTheUserLeavesIt) {
    GenPageEnv env;
    env.Byte(kOther + 3) = 0;
    auto* page = env.Open<CGenLoneWorkFrm>();
    // A stored 0 is shown as it is; the correction to 1 comes when the user passes through the
    // field, not on loading.
    EXPECT_EQ(Text(page, CGenLoneWorkFrm::kResponse), "0");
    EXPECT_FALSE(Shown(page, CGenLoneWorkFrm::kLoneWorker));
    EXPECT_FALSE(Shown(page, CGenLoneWorkFrm::kInquiry));
    ClickThrough(page, CGenLoneWorkFrm::kResponse);
    EXPECT_EQ(Text(page, CGenLoneWorkFrm::kResponse), "1");
    // 300 does not fit in a byte and would be stored as 44 if it were merely cut off. The field
    // brings it down to 255 first.
    TypeInto(page, CGenLoneWorkFrm::kPreAlert, "300");
    EXPECT_EQ(Text(page, CGenLoneWorkFrm::kPreAlert), "255");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kOther + 3), 1);
    EXPECT_EQ(env.Byte(kOther + 4), 255);
    EXPECT_EQ(g_bDataModified, 1);
}

TEST(ManDownPage, AngleDelaysAndTheMotionlessAlarmByModel) {
    for (const char* model : {"XR410", "NB305D"}) {
        SCOPED_TRACE(model);
        // A new environment for each model, so nothing written under the first model can reach the
        // second.
        GenPageEnv env(model);
        // Clears offsets 0 to 0xC, the stretch of the area this test uses, before the bytes it
        // cares about are set.
        for (int i = 0; i < 13; ++i) {
            env.Byte(kOther + i) = 0;
        }
        env.Byte(kOther + 8) = 12; // no such angle: shows none and is kept
        env.Byte(kOther + 0xA) = 50;
        env.Byte(kOther + 0xB) = 60;
        env.Byte(kOther + 0xC) = 1;
        auto* page = env.Open<CManDownFrm>();
        const bool nb = QLatin1String(model) == QLatin1String("NB305D");
        EXPECT_EQ(W<QComboBox>(page, CManDownFrm::kAngle)->currentIndex(), -1);
        EXPECT_FALSE(W<QComboBox>(page, CManDownFrm::kAngle)->isEnabled());
        // The motionless alarm and its delay are visible on NB305D alone; the rest of the
        // expectations are the same for both models.
        EXPECT_EQ(Shown(page, CManDownFrm::kMotionless), nb);
        EXPECT_EQ(Shown(page, CManDownFrm::kMotionDelay), nb);
        Click(page, CManDownFrm::kManDown);
        EXPECT_TRUE(W<QComboBox>(page, CManDownFrm::kAngle)->isEnabled());
        // The delay is raised to its lower limit of 10, and further down the pre-alert of 250 is
        // lowered to its upper limit of 240. Both are corrected in the field before anything is
        // saved.
        TypeInto(page, CManDownFrm::kDelay, "5");
        EXPECT_EQ(Text(page, CManDownFrm::kDelay), "10");
        TypeInto(page, CManDownFrm::kPreAlert, "250");
        EXPECT_EQ(Text(page, CManDownFrm::kPreAlert), "240");
        env.CloseAll();
        EXPECT_EQ(env.Byte(kOther + 9), 1);
        EXPECT_EQ(env.Byte(kOther + 6), 10);
        EXPECT_EQ(env.Byte(kOther + 7), 240);
        // The page has been changed and saved, yet the unlisted angle stays 12, because enabling
        // the combo is not the same as choosing an entry.
        EXPECT_EQ(env.Byte(kOther + 8), 12);
        // The three motionless bytes must survive the save on both models, whether their controls
        // were shown or hidden.
        EXPECT_EQ(env.Byte(kOther + 0xA), 50);
        EXPECT_EQ(env.Byte(kOther + 0xB), 60);
        EXPECT_EQ(env.Byte(kOther + 0xC), 1);
    }
}

// Counterpart of the unlisted angle 12 above: 45 has an entry, so it is selected on loading and
// goes back unchanged.
TEST(ManDownPage, AStoredAngleOnTheListIsKept) {
    GenPageEnv env;
    env.Byte(kOther + 8) = 45;
    auto* page = env.Open<CManDownFrm>();
    EXPECT_EQ(W<QComboBox>(page, CManDownFrm::kAngle)->currentText(), "45");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kOther + 8), 45);
}

// Both pages edit the same settings area and can be open together. Each must write back before the
// other is used, or the later save could overwrite the earlier change with old values.
TEST(LoneWorkerAndManDown, EitherPageSeesTheOthersChanges) {
    GenPageEnv env;
    // Both pages read from these 13 bytes, so they start from known zeros. The angle set next is
    // one the man-down page can show.
    std::memset(&env.Byte(kOther), 0, 13);
    env.Byte(kOther + 8) = 30;
    auto* manDown = env.Open<CManDownFrm>();
    auto* lone = env.Open<CGenLoneWorkFrm>();
    Click(lone, CGenLoneWorkFrm::kBackup);
    // Switching to the man-down page writes the lone-worker page back at once.
    env.fixture.Registry().OpenPage<CManDownFrm>();
    EXPECT_EQ(env.Byte(kOther + 1), 1);
    (void)manDown;
    env.CloseAll();
    EXPECT_EQ(g_bDataModified, 1);
}

TEST(BatterySavePage, DelayInFiveSecondStepsAndModeRule) {
    GenPageEnv env;
    env.Byte(kMisc + 5) = 1;
    env.Byte(kMisc + 6) = 2;
    auto* page = env.Open<CGenSaveFrm>();
    // The delay is stored in steps of five seconds: 2 is shown as 10, and the 75 typed below is
    // stored as 15.
    EXPECT_EQ(Text(page, CGenSaveFrm::kDelay), "10");
    EXPECT_TRUE(W<QLineEdit>(page, CGenSaveFrm::kDelay)->isEnabled());
    // Typed before the mode is changed, because mode 0 disables this field. The typed delay is
    // still saved with the field disabled.
    TypeInto(page, CGenSaveFrm::kDelay, "75");
    Choose(page, CGenSaveFrm::kMode, 0);
    EXPECT_FALSE(W<QLineEdit>(page, CGenSaveFrm::kDelay)->isEnabled());
    env.CloseAll();
    EXPECT_EQ(env.Byte(kMisc + 5), 0);
    EXPECT_EQ(env.Byte(kMisc + 6), 15);
}

TEST(BatterySavePage, TypedDelaysAreSnappedAndOddModesShowNoneUntilChosen) {
    GenPageEnv env;
    env.Byte(kMisc + 5) = 9; // no such mode
    env.Byte(kMisc + 6) = 0;
    auto* page = env.Open<CGenSaveFrm>();
    EXPECT_EQ(W<QComboBox>(page, CGenSaveFrm::kMode)->currentIndex(), -1);
    EXPECT_EQ(Text(page, CGenSaveFrm::kDelay), "0");
    Choose(page, CGenSaveFrm::kMode, 1);
    // 33 / 5 is 6 with a remainder, so the text becomes 30 and 6 is stored.
    TypeInto(page, CGenSaveFrm::kDelay, "33");
    EXPECT_EQ(Text(page, CGenSaveFrm::kDelay), "30"); // down onto the step
    env.CloseAll();
    EXPECT_EQ(env.Byte(kMisc + 5), 1);
    EXPECT_EQ(env.Byte(kMisc + 6), 6);
}

TEST(TemperaturePage, UncheckingStoresZero) {
    GenPageEnv env;
    env.Byte(kMisc + 0x0D) = 1;
    auto* page = env.Open<CGenTemperatureProtectionFrm>();
    EXPECT_TRUE(W<QCheckBox>(page, CGenTemperatureProtectionFrm::kProtection)->isChecked());
    Click(page, CGenTemperatureProtectionFrm::kProtection);
    Click(page, CGenTemperatureProtectionFrm::kOk);
    // Lets the work queued by the OK click finish before the open pages are counted. Here the
    // button closes the page, not CloseAll.
    PageFixture::ProcessEvents();
    EXPECT_EQ(env.fixture.Registry().OpenPages().size(), 0);
    EXPECT_EQ(env.Byte(kMisc + 0x0D), 0);
    EXPECT_EQ(g_bDataModified, 1);
}

TEST(VibratePage, EventsFollowTheMasterSwitch) {
    GenPageEnv env;
    const size_t v = GENERAL_VIBRATE_SETTINGS.offset;
    env.Byte(v + 0) = 0;
    // The incoming event is stored as on while the master switch is off. The page shows it
    // unchecked, and turning the master on does not bring it back.
    env.Byte(v + 2) = 1;
    auto* page = env.Open<CGenVibrateFrm>();
    EXPECT_FALSE(W<QCheckBox>(page, CGenVibrateFrm::kIncoming)->isChecked());
    EXPECT_FALSE(W<QCheckBox>(page, CGenVibrateFrm::kIncoming)->isEnabled());
    Click(page, CGenVibrateFrm::kVibrate);
    EXPECT_TRUE(W<QCheckBox>(page, CGenVibrateFrm::kIncoming)->isEnabled());
    EXPECT_FALSE(W<QCheckBox>(page, CGenVibrateFrm::kIncoming)->isChecked());
    Click(page, CGenVibrateFrm::kMessage);
    env.CloseAll();
    EXPECT_EQ(env.Byte(v + 0), 1);
    // The save writes what the boxes show, so the old 1 of the incoming event becomes 0 while the
    // newly clicked message event becomes 1.
    EXPECT_EQ(env.Byte(v + 2), 0);
    EXPECT_EQ(env.Byte(v + 3), 1);
    EXPECT_EQ(g_bDataModified, 1);
}
