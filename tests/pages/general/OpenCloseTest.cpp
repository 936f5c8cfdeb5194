#include "GenPageTest.h"

#include "pages/general/GenAudioFrm.h"
#include "pages/general/GenChanFrm.h"
#include "pages/general/GenKeyLockFrm.h"
#include "pages/general/GenLanguageFrm.h"
#include "pages/general/GenLcdFrm.h"
#include "pages/general/GenLoneWorkFrm.h"
#include "pages/general/GenMicFrm.h"
#include "pages/general/GenMiscellaneousFrm.h"
#include "pages/general/GenPasswordFrm.h"
#include "pages/general/GenSaveFrm.h"
#include "pages/general/GenTemperatureProtectionFrm.h"
#include "pages/general/GenTimeFrm.h"
#include "pages/general/GenVibrateFrm.h"
#include "pages/general/GenVoxFrm.h"
#include "pages/general/ManDownFrm.h"

#include <functional>

namespace {

struct PageCase {
    const char* name;
    std::function<CSettingsPage*(GenPageEnv&)> open;
};

template <class Page>
PageCase Case(const char* name) {
    return {name, [](GenPageEnv& env) { return env.Open<Page>(); }};
}

const std::vector<PageCase>& Pages() {
    static const std::vector<PageCase> pages = {
        Case<CGenChanFrm>("channel"),
        Case<CGenAudioFrm>("audio"),
        Case<CGenKeyLockFrm>("keylock"),
        Case<CGenLanguageFrm>("language"),
        Case<CGenLcdFrm>("display"),
        Case<CGenLoneWorkFrm>("lone worker"),
        Case<CManDownFrm>("man down"),
        Case<CGenMicFrm>("microphone"),
        Case<CGenMiscellaneousFrm>("misc"),
        Case<CGenPasswordFrm>("password"),
        Case<CGenSaveFrm>("battery save"),
        Case<CGenTemperatureProtectionFrm>("temperature"),
        Case<CGenTimeFrm>("time"),
        Case<CGenVibrateFrm>("vibrate"),
        Case<CGenVoxFrm>("vox"),
    };
    return pages;
}

struct ModelBand {
    const char* model;
    int band;
};

// Every model group the pages tell apart: portables on band 0 and another band, both mobile power groups,
// the XM560, the NB305D and the VLP2160.
const ModelBand kModels[] = {{"XR410", 0},  {"XR410", 1}, {"XM530", 0},  {"XM530H", 0},
                             {"XM530H", 1}, {"XM560", 1}, {"NB305D", 1}, {"VLP2160", 1}};

} // namespace

// Opening a page and closing it without touching anything leaves every byte of a default image, the radio
// language and the modified flag as they were.
TEST(GeneralPages, OpenAndCloseLeavesTheDefaultImageByteIdentical) {
    for (const ModelBand& m : kModels) {
        for (const PageCase& page : Pages()) {
            SCOPED_TRACE(std::string(m.model) + " band " + std::to_string(m.band) + ": " + page.name);
            GenPageEnv env(QString::fromLatin1(m.model), m.band);
            // The lone-worker/man-down area may still be erased in a default image; an erased tilt angle is
            // no angle of the list, which the man-down page repairs to 30 by its own rule (tested there).
            if (env.Byte(EMERGENCY_OTHER_SETTINGS.offset + 8) == 0xFF) {
                env.Byte(EMERGENCY_OTHER_SETTINGS.offset + 8) = 30;
            }
            const auto before = env.Snapshot();
            const uint8_t language = g_nRadioLanguage;
            ASSERT_NE(page.open(env), nullptr);
            env.CloseAll();
            EXPECT_EQ(env.FirstDifference(before), -1);
            EXPECT_EQ(g_bDataModified, 0);
            EXPECT_EQ(g_nRadioLanguage, language);
        }
    }
}

// The same on an image whose general blocks hold values the pages' lists cannot show: a combo box left
// without a selection keeps the stored byte.
TEST(GeneralPages, ValuesWithoutAnItemPassThrough) {
    GenPageEnv env("XR410", 1);
    env.Byte(EMERGENCY_OTHER_SETTINGS.offset + 8) = 30;
    env.Byte(GENERAL_CHANNEL_SETTINGS.offset + 1) = 9;     // standby type
    env.Byte(GENERAL_EXTENDED_SETTINGS.offset + 0x36) = 7; // speaker
    env.Byte(GENERAL_EXTENDED_SETTINGS.offset + 0x37) = 7; // microphone setting
    env.Byte(GENERAL_MISC_SETTINGS.offset + 0) = 12;       // squelch level
    env.Byte(GENERAL_TIME_SETTINGS.offset + 1) = 5;        // time format
    env.Byte(GENERAL_TIME_SETTINGS.offset + 3) = 6;        // date format
    env.Byte(GENERAL_VOX_SETTINGS.offset + 4) = 11;        // VOX sensitivity
    env.Byte(GENERAL_MIC_SETTINGS.offset + 0) = 3;         // microphone source
    env.Byte(GENERAL_BASIC_SETTINGS.offset + 6) = 7;       // display power save time (not a multiple of 5)
    for (const PageCase& page : Pages()) {
        SCOPED_TRACE(page.name);
        const auto before = env.Snapshot();
        ASSERT_NE(page.open(env), nullptr);
        env.CloseAll();
        EXPECT_EQ(env.FirstDifference(before), -1);
    }
    EXPECT_EQ(g_bDataModified, 0);
}
