// The PDT hunt page: the defaults with their enabling, thresholds stored as dBm + 150 and clamped to their
// range, handover off taking handover during receive with it, and the high bits of the switch byte kept.
#include "pages/pdt/PdtScanScanFrm.h"

#include "PdtPageEnv.h"
#include "codeplug/areas/PdtHuntRecords.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

using F = CPdtScanScanFrm;

// Looks the record up on each call, so a call after CloseAll shows what the page stored.
PDT_HUNT_INFO& Hunt(PdtTrunkEnv& env) {
    return env.At<PDT_HUNT_INFO>(PDT_HUNT_SETTINGS);
}

TEST(PdtHuntPage, ShowsTheDefaultRecordWithItsFieldsDisabled) {
    PdtTrunkEnv env;
    auto* page = env.OpenPage<F>();
    EXPECT_EQ(W<QComboBox>(page, F::kHuntMode)->currentIndex(), 0);
    // Texts as the user sees them. The thresholds are in dBm, so -95 stands for a stored 55. All
    // these fields are disabled while the hunt mode is item 0 and the boxes are off.
    const std::pair<int, const char*> edits[] = {
        {F::kFirstChannel, "1"},         {F::kLastChannel, "1023"},       {F::kBackgroundThreshold, "-95"},
        {F::kLookBackThreshold, "-100"}, {F::kHandoverThreshold, "-100"}, {F::kPriorityThreshold, "-105"},
        {F::kReceiveThreshold, "-115"},  {F::kBackgroundInterval, "3"},   {F::kLookBackInterval, "5"},
        {F::kHandoverInterval, "3"},     {F::kBackgroundOffset, "6"},     {F::kLookBackOffset, "6"},
        {F::kHandoverOffset, "10"},      {F::kLookBackPriority, "2"}};
    for (const auto& [id, text] : edits) {
        EXPECT_EQ(Text(page, id), QString::fromLatin1(text)) << id;
        EXPECT_FALSE(Enabled(page, id)) << id;
    }
    for (int box : {F::kBackground, F::kLookBack, F::kHandover, F::kReceiveHandover}) {
        EXPECT_FALSE(Checked(page, box)) << box;
    }
    Choose(page, F::kHuntMode, 1);
    EXPECT_TRUE(Enabled(page, F::kFirstChannel));
    // One box can enable more than its own fields: background also opens the priority threshold.
    Click(page, F::kBackground);
    EXPECT_TRUE(Enabled(page, F::kBackgroundThreshold));
    EXPECT_TRUE(Enabled(page, F::kPriorityThreshold));
}

TEST(PdtHuntPage, ThresholdsAreClampedAndStoredAsDbmPlus150) {
    struct Case {
        int edit;
        const char* typed;
        const char* shown;
        // A pointer to member, so that each row of the table can name the byte it checks.
        uint8_t PDT_HUNT_INFO::*field;
        uint8_t stored;
    };
    // The ranges differ by field: -125 is kept for look back and stored as 25, while background
    // stops at -120, stored as 30. At the upper end, -94 becomes -95 for background and -70
    // becomes -80 for receive.
    const Case cases[] = {
        {F::kBackgroundThreshold, "-130", "-120", &PDT_HUNT_INFO::backgroundThreshold, 30},
        {F::kBackgroundThreshold, "-94", "-95", &PDT_HUNT_INFO::backgroundThreshold, 55},
        {F::kLookBackThreshold, "-60", "-60", &PDT_HUNT_INFO::lookBackThreshold, 90},
        {F::kLookBackThreshold, "-125", "-125", &PDT_HUNT_INFO::lookBackThreshold, 25},
        {F::kHandoverThreshold, "-120", "-120", &PDT_HUNT_INFO::handoverThreshold, 30},
        {F::kReceiveThreshold, "-70", "-80", &PDT_HUNT_INFO::receiveHandoverThreshold, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PdtTrunkEnv env;
        Hunt(env).switches = 0xFF; // every field enabled
        auto* page = env.OpenPage<F>();
        TypeInto(page, c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(page, c.edit), QString::fromLatin1(c.shown));
        env.CloseAll();
        EXPECT_EQ(Hunt(env).*c.field, c.stored);
        // Opening the page again checks the way back, from the stored byte to the text.
        auto* again = env.OpenPage<F>();
        EXPECT_EQ(Text(again, c.edit), QString::fromLatin1(c.shown));
        env.CloseAll();
    }
}

TEST(PdtHuntPage, HandoverOffClearsHandoverDuringReceive) {
    PdtTrunkEnv env;
    // Bit 2 is handover and bit 3 handover during receive.
    Hunt(env).switches = 0xFC; // handover and handover during receive on
    auto* page = env.OpenPage<F>();
    EXPECT_TRUE(Enabled(page, F::kReceiveThreshold));
    Click(page, F::kHandover);
    EXPECT_FALSE(Checked(page, F::kReceiveHandover));
    EXPECT_FALSE(Enabled(page, F::kReceiveHandover));
    EXPECT_FALSE(Enabled(page, F::kReceiveThreshold));
    // Switching handover on again frees the box for handover during receive but doesn't tick it
    // again, so its threshold stays disabled. Of 0xFC just bit 3 is lost, which leaves 0xF4.
    Click(page, F::kHandover);
    EXPECT_FALSE(Checked(page, F::kReceiveHandover));
    EXPECT_TRUE(Enabled(page, F::kReceiveHandover));
    EXPECT_FALSE(Enabled(page, F::kReceiveThreshold));
    env.CloseAll();
    EXPECT_EQ(Hunt(env).switches, 0xF4);
}

TEST(PdtHuntPage, SwitchesKeepBits4To7) {
    for (uint8_t high : {0x00, 0x50, 0xF0}) {
        PdtTrunkEnv env;
        // Background, bit 0, starts on and look back, bit 1, off. The two clicks turn both round,
        // so 0x51 must become 0x52 with the upper four bits unchanged.
        Hunt(env).switches = static_cast<uint8_t>(high | 0x01);
        auto* page = env.OpenPage<F>();
        Click(page, F::kBackground);
        Click(page, F::kLookBack);
        env.CloseAll();
        EXPECT_EQ(Hunt(env).switches, high | 0x02) << int(high);
    }
}

} // namespace
