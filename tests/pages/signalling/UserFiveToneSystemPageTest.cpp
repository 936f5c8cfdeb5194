// The user-defined five-tone tone tables as a user meets them: both tables on their tabs with the image's
// defaults, durations stored in steps of 10 ms, frequencies validated against their range.
#include "SignallingPageTest.h"

#include "codeplug/areas/FiveToneSystems.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/UserDefSys5TFrm.h"

namespace {

using P = CUserDefSys5TFrm;

// Returns a reference into the live image, so a test reads what the page has written there. The
// index k counts from 0, as the tabs do.
FIVE_TONE_OPTIONS_INFO& Table(TwoToneEnv& env, int k) {
    return *env.fixture.Image().At<FIVE_TONE_OPTIONS_INFO>(FIVE_TONE_OPTIONS.Record(static_cast<size_t>(k)));
}
void ClickTab(P* page, int k) {
    auto* tabs = Ui::ById<CSubTabCtrl>(page, P::kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
// Replaces a field's text by key events. The focus must leave the field at the end, because the
// checks after it expect the typed value to be taken over and limited by then.
void TypeInto(P* page, int id, const QString& text) {
    auto* edit = Ui::ById<QLineEdit>(page, id);
    Ui::Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Ui::FocusOut(edit);
}
QString Text(P* page, int id) {
    return Ui::ById<QLineEdit>(page, id)->text();
}

} // namespace

TEST(UserFiveToneSystemPage, BothTablesShowTheImageDefaults) {
    TwoToneEnv env;
    SetFiveToneOptionDefaults(env.fixture.Image());
    P* page = env.Open<P>();
    auto* tabs = Ui::ById<CSubTabCtrl>(page, P::kTabs);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "Sys 2");
    for (int k = 0; k < 2; ++k) {
        ClickTab(page, k);
        EXPECT_EQ(page->ShownRecord(), k);
        // The image holds 7 for this field, in steps of 10 ms, so the page shows 70.
        EXPECT_EQ(Text(page, P::kEncodeDuration), "70");
        EXPECT_EQ(Text(page, P::kMinDecode), "10");
        EXPECT_EQ(Text(page, P::kMaxDecode), "120");
        EXPECT_EQ(Text(page, P::kToneEdits[0]), "815");
        EXPECT_EQ(Text(page, P::kToneEdits[15]), "2750");
    }
}

TEST(UserFiveToneSystemPage, DurationsAreStoredInTensOfMillisecondsAndFrequenciesKeepTheirRange) {
    TwoToneEnv env;
    SetFiveToneOptionDefaults(env.fixture.Image());
    P* page = env.Open<P>();
    ClickTab(page, 1);
    // 1230 ms is stored as 1230 / 10 = 123, and reads 1230 again when the tab is reopened.
    TypeInto(page, P::kEncodeDuration, "1230");
    TypeInto(page, P::kToneEdits[10], "3500");
    // 3500 lies above the range, so the field itself already shows the upper limit 3000 before the
    // image is looked at.
    EXPECT_EQ(Text(page, P::kToneEdits[10]), "3000");
    TypeInto(page, P::kToneEdits[3], "1100");
    // Going to the other tab and back makes the page load table 1 again, so the last check reads a
    // reloaded value and not the text left from typing.
    ClickTab(page, 0);
    EXPECT_EQ(Table(env, 1).encodeToneDuration, 123);
    EXPECT_EQ(Table(env, 1).toneFrequency[10], 3000);
    EXPECT_EQ(Table(env, 1).toneFrequency[3], 1100);
    EXPECT_EQ(Table(env, 0).encodeToneDuration, 7); // the other table is untouched
    EXPECT_EQ(Table(env, 0).toneFrequency[3], 1032);
    ClickTab(page, 1);
    EXPECT_EQ(Text(page, P::kEncodeDuration), "1230");
}
