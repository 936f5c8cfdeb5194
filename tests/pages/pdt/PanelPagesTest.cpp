// The PDT GPS, accessory, menu and indication pages: defaults shown, byte fields kept within their ranges,
// the accessory pin rule, the menu's fixed items, the indication rules, and the blocks that no file carries:
// the pages say so, and New and Open set them back to unset.
#include "pages/pdt/PanelOnlyNotice.h"
#include "pages/pdt/PdtBaseAttachmentsFrm.h"
#include "pages/pdt/PdtBaseGpsFrm.h"
#include "pages/pdt/PdtBaseMenuFrm.h"
#include "pages/pdt/PdtBaseUiFrm.h"

#include "PdtPageEnv.h"
#include "codeplug/areas/PdtPanelRecords.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using G = CPdtBaseGpsFrm;
using A = CPdtBaseAttachmentsFrm;
using M = CPdtBaseMenuFrm;
using U = CPdtBaseUiFrm;

// Checks four settings pages against their blocks in the image. These accessors return references
// into the live image: a test sets the block before OpenPage, which reads it, acts on the
// controls, and reads the bytes after CloseAll, since a page may still write while it closes.
// Where a test compares with a snapshot, -1 from FirstDifference means that no byte changed. Each
// case builds its own environment, so no edit reaches the next one.
PDT_GPS_INFO& Gps(PdtTrunkEnv& env) {
    return env.At<PDT_GPS_INFO>(PDT_GPS_SETTINGS);
}
PDT_ACCESSORY_INFO& Accessory(PdtTrunkEnv& env) {
    return env.At<PDT_ACCESSORY_INFO>(PDT_ACCESSORY_SETTINGS);
}
PDT_MENU_INFO& Menu(PdtTrunkEnv& env) {
    return env.At<PDT_MENU_INFO>(PDT_MENU_SETTINGS);
}
PDT_UI_INFO& Indications(PdtTrunkEnv& env) {
    return env.At<PDT_UI_INFO>(PDT_UI_SETTINGS);
}

void ArrowUp(QWidget* page, int edit) {
    auto* e = W<QLineEdit>(page, edit);
    Ui::Focus(e);
    QTest::keyClick(e, Qt::Key_Up);
    // Leaving the edit lets the page run its check on the value the arrow key produced.
    Ui::FocusOut(e);
}

// ---- GPS ----

TEST(PdtGpsPage, ShowsTheDefaultBlock) {
    PdtTrunkEnv env;
    auto* page = env.OpenPage<G>();
    auto* zones = W<QComboBox>(page, G::kTimeZone);
    // The item index is the offset plus 12, so GMT+8 is item 20, the value the later tests expect
    // in timeZone.
    ASSERT_EQ(zones->count(), 26);
    EXPECT_EQ(zones->itemText(0), QStringLiteral("GMT-12"));
    EXPECT_EQ(zones->itemText(12), QStringLiteral("GMT"));
    EXPECT_EQ(zones->itemText(25), QStringLiteral("GMT+13"));
    EXPECT_EQ(zones->currentText(), QStringLiteral("GMT+8"));
    EXPECT_EQ(Text(page, G::kUpdateTime), QStringLiteral("20"));
    EXPECT_FALSE(Checked(page, G::kReportState));
    EXPECT_EQ(Text(page, G::kReportNumber), QStringLiteral("32820200"));
    EXPECT_EQ(Ui::ById(page, PanelOnlyNotice::kNotice), nullptr) << "the file carries the GPS block";
}

// Nothing typed is cut to its low byte: the update time stays within the spin's 0..250.
TEST(PdtGpsPage, UpdateTimeIsKeptWithinItsRange) {
    // Cut to a byte, 300 would become 44 and 256 would become 0; both must end at the limit 250.
    // An empty edit counts as 0.
    const std::pair<const char*, uint8_t> cases[] = {
        {"300", 250}, {"999", 250}, {"256", 250}, {"120", 120}, {"", 0}};
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        PdtTrunkEnv env;
        auto* page = env.OpenPage<G>();
        TypeInto(page, G::kUpdateTime, QString::fromLatin1(typed));
        env.CloseAll();
        EXPECT_EQ(Gps(env).updateTime, stored);
        // The neighbouring field still holds its default, GMT+8.
        EXPECT_EQ(Gps(env).timeZone, 20);
    }
}

// Leaving the page while the edit still holds the typed number checks it as leaving the edit does.
TEST(PdtGpsPage, UpdateTimeTypedAndLeftWithThePageIsKeptWithinItsRange) {
    PdtTrunkEnv env;
    auto* page = env.OpenPage<G>();
    auto* edit = W<QLineEdit>(page, G::kUpdateTime);
    Ui::Focus(edit);
    // Without the selection the digits would join the default "20" instead of replacing it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("260"));
    // The edit has not lost the focus yet, so closing has to run the range check itself; 260 cut
    // to a byte would be 4.
    env.CloseAll();
    EXPECT_EQ(Gps(env).updateTime, 250);
}

TEST(PdtGpsPage, UpdateTimeArrowsWrap) {
    PdtTrunkEnv env;
    // 250 is the top of the range. Typing beyond it stops there, but an arrow step goes round to
    // 0.
    Gps(env).updateTime = 250;
    auto* page = env.OpenPage<G>();
    ArrowUp(page, G::kUpdateTime);
    EXPECT_EQ(Text(page, G::kUpdateTime), QStringLiteral("0"));
}

TEST(PdtGpsPage, ReportNumberIsKeptWithinThePdtNumbers) {
    // Empty or too low gives the lower limit 32820200, too high the upper limit 80089999; a number
    // between them stays as typed.
    const std::pair<const char*, uint32_t> cases[] = {
        {"", 32820200}, {"99999999", 80089999}, {"1", 32820200}, {"50000000", 50000000}};
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        PdtTrunkEnv env;
        auto* page = env.OpenPage<G>();
        TypeInto(page, G::kReportNumber, QString::fromLatin1(typed));
        // Read before closing: the edit must already show the corrected number when it loses the
        // focus.
        EXPECT_EQ(Text(page, G::kReportNumber), QString::number(stored));
        env.CloseAll();
        EXPECT_EQ(Gps(env).reportNumber, stored);
    }
}

// Each control writes its own field; the GPS switch byte and the unused bytes stay.
TEST(PdtGpsPage, EditsLandInTheirFieldsOnly) {
    PdtTrunkEnv env;
    // Set before the snapshot, so the comparison at the end covers this byte as well.
    Gps(env).gpsOn = 1;
    const auto before = env.Snapshot();
    auto* page = env.OpenPage<G>();
    Choose(page, G::kTimeZone, 3);
    Click(page, G::kReportState);
    env.CloseAll();
    const size_t at = PDT_GPS_SETTINGS.offset;
    EXPECT_EQ(env.Byte(at + 1), 3);
    EXPECT_EQ(env.Byte(at + 3), 1);
    // Putting back the two bytes that were meant to change lets one comparison cover the whole
    // remaining image.
    env.Byte(at + 1) = before[at + 1];
    env.Byte(at + 3) = before[at + 3];
    EXPECT_EQ(env.FirstDifference(before), -1);
}

// ---- accessories ----

TEST(PdtAccessoryPage, SaysTheFileDoesNotCarryItAndShowsTheUnsetBlock) {
    PdtTrunkEnv env;
    const auto before = env.Snapshot();
    auto* page = env.OpenPage<A>();
    EXPECT_TRUE(Shown(page, PanelOnlyNotice::kNotice));
    EXPECT_EQ(W<QLabel>(page, PanelOnlyNotice::kNotice)->text(), Lang(80961));
    // The unset byte 0xFF is 255 steps of 50, hence 12750. It lies above what the arrows reach,
    // yet must be shown and left alone.
    EXPECT_EQ(Text(page, A::kDebounce), QStringLiteral("12750"));
    // 0xFF matches no item, so nothing is selected, and closing must not store that empty
    // selection.
    EXPECT_EQ(W<QComboBox>(page, A::kFunction)->currentIndex(), -1);
    EXPECT_EQ(W<QComboBox>(page, A::kLevel)->currentIndex(), -1);
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
}

TEST(PdtAccessoryPage, DebounceIsStoredInSteps) {
    // The value is divided by 50 and the rest dropped: 760 gives 15, shown as 750, and 49 gives 0,
    // where rounding would give 1.
    const std::pair<const char*, uint8_t> cases[] = {{"760", 15}, {"120", 2}, {"750", 15}, {"49", 0}};
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        PdtTrunkEnv env;
        // The block starts at 3 steps, a result none of the cases expects, so a lost edit cannot
        // pass.
        Accessory(env) = PDT_ACCESSORY_INFO{3, 1, 0, 1, {}};
        auto* page = env.OpenPage<A>();
        TypeInto(page, A::kDebounce, QString::fromLatin1(typed));
        EXPECT_EQ(Text(page, A::kDebounce), QString::number(stored * 50));
        env.CloseAll();
        EXPECT_EQ(Accessory(env).debounce, stored);
        EXPECT_EQ(Accessory(env).function, 1);
    }
}

TEST(PdtAccessoryPage, DebounceArrowWrapsToZero) {
    PdtTrunkEnv env;
    // 15 steps, shown as 750, is the highest value; one more step goes to 0.
    Accessory(env) = PDT_ACCESSORY_INFO{15, 0, 0, 1, {}};
    auto* page = env.OpenPage<A>();
    ArrowUp(page, A::kDebounce);
    EXPECT_EQ(Text(page, A::kDebounce), QStringLiteral("0"));
    env.CloseAll();
    EXPECT_EQ(Accessory(env).debounce, 0);
}

TEST(PdtAccessoryPage, PinFunctionSevenGreysTheOtherSettingsButKeepsThem) {
    PdtTrunkEnv env;
    Accessory(env) = PDT_ACCESSORY_INFO{4, 0, 1, 1, {}};
    auto* page = env.OpenPage<A>();
    for (int id : {A::kDebounce, A::kDebounceSpin, A::kLevel, A::kDebounceOn}) {
        EXPECT_TRUE(Enabled(page, id)) << id;
    }
    Choose(page, A::kFunction, A::kFunctionWithoutSettings);
    for (int id : {A::kDebounce, A::kDebounceSpin, A::kLevel, A::kDebounceOn}) {
        EXPECT_FALSE(Enabled(page, id)) << id;
    }
    env.CloseAll();
    // The item index is stored, so the seventh function is 6.
    EXPECT_EQ(Accessory(env).function, 6);
    EXPECT_EQ(Accessory(env).debounce, 4);
    EXPECT_EQ(Accessory(env).level, 1);
    EXPECT_EQ(Accessory(env).debounceOn, 1);
    auto* again = env.OpenPage<A>();
    // After reopening, the greying has to come from the stored function, as nothing was chosen on
    // this page.
    EXPECT_FALSE(Enabled(again, A::kLevel));
}

// ---- menu ----

TEST(PdtMenuPage, UnsetBlockShowsEveryItemTickedAndKeepsItsBytes) {
    PdtTrunkEnv env;
    const auto before = env.Snapshot();
    auto* page = env.OpenPage<M>();
    EXPECT_TRUE(Shown(page, PanelOnlyNotice::kNotice));
    for (int i = 0; i < M::kItems; ++i) {
        const M::Item& item = M::ItemAt(i);
        // An unset 0xFF counts as ticked. Closing must not turn it into 1, which the comparison at
        // the end would find.
        EXPECT_TRUE(Checked(page, item.box)) << item.box;
        EXPECT_EQ(Enabled(page, item.box), !item.fixed) << item.box;
    }
    EXPECT_FALSE(Shown(page, M::kResetTime));
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
}

TEST(PdtMenuPage, EachBoxWritesItsOwnByte) {
    for (int i = 0; i < M::kItems; ++i) {
        const M::Item& item = M::ItemAt(i);
        // Fixed items have disabled boxes, so a click could not change them.
        if (item.fixed) {
            continue;
        }
        SCOPED_TRACE(item.box);
        PdtTrunkEnv env;
        // Fills the byte ahead of the items and the items themselves with 1, so every box starts
        // ticked and one click must store 0.
        std::memset(&Menu(env), 1, sizeof Menu(env).items + 1);
        Menu(env).resetTime = 7;
        const auto before = env.Snapshot();
        auto* page = env.OpenPage<M>();
        Click(page, item.box);
        env.CloseAll();
        // The items begin at byte 1 of the block: item 5 is byte 6.
        const size_t at = PDT_MENU_SETTINGS.offset + 1 + static_cast<size_t>(i);
        EXPECT_EQ(env.Byte(at), 0);
        env.Byte(at) = 1;
        EXPECT_EQ(env.FirstDifference(before), -1);
    }
}

TEST(PdtMenuPage, FixedItemsKeepTheirStoredState) {
    PdtTrunkEnv env;
    std::memset(&Menu(env), 1, sizeof(PDT_MENU_INFO));
    // A fixed item shows what is stored and is not forced to ticked, and closing writes the same
    // state back.
    Menu(env).items[0] = 0;  // contacts
    Menu(env).items[33] = 0; // device information
    auto* page = env.OpenPage<M>();
    EXPECT_FALSE(Checked(page, 1974));
    EXPECT_FALSE(Enabled(page, 1974));
    // The box numbers do not run in step with the items: item 33 has box 2004, only 30 above the
    // box of item 0.
    EXPECT_FALSE(Checked(page, 2004));
    EXPECT_TRUE(Checked(page, 1975));
    env.CloseAll();
    EXPECT_EQ(Menu(env).items[0], 0);
    EXPECT_EQ(Menu(env).items[33], 0);
    EXPECT_EQ(Menu(env).items[1], 1);
}

// ---- indications ----

TEST(PdtIndicationPage, UnsetBlockShowsEveryIndicationTicked) {
    PdtTrunkEnv env;
    const auto before = env.Snapshot();
    auto* page = env.OpenPage<U>();
    EXPECT_TRUE(Shown(page, PanelOnlyNotice::kNotice));
    for (int i = 0; i < U::kFlags; ++i) {
        EXPECT_TRUE(Checked(page, U::kFirstBox + i)) << i;
    }
    EXPECT_EQ(W<QCheckBox>(page, 1942)->text(), Lang(6016));
    EXPECT_EQ(W<QCheckBox>(page, 1946)->text(), Lang(6021));
    // The unset mute flag counts as on, so the tones are greyed although they are ticked.
    for (int id = U::kFirstTone; id <= U::kLastTone; ++id) {
        EXPECT_FALSE(Enabled(page, id)) << "mute greys the tones";
    }
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
}

TEST(PdtIndicationPage, MuteGreysTheTonesAndKeepsTheirStates) {
    PdtTrunkEnv env;
    // Flag i belongs to box kFirstBox + i, so clearing flag 3 clears box 1931. Flag 0 is cleared
    // to start with mute off and the tones enabled.
    std::memset(&Indications(env), 1, U::kFlags);
    Indications(env).flags[0] = 0;
    Indications(env).flags[3] = 0;
    auto* page = env.OpenPage<U>();
    EXPECT_TRUE(Enabled(page, U::kFirstTone));
    Click(page, U::kMute);
    for (int id = U::kFirstTone; id <= U::kLastTone; ++id) {
        EXPECT_FALSE(Enabled(page, id)) << id;
    }
    EXPECT_FALSE(Checked(page, 1931));
    // The second click lifts mute again; the cleared tone must come back cleared, not ticked with
    // the others.
    Click(page, U::kMute);
    EXPECT_TRUE(Enabled(page, U::kLastTone));
    env.CloseAll();
    EXPECT_EQ(Indications(env).flags[0], 0);
    EXPECT_EQ(Indications(env).flags[3], 0);
}

TEST(PdtIndicationPage, LedBoxesFollowTheAllLedsBox) {
    PdtTrunkEnv env;
    std::memset(&Indications(env), 1, U::kFlags);
    // Here opening and closing does change the image: the page ticks the LED to agree with the
    // all-LEDs box and stores 1.
    Indications(env).flags[13] = 0; // transmit LED off although all LEDs are on
    auto* page = env.OpenPage<U>();
    EXPECT_TRUE(Checked(page, 1941));
    env.CloseAll();
    EXPECT_EQ(Indications(env).flags[13], 1);

    page = env.OpenPage<U>();
    // The LED boxes must stay enabled until the last one is cleared, or a click would be lost.
    // Only then does the all-LEDs box clear and grey them.
    for (int id = U::kFirstLed; id <= U::kLastLed; ++id) {
        Click(page, id);
    }
    EXPECT_FALSE(Checked(page, U::kAllLeds));
    for (int id = U::kFirstLed; id <= U::kLastLed; ++id) {
        EXPECT_FALSE(Enabled(page, id)) << id;
    }
    env.CloseAll();
    // The range takes in the all-LEDs flag as well as the single LEDs.
    for (int i = 12; i <= 17; ++i) {
        EXPECT_EQ(Indications(env).flags[i], 0) << i;
    }

    page = env.OpenPage<U>();
    // The page opens with all LEDs off and greyed; ticking the common box ticks and enables each
    // of them.
    Click(page, U::kAllLeds);
    for (int id = U::kFirstLed; id <= U::kLastLed; ++id) {
        EXPECT_TRUE(Checked(page, id) && Enabled(page, id)) << id;
    }
}

TEST(PdtIndicationPage, ClearingVibrationClearsThePttPermitVibration) {
    PdtTrunkEnv env;
    std::memset(&Indications(env), 1, U::kFlags);
    Indications(env).unused[0] = 0x5A;
    const auto before = env.Snapshot();
    auto* page = env.OpenPage<U>();
    // One click has to clear two flags, since the PTT permit vibration depends on vibration being
    // on.
    Click(page, U::kVibration);
    EXPECT_FALSE(Checked(page, U::kPttPermitVibration));
    EXPECT_FALSE(Enabled(page, U::kPttPermitVibration));
    env.CloseAll();
    EXPECT_EQ(Indications(env).flags[18], 0);
    EXPECT_EQ(Indications(env).flags[19], 0);
    // The flags start at the first byte of the block, so flag 18 is byte 18. Restoring both leaves
    // the unused 0x5A under the comparison.
    env.Byte(PDT_UI_SETTINGS.offset + 18) = 1;
    env.Byte(PDT_UI_SETTINGS.offset + 19) = 1;
    EXPECT_EQ(env.FirstDifference(before), -1);
}

// ---- the blocks no file carries ----

TEST(PdtPanelOnlyBlocks, NewAndOpenSetThemBackToUnset) {
    PdtTrunkEnv env;
    CMachineData& image = env.fixture.Image();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("saved.dat"));
    // The file is saved before the blocks are filled. As it does not carry them, the load itself
    // has to reset them, or settings of the previous data would stay.
    ASSERT_TRUE(image.SaveToFile(file));
    const auto set = [&] {
        for (const ImageArea& a : {PDT_ACCESSORY_SETTINGS, PDT_MENU_SETTINGS, PDT_UI_SETTINGS}) {
            // 0x01 differs from the unset 0xFF in every byte, so a byte that was not reset is
            // found.
            image.FillArea(a, 0x01);
        }
    };
    const auto unset = [&] {
        for (const ImageArea& a : {PDT_ACCESSORY_SETTINGS, PDT_MENU_SETTINGS, PDT_UI_SETTINGS}) {
            for (size_t i = 0; i < a.size; ++i) {
                if (image.Data()[a.offset + i] != 0xFF) {
                    return false;
                }
            }
        }
        return true;
    };
    set();
    ASSERT_TRUE(image.LoadFromFile(file));
    EXPECT_TRUE(unset()) << "Open";
    set();
    // The blocks were filled again just before, because Open had already unset them and New would
    // otherwise pass without doing anything.
    image.SetDefaults();
    EXPECT_TRUE(unset()) << "New";
}

} // namespace
