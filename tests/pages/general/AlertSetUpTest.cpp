/*
 * Checks how the all-tones-off switch governs the tone controls of the alert page, and what the
 * seven alert bytes hold after the page closes. The tests plant the bytes, open the page, act on
 * it as a user would and compare the bytes afterwards. A switch that is already set on loading
 * just disables the low-battery tone, whereas ticking it on the page also clears that tone, so the
 * way the switch came to be set decides what is saved.
 */
#include "GenPageTest.h"

#include "codeplug/areas/AlertsKeysMenu.h"
#include "pages/general/AlertSetUpFrm.h"

namespace {
// Of the bytes from here, 0 is the all-off switch, 4 the low-battery tone, 5 the volume offset and
// 6 the interval.
const size_t kAlert = ALERT_TONE_SETTINGS.offset;
using A = CAlertSetUpFrm;
} // namespace

// All tones off disables the tone controls and keeps what they hold; switching the tones on again enables
// them with the values they had.
TEST(AlertSetUpPage, AllTonesOffDisablesTheToneControlsButKeepsTheirValues) {
    for (const char* model : {"XR410", "XM530", "NB305D"}) {
        SCOPED_TRACE(model);
        GenPageEnv env(model);
        // The last two values are shown converted: 0xF9 as a signed byte is -7, and 12 steps of
        // five seconds are 60.
        const uint8_t stored[7] = {1, 1, 2, 1, 1, 0xF9, 12};
        for (size_t i = 0; i < 7; ++i) {
            env.Byte(kAlert + i) = stored[i];
        }
        const auto before = env.Snapshot();
        auto* page = env.Open<A>();
        for (int id : {A::kLowBattery, A::kInterval, A::kIntervalSpin, A::kRising, A::kChannelFree,
                       A::kTalkPermit, A::kVolumeOffset}) {
            EXPECT_FALSE(W<QWidget>(page, id)->isEnabled()) << id;
        }
        EXPECT_TRUE(W<QCheckBox>(page, A::kLowBattery)->isChecked());
        EXPECT_EQ(Text(page, A::kInterval), "60");
        EXPECT_EQ(Text(page, A::kVolumeOffset), "-7");
        EXPECT_FALSE(Shown(page, A::kVolumeOffset));
        env.CloseAll();
        EXPECT_EQ(env.FirstDifference(before), -1);
        EXPECT_EQ(g_bDataModified, 0);

        page = env.Open<A>();
        // Clears the loaded switch, so byte 0 goes from 1 to 0 and the other six must still match
        // what was planted.
        Click(page, A::kAllOff);
        EXPECT_TRUE(W<QCheckBox>(page, A::kLowBattery)->isEnabled());
        EXPECT_TRUE(W<QCheckBox>(page, A::kLowBattery)->isChecked());
        EXPECT_TRUE(W<QWidget>(page, A::kInterval)->isEnabled());
        env.CloseAll();
        EXPECT_EQ(env.Byte(kAlert + 0), 0);
        for (size_t i = 1; i < 7; ++i) {
            EXPECT_EQ(env.Byte(kAlert + i), stored[i]) << i;
        }
        EXPECT_EQ(g_bDataModified, 1);
    }
}

TEST(AlertSetUpPage, LowBatteryToneEnablesTheIntervalWhichSnapsToFiveSecondSteps) {
    GenPageEnv env;
    env.Byte(kAlert + 0) = 0;
    env.Byte(kAlert + 4) = 0;
    env.Byte(kAlert + 6) = 4;
    auto* page = env.Open<A>();
    EXPECT_FALSE(W<QWidget>(page, A::kInterval)->isEnabled());
    Click(page, A::kLowBattery);
    EXPECT_TRUE(W<QWidget>(page, A::kInterval)->isEnabled());
    // 17 becomes 15, stored as 3 steps. The upper end is 127 steps, so 700 becomes 635 further
    // down.
    TypeInto(page, A::kInterval, "17");
    EXPECT_EQ(Text(page, A::kInterval), "15");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kAlert + 4), 1);
    EXPECT_EQ(env.Byte(kAlert + 6), 3);

    page = env.Open<A>();
    TypeInto(page, A::kInterval, "700");
    EXPECT_EQ(Text(page, A::kInterval), "635");
    // Ticked after the interval was typed: the tone is cleared, but the interval is not discarded,
    // and its 127 is still saved.
    Click(page, A::kAllOff);
    env.CloseAll();
    EXPECT_EQ(env.Byte(kAlert + 0), 1);
    EXPECT_EQ(env.Byte(kAlert + 4), 0); // all tones off: no low-battery tone either
    EXPECT_EQ(env.Byte(kAlert + 6), 127);
}

// Ticking all tones off (a key press on the box) clears the visible low-battery tone, and clearing the switch
// again does not bring it back; the tones the page never shows keep their bytes.
TEST(AlertSetUpPage, TickingAllTonesOffClearsTheLowBatteryToneForGood) {
    GenPageEnv env;
    const uint8_t stored[7] = {0, 1, 2, 1, 1, 0xF9, 12};
    for (size_t i = 0; i < 7; ++i) {
        env.Byte(kAlert + i) = stored[i];
    }
    auto* page = env.Open<A>();
    auto* allOff = W<QCheckBox>(page, A::kAllOff);
    auto* lowBattery = W<QCheckBox>(page, A::kLowBattery);
    ASSERT_TRUE(lowBattery->isChecked());
    Ui::Focus(allOff);
    QTest::keyClick(allOff, Qt::Key_Space);
    ASSERT_TRUE(allOff->isChecked());
    EXPECT_FALSE(lowBattery->isChecked());
    EXPECT_FALSE(lowBattery->isEnabled());
    env.CloseAll();
    EXPECT_EQ(env.Byte(kAlert + 0), 1);
    EXPECT_EQ(env.Byte(kAlert + 4), 0);

    page = env.Open<A>();
    // The page was opened anew, so the boxes are looked up again; the earlier pointers came from
    // the closed page.
    allOff = W<QCheckBox>(page, A::kAllOff);
    lowBattery = W<QCheckBox>(page, A::kLowBattery);
    Ui::Focus(allOff);
    QTest::keyClick(allOff, Qt::Key_Space);
    ASSERT_FALSE(allOff->isChecked());
    EXPECT_TRUE(lowBattery->isEnabled());
    EXPECT_FALSE(lowBattery->isChecked());
    // The switch is off now, but the interval also needs the low-battery tone, which stays clear.
    EXPECT_FALSE(W<QWidget>(page, A::kInterval)->isEnabled());
    env.CloseAll();
    EXPECT_EQ(env.Byte(kAlert + 0), 0);
    EXPECT_EQ(env.Byte(kAlert + 4), 0);
    for (size_t i : {1, 2, 3, 5, 6}) {
        EXPECT_EQ(env.Byte(kAlert + i), stored[i]) << i;
    }
}
