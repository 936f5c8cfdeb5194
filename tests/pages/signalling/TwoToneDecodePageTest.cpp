// The two-tone decode page as a user meets it: an entry switched on, the idle time's list of values, the
// alert list of the user-defined alert tones switched on, and the options that grey each other.
#include "SignallingPageTest.h"

#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/2TDecodeTemFrm.h"

#include <QCheckBox>

namespace {

using P = C2TDecodeTemFrm;

// Ticks or clears a check box from the keyboard, as a user tabbing through the page does.
void Tick(P* page, int id) {
    // Space flips the box, so the result depends on its state before. A caller has to know whether
    // it starts ticked.
    auto* box = Ui::ById<QCheckBox>(page, id);
    Ui::Focus(box);
    QTest::keyClick(box, Qt::Key_Space);
}

// Entries count from 1 and table records from 0: entry 5 is record 4.
TWO_TONE_DECODE_INFO& Entry(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<TWO_TONE_DECODE_INFO>(
        TWO_TONE_DECODE_TABLE.Record(static_cast<size_t>(n - 1)));
}
// The tab is given by its place from 0. Moving to another tab is also how the tests make the page
// store the entry they leave, before they read the image.
void ClickTab(P* page, int k) {
    auto* tabs = Ui::ById<CSubTabCtrl>(page, P::kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
void TypeInto(P* page, int id, const QString& text) {
    auto* edit = Ui::ById<QLineEdit>(page, id);
    Ui::Focus(edit);
    edit->selectAll();
    // Deleting the selection first empties the field even when the new text is empty.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Ui::FocusOut(edit);
}
void Choose(P* page, int id, int item) {
    auto* combo = Ui::ById<QComboBox>(page, id);
    combo->setCurrentIndex(item);
    emit combo->activated(item);
}
QStringList Items(P* page, int id) {
    QStringList items;
    auto* combo = Ui::ById<QComboBox>(page, id);
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}
// Takes the entry's number, counted from 1, and confirms it with Return.
void GoTo(P* page, int number) {
    auto* goTo = Ui::ById<QLineEdit>(page, P::kGoTo);
    Ui::Focus(goTo);
    goTo->selectAll();
    QTest::keyClicks(goTo, QString::number(number));
    QTest::keyClick(goTo, Qt::Key_Return);
}

} // namespace

TEST(TwoToneDecodePage, AnEntrySwitchedOnHoldsTheDefaults) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    // The fifth tab holds entry 5, which is off at the start.
    ClickTab(page, 4);
    ASSERT_FALSE(Ui::ById<QCheckBox>(page, P::kEnable)->isChecked());
    QTest::mouseClick(Ui::ById<QCheckBox>(page, P::kEnable), Qt::LeftButton);
    ClickTab(page, 0);

    const uint8_t* e = reinterpret_cast<const uint8_t*>(&Entry(env, 5));
    // The tones are 16-bit values with the low byte first: 0x88, 0x13 is 0x1388 = 5000, or 500.0
    // Hz in tenths, and 0x10, 0x27 is 0x2710 = 10000, or 1000.0 Hz.
    const std::vector<uint8_t> expected = {0x88, 0x13, 0x10, 0x27, 2, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0};
    EXPECT_EQ(std::vector<uint8_t>(e, e + 15), expected);
    // Coming back to the tab shows the entry as it was stored, not what was left in the fields.
    ClickTab(page, 4);
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kFirstTone)->text(), "500.0");
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kIdleTime)->text(), Lang(90029));
}

TEST(TwoToneDecodePage, TheIdleTimeTakesTheNextListedValueAndIsStoredInFifties) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    // Auto answer is ticked first, because the idle time field is greyed without it.
    Tick(page, P::kAutoAnswer);
    TypeInto(page, P::kIdleTime, "130");
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kIdleTime)->text(), "150");
    TypeInto(page, P::kFirstTone, "1234.56");
    ClickTab(page, 1);
    // 130 is not a listed value and moves up to 150, which is stored as 150 / 50 = 3.
    EXPECT_EQ(Entry(env, 1).idleAutoAnswerTime, 3);
    EXPECT_EQ(Entry(env, 1).autoAnswer, 1);
    // The second decimal is cut: 1234.56 is stored as 12345 tenths.
    EXPECT_EQ(Entry(env, 1).firstTone, 12345);
    ClickTab(page, 0);
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kIdleTime)->text(), "150");
}

TEST(TwoToneDecodePage, TheAlertListOffersTheUserAlertsSwitchedOnAndKeepsAStoredAlert) {
    TwoToneEnv env;
    CMachineData& image = env.fixture.Image();
    // In these flags 0 means on, and the index counts from 0, so index 2 is alert 3.
    UserAlertToneInUse(image, 2) = 0; // alerts 1 and 3 on, the others off
    Entry(env, 1).alertTone = 3;      // alert 3
    TWO_TONE_DECODE_INFO& second = Entry(env, 2);
    second = Entry(env, 1);
    // The copy brought entry 1's number along, so entry 2 gets its own back.
    second.entryNumber = 2;
    second.alertTone = 5; // alert 5, switched off since
    second.alertToneAutoReset = 1;

    P* page = env.Open<P>();
    // The list leaves out alerts that are off, so an item's place is not the alert's number: alert
    // 3 is item 2 here.
    EXPECT_EQ(Items(page, P::kAlertTone), (QStringList{Lang(90025), Lang(976), Lang(978)}));
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kAlertTone)->currentText(), Lang(978));
    ClickTab(page, 1);
    // Alert 5 has no item, and the box shows no choice. Showing item 0 instead would read as no
    // alert tone.
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kAlertTone)->currentIndex(), -1);
    ClickTab(page, 0);
    env.fixture.Registry().CloseAllPages();
    // Runs the events still queued after the pages are closed, before the image is checked.
    PageFixture::ProcessEvents();
    EXPECT_EQ(Entry(env, 1).alertTone, 3);
    EXPECT_EQ(Entry(env, 2).alertTone, 5);
    EXPECT_EQ(Entry(env, 2).alertToneAutoReset, 1);
    // Looking through entries and closing the page must not mark the data as changed.
    EXPECT_EQ(g_bDataModified, 0);
}

TEST(TwoToneDecodePage, OptionsGreyTheControlsTheyRuleOut) {
    TwoToneEnv env;
    UserAlertToneInUse(env.fixture.Image(), 1) = 0;
    Entry(env, 1).alertTone = 2;
    Entry(env, 1).decodeType = 1;
    // The options start out set, so that the test can see which of them are cleared and which are
    // kept.
    Entry(env, 1).alertToneAutoReset = 1;
    Entry(env, 1).autoAnswer = 1;
    Entry(env, 1).idleReply = 1;
    Entry(env, 1).autoAnswerSidetone = 1;
    P* page = env.Open<P>();
    auto* reset = Ui::ById<QCheckBox>(page, P::kAlertReset);
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_TRUE(reset->isChecked());

    Choose(page, P::kAlertTone, 0); // no alert tone: no auto reset
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_FALSE(reset->isChecked());
    Choose(page, P::kAlertTone, 1);
    EXPECT_TRUE(reset->isEnabled());
    // The box became available again but stayed cleared, so this ticks it and gives the next step
    // something to clear.
    Tick(page, P::kAlertReset);
    Choose(page, P::kDecodeType, 1); // so does the second decode type, stored at once
    // Decode types are stored from 1 and list items count from 0, so item 1 is stored as 2.
    EXPECT_EQ(Entry(env, 1).decodeType, 2);
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_FALSE(reset->isChecked());

    // Auto answer is on in the image, so this switches it off. That clears and greys the idle
    // reply and greys the idle time, while the side tone keeps its tick.
    Tick(page, P::kAutoAnswer);
    EXPECT_FALSE(Ui::ById<QCheckBox>(page, P::kIdleReply)->isChecked());
    EXPECT_FALSE(Ui::ById<QCheckBox>(page, P::kIdleReply)->isEnabled());
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, P::kSideTone)->isChecked());
    EXPECT_FALSE(Ui::ById<QLineEdit>(page, P::kIdleTime)->isEnabled());

    Choose(page, P::kDecodeFormat, 1);
    EXPECT_FALSE(Ui::ById<QLineEdit>(page, P::kSecondTone)->isEnabled());
    ClickTab(page, 1);
    EXPECT_EQ(Entry(env, 1).decodeFormat, 1);
    // The greyed second tone keeps its stored value, unlike the idle reply, which is stored as
    // cleared.
    EXPECT_EQ(Entry(env, 1).secondTone, 10000);
    EXPECT_EQ(Entry(env, 1).idleReply, 0);
    EXPECT_EQ(Entry(env, 1).autoAnswerSidetone, 1);
    EXPECT_EQ(Entry(env, 1).alertToneAutoReset, 0);
}

TEST(TwoToneDecodePage, GoingToEntryTwelveShowsTheSecondPage) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    EXPECT_FALSE(Ui::ById(page, P::kFirstPage)->isEnabled());
    GoTo(page, 12);
    auto* tabs = Ui::ById<CSubTabCtrl>(page, P::kTabs);
    // Entry 12 has index 11 and stands at place 3, so this page of tabs begins at index 8, which
    // is entry 9.
    EXPECT_EQ(tabs->currentIndex(), 3);
    EXPECT_EQ(tabs->tabText(3), "Dec. 12");
    EXPECT_EQ(page->Current(), 11);
    EXPECT_FALSE(Ui::ById(page, P::kLastPage)->isEnabled());
}
