// The PDT system page: the defaults shown, the call times in tens of seconds, the switch bits, the exclusive
// group attachment boxes and the up/down switch shown by model and sub-type.
#include "pages/pdt/PdtSysSysFrm.h"

#include "PdtPageEnv.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtSystemRecords.h"
#include "common/Globals.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

namespace {

using F = CPdtSysSysFrm;

// Refers to the record inside the env's image, so it is valid only while that env lives. Tests
// seed it before OpenPage() and read it after CloseAll().
PDT_SYSTEM_INFO& System(PdtTrunkEnv& env) {
    return env.At<PDT_SYSTEM_INFO>(PDT_SYSTEM_SETTINGS);
}

TEST(PdtSystemPage, ShowsTheDefaultRecord) {
    PdtTrunkEnv env;
    auto* page = env.OpenPage<F>();
    EXPECT_EQ(W<QComboBox>(page, F::kPower)->currentIndex(), 0);
    EXPECT_EQ(W<QComboBox>(page, F::kPriority)->currentIndex(), 0);
    EXPECT_EQ(W<QComboBox>(page, F::kCodingFormat)->currentIndex(), 2);
    const std::pair<int, const char*> edits[] = {{F::kNormalCallTime, "300"}, {F::kWiredCallTime, "300"},
                                                 {F::kSingleTxTime, "60"},    {F::kRekeyTime, "5"},
                                                 {F::kDelayTime, "5"},        {F::kReleaseTime, "30"}};
    for (const auto& [id, text] : edits) {
        EXPECT_EQ(Text(page, id), QString::fromLatin1(text)) << id;
    }
    for (int b = 0; b < 8; ++b) {
        EXPECT_FALSE(Checked(page, F::kModeBit + b)) << b;
        // Only function bits 6 and 7 are on by default, while all eight mode bits are off.
        EXPECT_EQ(Checked(page, F::kFunctionBit + b), b >= 6) << b;
    }
    EXPECT_TRUE(Checked(page, F::kUpDownKeys));
    EXPECT_TRUE(Shown(page, F::kUpDownKeys));
    // Bit 0 of both switch groups has a box that is loaded but not shown.
    EXPECT_FALSE(Shown(page, F::kModeBit + 0));
    EXPECT_FALSE(Shown(page, F::kFunctionBit + 0));
}

TEST(PdtSystemPage, CallTimesAreStoredInTensOfSeconds) {
    struct Case {
        const char* typed;
        const char* shown;
        uint16_t stored;
    };
    // The stored value is the seconds divided by 10, rounded down: 125 gives 12 and shows 120. 5
    // is raised to 10 instead of falling to 0, which means no limit, and 50000 is capped at 40940,
    // stored as 4094.
    const Case cases[] = {{"125", "120", 12}, {"5", "10", 1}, {"50000", "40940", 4094}, {"300", "300", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new env per case restores the defaults, so the wired call time must still be 30 tens
        // of seconds, untouched by the edit of its neighbour.
        PdtTrunkEnv env;
        auto* page = env.OpenPage<F>();
        TypeInto(page, F::kNormalCallTime, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(page, F::kNormalCallTime), QString::fromLatin1(c.shown));
        env.CloseAll();
        EXPECT_EQ(System(env).normalCallTime, c.stored);
        EXPECT_EQ(System(env).wiredCallTime, 30);
    }
}

TEST(PdtSystemPage, NoLimitShowsItsWordAndStaysZero) {
    PdtTrunkEnv env;
    // Seeded before the page opens; merely showing and closing it must neither replace the 0 nor
    // mark the data as modified.
    System(env).wiredCallTime = 0;
    auto* page = env.OpenPage<F>();
    EXPECT_EQ(Text(page, F::kWiredCallTime), Lang(5447));
    env.CloseAll();
    EXPECT_EQ(System(env).wiredCallTime, 0);
    EXPECT_EQ(g_bDataModified, 0);
}

TEST(PdtSystemPage, SwitchBoxesWriteTheirBitsAndHiddenBitsPassThrough) {
    PdtTrunkEnv env;
    System(env).modeSwitches = 0x01;     // voice operation, a hidden box
    System(env).functionSwitches = 0x81; // knob clear-down (a hidden box), store-and-forward
    auto* page = env.OpenPage<F>();
    Click(page, F::kModeBit + 2);     // emergency call
    Click(page, F::kFunctionBit + 4); // whole-network all call
    Click(page, F::kFunctionBit + 7); // store-and-forward off
    env.CloseAll();
    // 0x01 with bit 2 added is 0x05. For the function switches, 0x81 gains bit 4 and loses bit 7,
    // which gives 0x11. Bit 0 survives in both, though its box is hidden.
    EXPECT_EQ(System(env).modeSwitches, 0x05);
    EXPECT_EQ(System(env).functionSwitches, 0x11);
    EXPECT_EQ(System(env).reserved[0], 0xFF);
}

TEST(PdtSystemPage, GroupAttachmentBoxesExcludeEachOther) {
    PdtTrunkEnv env;
    auto* page = env.OpenPage<F>();
    Click(page, F::kAttachmentJoin);
    Click(page, F::kAttachmentRegistration);
    EXPECT_FALSE(Checked(page, F::kAttachmentJoin));
    Click(page, F::kAttachmentJoin);
    EXPECT_FALSE(Checked(page, F::kAttachmentRegistration));
    env.CloseAll();
    // The mask picks the two attachment bits. The last click chose joining, so 0x40 is set and
    // 0x80 is clear.
    EXPECT_EQ(System(env).modeSwitches & 0xC0, 0x40);
}

TEST(PdtSystemPage, UpDownSwitchIsShownOnlyOnTrunkingXr4x0AndAlwaysWritten) {
    {
        // The image still gets the defaults of sub-type 16; sub-type 2 applies only when the page
        // opens. The braces end this env before the next one sets the same globals.
        PdtTrunkEnv env(2);
        auto* page = env.OpenPage<F>();
        EXPECT_FALSE(Shown(page, F::kUpDownKeys));
        // Overwritten while the page is open, so the 'V' found after closing must come from the
        // page, which writes the switch even when its box is hidden.
        System(env).upDownKeys = 0x00;
        env.CloseAll();
        EXPECT_EQ(System(env).upDownKeys, 'V');
    }
    {
        PdtTrunkEnv env(16);
        auto* page = env.OpenPage<F>();
        EXPECT_TRUE(Shown(page, F::kUpDownKeys));
        Click(page, F::kUpDownKeys);
        env.CloseAll();
        // The box is on by default, so one click turns it off: 'e' stands for off and 'V' for on.
        EXPECT_EQ(System(env).upDownKeys, 'e');
    }
}

} // namespace
