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

#include "common/Globals.h"
#include "common/UfApp.h"

#include <QGridLayout>
#include <QLabel>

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

namespace {

// The caption beside the control in its group's grid: a label or a check box that names it, in an earlier
// column of the same row. Null when there is none.
QWidget* CaptionOf(QWidget* page, QWidget* control) {
    for (QGridLayout* grid : page->findChildren<QGridLayout*>()) {
        for (int i = 0; i < grid->count(); ++i) {
            QWidget* w = grid->itemAt(i)->widget();
            if (!w || !(w == control || w->isAncestorOf(control))) {
                continue;
            }
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            for (int j = 0; j < grid->count(); ++j) {
                int r = 0, c = 0, rs = 0, cs = 0;
                grid->getItemPosition(j, &r, &c, &rs, &cs);
                QWidget* caption = grid->itemAt(j)->widget();
                if (r != row || c >= column || !caption || !caption->isVisibleTo(page)) {
                    continue;
                }
                if (auto* label = qobject_cast<QLabel*>(caption); label && !label->text().isEmpty()) {
                    return label;
                }
                if (auto* box = qobject_cast<QCheckBox*>(caption); box && !box->text().isEmpty()) {
                    return box;
                }
            }
        }
    }
    return nullptr;
}

} // namespace

// Every edit a page shows has its caption beside it, on every model group.
TEST(GeneralPages, EveryShownEditHasACaptionBesideIt) {
    for (const ModelBand& m : kModels) {
        for (const PageCase& page : Pages()) {
            SCOPED_TRACE(std::string(m.model) + " band " + std::to_string(m.band) + ": " + page.name);
            GenPageEnv env(QString::fromLatin1(m.model), m.band);
            CSettingsPage* shown = page.open(env);
            ASSERT_NE(shown, nullptr);
            for (QLineEdit* edit : shown->findChildren<QLineEdit*>()) {
                if (edit->isVisibleTo(shown)) {
                    EXPECT_NE(CaptionOf(shown, edit), nullptr) << edit->objectName().toStdString();
                }
            }
            env.CloseAll();
        }
    }
}

// Help files are not shipped: every page's Help button says the help file was not found and opens nothing
// (the temperature page has no help topic; its Help button does nothing).
TEST(GeneralPages, HelpButtonsSayTheHelpFileIsNotThere) {
    for (const PageCase& page : Pages()) {
        SCOPED_TRACE(page.name);
        if (std::string(page.name) == "temperature") {
            continue;
        }
        GenPageEnv env;
        CSettingsPage* shown = page.open(env);
        ASSERT_NE(shown, nullptr);
        QTest::mouseClick(shown->findChild<QPushButton*>(QString::number(CSettingsPage::kHelpButton)),
                          Qt::LeftButton);
        ASSERT_EQ(env.fixture.Prompts().Messages().size(), 1u);
        EXPECT_TRUE(env.fixture.Prompts().Messages()[0].text.startsWith(CUfApp::GetLangText(90091_txt)));
        EXPECT_TRUE(env.fixture.OpenedUrls().isEmpty());
        env.CloseAll();
    }
}
