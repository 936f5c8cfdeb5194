#include "GenPageTest.h"

#include "codeplug/areas/GeneralSettings.h"
#include "pages/general/GeneralPages.h"
#include "support/widgets/PageAudit.h"
#include "ui/FieldPage.h"
#include "ui/PageForm.h"

#include "common/Globals.h"
#include "common/UfApp.h"

#include <QGridLayout>
#include <QLabel>

#include <functional>
#include <ostream>
#include <string>

namespace {

struct ModelBand {
    const char* model;
    int band;
};

// Every model group the pages tell apart: portables on band 0 and another band, both mobile power groups,
// the XM560, the NB305D and the VLP2160.
const ModelBand kModels[] = {{"XR410", 0},  {"XR410", 1}, {"XM530", 0},  {"XM530H", 0},
                             {"XM530H", 1}, {"XM560", 1}, {"NB305D", 1}, {"VLP2160", 1}};

void PrintTo(const ModelBand& m, std::ostream* out) {
    *out << m.model << " band " << m.band;
}

std::string ModelBandName(const ::testing::TestParamInfo<ModelBand>& info) {
    return std::string(info.param.model) + "_band" + std::to_string(info.param.band);
}

// The checks over the whole page list, one test case per model group, so that the sharded ctest entries share
// them out.
class GeneralPageList : public ::testing::TestWithParam<ModelBand> {};

} // namespace

// Opening a page and closing it without touching anything leaves every byte of a default image, the radio
// language and the modified flag as they were.
TEST_P(GeneralPageList, OpenAndCloseLeavesTheDefaultImageByteIdentical) {
    const ModelBand& m = GetParam();
    for (const PageListRow& page : GeneralPages()) {
        SCOPED_TRACE(page.pageClass);
        GenPageEnv env(QString::fromLatin1(m.model), m.band);
        // The lone-worker/man-down area may still be erased in a default image; an erased tilt angle is no
        // angle of the list, which the man-down page repairs to 30 by its own rule (tested there).
        if (env.Byte(EMERGENCY_OTHER_SETTINGS.offset + 8) == 0xFF) {
            env.Byte(EMERGENCY_OTHER_SETTINGS.offset + 8) = 30;
        }
        const auto before = env.Snapshot();
        const uint8_t language = g_nRadioLanguage;
        ASSERT_NE(env.Open(page), nullptr);
        env.CloseAll();
        EXPECT_EQ(env.FirstDifference(before), -1);
        EXPECT_EQ(g_bDataModified, 0);
        EXPECT_EQ(g_nRadioLanguage, language);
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
    for (const PageListRow& page : GeneralPages()) {
        SCOPED_TRACE(page.pageClass);
        const auto before = env.Snapshot();
        ASSERT_NE(env.Open(page), nullptr);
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
TEST_P(GeneralPageList, EveryShownEditHasACaptionBesideIt) {
    const ModelBand& m = GetParam();
    for (const PageListRow& page : GeneralPages()) {
        SCOPED_TRACE(page.pageClass);
        GenPageEnv env(QString::fromLatin1(m.model), m.band);
        CSettingsPage* shown = env.Open(page);
        ASSERT_NE(shown, nullptr);
        for (QLineEdit* edit : shown->findChildren<QLineEdit*>()) {
            if (edit->isVisibleTo(shown)) {
                EXPECT_NE(CaptionOf(shown, edit), nullptr) << edit->objectName().toStdString();
            }
        }
        env.CloseAll();
    }
}

// Every page of the list on every model group: each row names a control of the page, lies inside the page's
// baseline and inside one area, and shares its bytes with no other row unless it says so.
TEST_P(GeneralPageList, EveryRowOfEveryPageIsSound) {
    const ModelBand& m = GetParam();
    EXPECT_FALSE(GeneralPages().empty());
    for (const PageListRow& page : GeneralPages()) {
        SCOPED_TRACE(page.pageClass);
        GenPageEnv env(QString::fromLatin1(m.model), m.band);
        CSettingsPage* open = env.Open(page);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->metaObject()->className(), std::string(page.pageClass));
        EXPECT_EQ(AuditPageRows(open), QStringList());
        env.CloseAll();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModelGroup, GeneralPageList, ::testing::ValuesIn(kModels), ModelBandName);

// Help files are not shipped: every page's Help button says the help file was not found and opens nothing
// (the temperature page has no help topic; its Help button does nothing; a page without a help topic, such as
// the IP configuration page, offers no Help).
TEST(GeneralPages, HelpButtonsSayTheHelpFileIsNotThere) {
    for (const PageListRow& page : GeneralPages()) {
        SCOPED_TRACE(page.pageClass);
        if (std::string(page.pageClass) == "CGenTemperatureProtectionFrm") {
            continue;
        }
        GenPageEnv env;
        CSettingsPage* shown = env.Open(page);
        ASSERT_NE(shown, nullptr);
        if (shown->HelpText() == 0) {
            EXPECT_FALSE(shown->findChild<QPushButton*>(QString::number(CSettingsPage::kHelpButton))
                             ->isVisibleTo(shown));
            env.CloseAll();
            continue;
        }
        QTest::mouseClick(shown->findChild<QPushButton*>(QString::number(CSettingsPage::kHelpButton)),
                          Qt::LeftButton);
        ASSERT_EQ(env.fixture.Prompts().Messages().size(), 1u);
        EXPECT_TRUE(env.fixture.Prompts().Messages()[0].text.startsWith(CUfApp::GetLangText(90091_txt)));
        EXPECT_TRUE(env.fixture.OpenedUrls().isEmpty());
        env.CloseAll();
    }
}

namespace {

// A page whose table holds the faults the audit must find.
class FaultyPage : public CFieldPage {
public:
    enum Fault {
        kNone,
        kWrongControl,
        kOutsideBaseline,
        kOutsideAreas,
        kUndeclaredOverlap,
        kDeclaredOverlap
    };
    explicit FaultyPage(Fault fault) : CFieldPage(0, 0, {GENERAL_VOX_SETTINGS}) {
        using R = GENERAL_VOX_INFO;
        CPageForm form(this);
        form.Group(0);
        form.Check(1027, 0, Bind::Check(VORL_FIELD(R, vox)));
        form.Check(1028, 0, Bind::Check(VORL_FIELD(R, pttCancelsVox)));
        switch (fault) {
        case kNone:
            break;
        case kWrongControl:
            AddRow(Bind::Check(VORL_FIELD(R, entryTone)).On(4242));
            break;
        case kOutsideBaseline:
            form.Check(1029, 0, Bind::Check(VORL_FIELD(GENERAL_VIBRATE_INFO, vibrate)));
            break;
        case kOutsideAreas: // the pad bytes before block 9 lie in no area
            form.Check(1029, 0, Bind::Check(FieldAt{GENERAL_SETTINGS_9.offset - 1, 1}));
            AddBaselineRange(GENERAL_SETTINGS_9.offset - 1, 1);
            break;
        case kUndeclaredOverlap:
            form.Check(1029, 0, Bind::Check(VORL_FIELD(R, vox)));
            break;
        case kDeclaredOverlap:
            form.Check(1029, 0, Bind::Check(VORL_FIELD(R, vox)).SharingBytes());
            break;
        }
        form.Buttons();
    }
};

} // namespace

TEST(PageAudit, FindsEachFaultOfATable) {
    struct Case {
        FaultyPage::Fault fault;
        const char* finding; // a part of the one line expected, null when the table is sound
    };
    const Case cases[] = {
        {FaultyPage::kNone, nullptr},
        {FaultyPage::kWrongControl, "control 4242 at 0x"},
        {FaultyPage::kOutsideBaseline, "outside the baseline"},
        {FaultyPage::kOutsideAreas, "outside every area"},
        {FaultyPage::kUndeclaredOverlap, "overlaps"},
        {FaultyPage::kDeclaredOverlap, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        GenPageEnv env;
        auto* page = static_cast<CSettingsPage*>(env.fixture.Registry().OpenPage(
            QStringLiteral("FaultyPage%1").arg(c.fault), [&c] { return new FaultyPage(c.fault); }));
        ASSERT_NE(page, nullptr);
        const QStringList findings = AuditPageRows(page);
        if (!c.finding) {
            EXPECT_EQ(findings, QStringList());
        } else {
            ASSERT_EQ(findings.size(), 1) << findings.join(QStringLiteral("; ")).toStdString();
            EXPECT_TRUE(findings[0].contains(QLatin1String(c.finding))) << findings[0].toStdString();
        }
        env.CloseAll();
    }
}
