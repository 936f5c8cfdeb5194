/*
 * Checks the microphone page and the miscellaneous page: how stored codes turn into the text or
 * list entry shown, and how input comes back as codes. Each test sets raw bytes, opens the page,
 * edits it and compares the bytes, mostly after CloseAll. Values out of range or in conflict are
 * repaired while the page loads, whereas a code that merely has no list entry is kept. Model and
 * band, given to the environment, select the control type and the limits.
 */
#include "GenPageTest.h"

#include "common/controls/SubSpin.h"
#include "pages/general/GenMicFrm.h"
#include "pages/general/GenMiscellaneousFrm.h"

namespace {
const size_t kMic = GENERAL_MIC_SETTINGS.offset;
const size_t kExt = GENERAL_EXTENDED_SETTINGS.offset;
} // namespace

TEST(MicrophonePage, MobileGainsInHalves) {
    GenPageEnv env("XM530");
    env.Byte(kMic + 2) = 67;
    env.Byte(kMic + 3) = 41;
    auto* page = env.Open<CGenMicFrm>();
    EXPECT_EQ(Text(page, CGenMicFrm::kInternalGain), "12.5");
    EXPECT_EQ(Text(page, CGenMicFrm::kExternalGain), "-0.5");
    EXPECT_TRUE(Shown(page, CGenMicFrm::kSetting));
    EXPECT_EQ(W<QComboBox>(page, CGenMicFrm::kSetting)->count(), 3);
    ClickThrough(page, CGenMicFrm::kExternalGain);
    EXPECT_EQ(Text(page, CGenMicFrm::kExternalGain), "0.0");
    // No decimal point can be typed; the arrows step by halves.
    TypeInto(page, CGenMicFrm::kInternalGain, "3.");
    EXPECT_EQ(Text(page, CGenMicFrm::kInternalGain), "3.0");
    W<CSubSpin>(page, CGenMicFrm::kInternalSpin)->OnDeltaPos(1);
    EXPECT_EQ(Text(page, CGenMicFrm::kInternalGain), "3.5");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kMic + 2), 49);
    EXPECT_EQ(env.Byte(kMic + 3), 42);
}

// Here a level is stored as 42 plus the level, without halves, so 62 reads 20. The typed 30 is cut
// to the limit of 20 and stored as 62. The hidden setting at 0x37 must come through the save
// unchanged.
TEST(MicrophonePage, OtherModelsUseLevelsAndHideTheSetting) {
    GenPageEnv env("XR410");
    env.Byte(kMic + 2) = 62;
    env.Byte(kExt + 0x37) = 1;
    auto* page = env.Open<CGenMicFrm>();
    EXPECT_EQ(Text(page, CGenMicFrm::kInternalGain), "20");
    EXPECT_FALSE(Shown(page, CGenMicFrm::kSetting));
    EXPECT_FALSE(Shown(page, CGenMicFrm::kAnalogAgc));
    TypeInto(page, CGenMicFrm::kExternalGain, "30");
    EXPECT_EQ(Text(page, CGenMicFrm::kExternalGain), "20");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kMic + 2), 62);
    EXPECT_EQ(env.Byte(kMic + 3), 62);
    EXPECT_EQ(env.Byte(kExt + 0x37), 1);
}

// The number of power levels depends on the band: nine entries on band 0, seven on band 1.
TEST(MiscellaneousPage, PortableListsByBandAndTheirRepairs) {
    {
        GenPageEnv env("XR410", 0);
        auto* page = env.Open<CGenMiscellaneousFrm>();
        EXPECT_EQ(W<QComboBox>(page, CGenMiscellaneousFrm::kHighList)->count(), 9);
        EXPECT_EQ(W<QComboBox>(page, CGenMiscellaneousFrm::kHighList)->itemText(8), "5.0W");
        EXPECT_FALSE(Shown(page, CGenMiscellaneousFrm::kHighEdit));
        EXPECT_FALSE(Shown(page, CGenMiscellaneousFrm::kPei));
    }
    {
        GenPageEnv env("XR410", 1);
        env.Byte(kExt + 0) = 19; // above the band's 15: repaired
        env.Byte(kExt + 1) = 4;  // even code: the list offers none, it shows no selection and is kept
        auto* page = env.Open<CGenMiscellaneousFrm>();
        EXPECT_EQ(W<QComboBox>(page, CGenMiscellaneousFrm::kHighList)->count(), 7);
        // Read while the page is still open, which shows that the repair reaches the image during
        // loading and does not wait for the close.
        EXPECT_EQ(env.Byte(kExt + 0), 15);
        EXPECT_EQ(W<QComboBox>(page, CGenMiscellaneousFrm::kLowList)->currentIndex(), -1);
        // Low above high is refused.
        Choose(page, CGenMiscellaneousFrm::kHighList, 2);
        Choose(page, CGenMiscellaneousFrm::kLowList, 5);
        // The refused choice does not go back to the former empty selection; low takes the entry
        // of high, index 2, so both bytes are stored as 7.
        EXPECT_EQ(W<QComboBox>(page, CGenMiscellaneousFrm::kLowList)->currentIndex(), 2);
        env.CloseAll();
        EXPECT_EQ(env.Byte(kExt + 0), 7);
        EXPECT_EQ(env.Byte(kExt + 1), 7);
        EXPECT_EQ(g_bDataModified, 1);
    }
}

// Low 13 is brought down to high 11, never high up to low. The byte changes as the page loads, and
// the modified flag is set by the time the page has closed, though the user touched nothing.
TEST(MiscellaneousPage, LowAboveHighIsRepairedOnLoadingAndCountsAsAChange) {
    GenPageEnv env("XR410", 0);
    env.Byte(kExt + 0) = 11;
    env.Byte(kExt + 1) = 13;
    env.Open<CGenMiscellaneousFrm>();
    EXPECT_EQ(env.Byte(kExt + 1), 11);
    env.CloseAll();
    EXPECT_EQ(g_bDataModified, 1);
}

// Mobiles take typed numbers, cut to the limits of the model and band: at most 25 on the first one
// here, from 25 to 40 on the second. Low is limited by the current high as well, so 9 typed after
// high became 8 turns into 8.
TEST(MiscellaneousPage, MobileEditsKeepLowAtMostHigh) {
    {
        GenPageEnv env("XM530", 0);
        env.Byte(kExt + 0) = 20;
        env.Byte(kExt + 1) = 5;
        auto* page = env.Open<CGenMiscellaneousFrm>();
        EXPECT_TRUE(Shown(page, CGenMiscellaneousFrm::kHighEdit));
        EXPECT_FALSE(Shown(page, CGenMiscellaneousFrm::kHighList));
        TypeInto(page, CGenMiscellaneousFrm::kHighEdit, "30");
        EXPECT_EQ(Text(page, CGenMiscellaneousFrm::kHighEdit), "25");
        TypeInto(page, CGenMiscellaneousFrm::kHighEdit, "8");
        TypeInto(page, CGenMiscellaneousFrm::kLowEdit, "9");
        EXPECT_EQ(Text(page, CGenMiscellaneousFrm::kLowEdit), "8");
        env.CloseAll();
        EXPECT_EQ(env.Byte(kExt + 0), 8);
        EXPECT_EQ(env.Byte(kExt + 1), 8);
    }
    {
        GenPageEnv env("XM530H", 1);
        env.Byte(kExt + 0) = 40;
        env.Byte(kExt + 1) = 10; // below 25: repaired
        auto* page = env.Open<CGenMiscellaneousFrm>();
        EXPECT_EQ(Text(page, CGenMiscellaneousFrm::kLowEdit), "25");
        TypeInto(page, CGenMiscellaneousFrm::kHighEdit, "45");
        EXPECT_EQ(Text(page, CGenMiscellaneousFrm::kHighEdit), "40");
        env.CloseAll();
        EXPECT_EQ(env.Byte(kExt + 1), 25);
    }
}

// The marker file must be in the folder before the page opens, or the PEI list stays hidden. The
// stored 0xFF matches no entry and leaves the list without a selection, so saving the registration
// change must keep it, and the hidden period keeps its 60 too.
TEST(MiscellaneousPage, PeiRegistrationAndPeriod) {
    GenPageEnv env("XR410", 0);
    env.Byte(kExt + 2) = 0xFF;
    env.SetWord(kExt + 0x39, 60);
    env.fixture.Folder().AddMarker("pelk.txt");
    auto* page = env.Open<CGenMiscellaneousFrm>();
    EXPECT_TRUE(Shown(page, CGenMiscellaneousFrm::kPei));
    EXPECT_EQ(W<QComboBox>(page, CGenMiscellaneousFrm::kPei)->currentIndex(), -1);
    EXPECT_FALSE(Shown(page, CGenMiscellaneousFrm::kPeriod));
    Click(page, CGenMiscellaneousFrm::kRegistration);
    env.CloseAll();
    EXPECT_EQ(env.Byte(kExt + 2), 0xFF);
    EXPECT_EQ(env.Byte(kExt + 3), 1);
    EXPECT_EQ(env.Word(kExt + 0x39), 60u);
}
