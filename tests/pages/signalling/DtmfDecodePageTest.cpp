// The DTMF decode page as a user meets it: an entry switched on, the auto-answer delay's list of values, the
// response modes that rule out the alert, and the alert and call lists that follow their tables.
#include "SignallingPageTest.h"

#include "codeplug/areas/Dtmf.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/DtmfCallListFrm.h"
#include "pages/signalling/DtmfDecodeFrm.h"

#include <QCheckBox>

#include <vector>

namespace {

using P = CDtmfDecodeFrm;

// Works the DTMF decode page through its widgets and checks that list items, greyed controls and
// stored bytes agree. Switching tabs commits an entry, while the response mode and the auto-answer
// call decide which other controls are enabled. The alert and call lists are built from other
// tables of the same image, so tests prepare those tables before opening the page. The final test
// changes the call table through its own page and returns to the decode page that stayed open.
void ClickTab(CRecordPage* page, int k) {
    auto* tabs = Ui::ById<CSubTabCtrl>(page, P::kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
// Takes the common base class because the last test also uses it on the call page; this relies on
// both pages giving the box the same ID.
void ClickEnable(CRecordPage* page) {
    QTest::mouseClick(Ui::ById<QCheckBox>(page, P::kEnable), Qt::LeftButton);
}
void TypeInto(P* page, int id, const QString& text) {
    auto* edit = Ui::ById<QLineEdit>(page, id);
    Ui::Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Ui::FocusOut(edit);
}
void Choose(P* page, int id, int item) {
    auto* combo = Ui::ById<QComboBox>(page, id);
    combo->setCurrentIndex(item);
    // Changing the index from code does not emit activated in Qt, and the page would miss the
    // choice without it.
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
// The reference points into the image, so it shows a commit by the page without a second lookup.
DTMF_DECODE_INFO& Entry(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.Record(static_cast<size_t>(n - 1)));
}
DTMF_CALL_INFO& Call(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.Record(static_cast<size_t>(n - 1)));
}

} // namespace

TEST(DtmfDecodePage, AnEntrySwitchedOnHoldsTheDefaults) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    ClickTab(page, 4);
    ClickEnable(page);
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kNumber)->text(), "12345");
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kDelay)->text(), Lang(5447));
    // A new entry answers with no call, which leaves the delay without a use.
    EXPECT_FALSE(Ui::ById<QLineEdit>(page, P::kDelay)->isEnabled());
    EXPECT_FALSE(Ui::ById<QCheckBox>(page, P::kAlertReset)->isEnabled());
    ClickTab(page, 0);
    const auto* e = reinterpret_cast<const uint8_t*>(&Entry(env, 5));
    std::vector<uint8_t> expected = {5, '1', '2', '3', '4', '5', 0};
    // The first seven bytes are the entry number 5, the digits and their terminator. The rest of
    // the number field is left out of the comparison, which resumes at 0x12.
    EXPECT_EQ(std::vector<uint8_t>(e, e + 7), expected);
    expected = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
    // Offsets 18 to 27 make ten bytes: the setting 2, then zeros, and 0xFF in the last one.
    EXPECT_EQ(std::vector<uint8_t>(e + 0x12, e + 28), expected);
}

TEST(DtmfDecodePage, TheDelayTakesTheNextListedValueAndIsStoredInFifties) {
    struct Case {
        const char* typed;
        const char* shown;
        uint8_t stored;
    };
    // Values between two steps go up, not down: 130 becomes 150 and is stored as 150 / 50 = 3.
    // Larger numbers stop at 255 * 50 = 12750, the most one byte can hold.
    const Case cases[] = {{"130", "150", 3}, {"20000", "12750", 255}, {"12750", "12750", 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TwoToneEnv env;
        // The delay can be edited only while a call is chosen for the answer, so this has to be
        // set before the page opens.
        Entry(env, 1).autoAnswer = 1; // call 1 answers
        P* page = env.Open<P>();
        EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kDelay)->text(), Lang(5447)); // stored 0 shows "off"
        TypeInto(page, P::kDelay, QString::fromLatin1(c.typed));
        EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kDelay)->text(), c.shown);
        ClickTab(page, 1);
        EXPECT_EQ(Entry(env, 1).autoAnswerDelay, c.stored);
    }
    // The "off" text is stored as 0.
    TwoToneEnv env;
    Entry(env, 1).autoAnswer = 1;
    Entry(env, 1).autoAnswerDelay = 7;
    P* page = env.Open<P>();
    // The stored 7 is shown as 7 * 50 = 350.
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kDelay)->text(), "350");
    Ui::ById<QLineEdit>(page, P::kDelay)->setText(Lang(5447)); // as the spin's first value puts it
    ClickTab(page, 1);
    EXPECT_EQ(Entry(env, 1).autoAnswerDelay, 0);
}

TEST(DtmfDecodePage, ASilentResponseModeTakesTheAlertAwayAndClearsBothBoxes) {
    TwoToneEnv env;
    Entry(env, 1).alertTone = 1; // user alert 1, switched on by default
    Entry(env, 1).responseMode = 1;
    Entry(env, 1).decodeIndicator = 1;
    Entry(env, 1).alertToneAutoReset = 1;
    P* page = env.Open<P>();
    auto* reset = Ui::ById<QCheckBox>(page, P::kAlertReset);
    auto* indicator = Ui::ById<QCheckBox>(page, P::kIndicator);
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_TRUE(reset->isChecked());
    // The argument is the place in the list, not the stored mode: item 3 is stored as 5.
    Choose(page, P::kResponse, 3);
    // Item 0 is the entry for no alert, stored as 0 below.
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kAlertTone)->currentIndex(), 0);
    EXPECT_FALSE(Ui::ById<QComboBox>(page, P::kAlertTone)->isEnabled());
    for (QCheckBox* box : {reset, indicator}) {
        EXPECT_FALSE(box->isEnabled());
        // Both boxes were on in the record; greying them is not enough, their ticks have to go so
        // that zeros are stored.
        EXPECT_FALSE(box->isChecked());
    }
    ClickTab(page, 1);
    EXPECT_EQ(Entry(env, 1).responseMode, 5);
    EXPECT_EQ(Entry(env, 1).alertTone, 0);
    EXPECT_EQ(Entry(env, 1).decodeIndicator, 0);
    EXPECT_EQ(Entry(env, 1).alertToneAutoReset, 0);
}

TEST(DtmfDecodePage, TheAlertListOffersNoneAndTheUserAlertsSwitchedOnAndKeepsAStoredAlert) {
    TwoToneEnv env;
    // The index counts from 0, so 3 is alert 4, and 0 marks it as switched on.
    UserAlertToneInUse(env.fixture.Image(), 3) = 0; // alerts 1 and 4 on
    Entry(env, 1).alertTone = 4;
    // Copied after alert 4 is set, then pointed at an alert that the list will not offer.
    Entry(env, 2) = Entry(env, 1);
    Entry(env, 2).alertTone = 6; // alert 6, switched off since
    P* page = env.Open<P>();
    EXPECT_EQ(Items(page, P::kAlertTone), (QStringList{Lang(90025), Lang(976), Lang(979)}));
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kAlertTone)->currentText(), Lang(979));
    ClickTab(page, 1);
    // An alert missing from the list shows as no selection, which keeps the stored 6 from being
    // replaced on the way out.
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kAlertTone)->currentIndex(), -1);
    ClickTab(page, 0);
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    EXPECT_EQ(Entry(env, 1).alertTone, 4);
    EXPECT_EQ(Entry(env, 2).alertTone, 6);
    // Visiting both tabs and closing must not count as an edit.
    EXPECT_EQ(g_bDataModified, 0);
}

TEST(DtmfDecodePage, TheCallListFollowsTheCallsSwitchedOnAndOff) {
    TwoToneEnv env;
    Call(env, 9) = Call(env, 1);
    Call(env, 9).number = 9;
    Entry(env, 1).autoAnswer = 9;
    P* page = env.Open<P>();
    // Call 9 takes the third place in the list; the places follow the calls in use, not their
    // numbers.
    EXPECT_EQ(Items(page, P::kAutoAnswer), (QStringList{Lang(5447), "List 1", "List 9"}));
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kAutoAnswer)->currentText(), "List 9");
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, P::kIdleAnswer)->isEnabled());

    auto* calls = env.Open<CDtmfCallListFrm>();
    auto* goTo = Ui::ById<QLineEdit>(calls, CDtmfCallListFrm::kGoTo);
    Ui::Focus(goTo);
    QTest::keyClicks(goTo, "9");
    QTest::keyClick(goTo, Qt::Key_Return);
    ClickEnable(calls);
    // Opening the decode page again brings up the page already open, so the pointer from above
    // stays valid and its list has to be rebuilt.
    env.Open<P>(); // leaving the call page
    EXPECT_EQ(Items(page, P::kAutoAnswer), (QStringList{Lang(5447), "List 1"}));
    // The entry no longer answers with call 9, which a call switched on later as 9 would be: "off".
    EXPECT_EQ(Entry(env, 1).autoAnswer, 0);
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kAutoAnswer)->currentIndex(), 0);
    Choose(page, P::kAutoAnswer, 0);
    // With the answer off, the idle-answer box has nothing to act on.
    EXPECT_FALSE(Ui::ById<QCheckBox>(page, P::kIdleAnswer)->isEnabled());
    ClickTab(page, 1);
    EXPECT_EQ(Entry(env, 1).autoAnswer, 0);
}
