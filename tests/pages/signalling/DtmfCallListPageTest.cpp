// The DTMF call page as a user meets it: a call switched on, the go-to edit over 64 pages, the system list of
// the systems in use, and the call keys handed on when a call is switched off.
#include "SignallingPageTest.h"

#include "codeplug/areas/Dtmf.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/DtmfCallListFrm.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

using P = CDtmfCallListFrm;

// Drives the DTMF call page with mouse and keyboard and compares the call, system and key records
// in the image with what the page shows. The page offers eight tabs over 512 calls, and moving to
// another tab is what commits the call being edited, so many tests click a tab before they read a
// record. The record helpers return references into the image itself, which therefore show the
// page's writes without being fetched again.
void ClickTab(P* page, int k) {
    auto* tabs = Ui::ById<CSubTabCtrl>(page, P::kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
void ClickEnable(P* page) {
    QTest::mouseClick(Ui::ById<QCheckBox>(page, P::kEnable), Qt::LeftButton);
}
void GoTo(P* page, const QString& number) {
    auto* goTo = Ui::ById<QLineEdit>(page, P::kGoTo);
    Ui::Focus(goTo);
    goTo->selectAll();
    QTest::keyClick(goTo, Qt::Key_Delete);
    QTest::keyClicks(goTo, number);
    // Return is what makes the page act on the number; typing it alone does not ask for a move.
    QTest::keyClick(goTo, Qt::Key_Return);
}
// Calls are numbered from 1 and records from 0, so n must be at least 1.
DTMF_CALL_INFO& Call(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.Record(static_cast<size_t>(n - 1)));
}
DTMF_SYSTEM_INFO& System(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<DTMF_SYSTEM_INFO>(DTMF_SYSTEM_TABLE.Record(static_cast<size_t>(n - 1)));
}
// Copying call 1 brings along its in-use mark and a valid system, so just the number has to be
// corrected. Call 1 must still be in use at that point.
void UseCall(TwoToneEnv& env, int n) {
    Call(env, n) = Call(env, 1);
    Call(env, n).number = static_cast<uint16_t>(n);
}

} // namespace

TEST(DtmfCallListPage, ACallSwitchedOnHoldsTheDefaultsAndTheLowestSystemInUse) {
    TwoToneEnv env;
    System(env, 2) = System(env, 1);
    System(env, 2).systemNumber = 2;
    // System 1 is erased after it has served as the template for system 2; the other order would
    // copy an erased record. System 2 is then the lowest in use.
    std::memset(&System(env, 1), 0xFF, sizeof(DTMF_SYSTEM_INFO));
    // Call 1 would otherwise go on naming the system erased above.
    Call(env, 1).dtmfSystem = 2;
    P* page = env.Open<P>();
    // Tabs count from 0, so tab 6 is call 7 and its default name ends in 7.
    ClickTab(page, 6);
    ClickEnable(page);
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kName)->text(), "Call List7");
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kNumber)->text(), "12345");
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kSystem)->currentData().toInt(), 2);
    ClickTab(page, 0);

    const DTMF_CALL_INFO& c = Call(env, 7);
    EXPECT_EQ(c.dtmfSystem, 2);
    EXPECT_EQ(c.toneStrip, 0);
    EXPECT_EQ(c.transmitChannel, 0);
    // Six bytes are compared to include the terminator, which the length of 5 does not count.
    EXPECT_EQ(QByteArray(c.dtmfNumber, 6), QByteArray("12345\0", 6));
    EXPECT_EQ(c.digitCount, 5);
    EXPECT_EQ(recordnames::SlotText(c.alias, sizeof c.alias), "Call List7");
    EXPECT_EQ(c.number, 7);
    EXPECT_EQ(c.inUse, 0);
    // The pad byte keeps its erased value when the defaults are filled in.
    EXPECT_EQ(c.pad, 0xFF);
}

TEST(DtmfCallListPage, NameAndNumberAreStoredAsTypedWithTheNumbersLength) {
    TwoToneEnv env;
    Call(env, 1).toneStrip = 1; // no control shows them: they keep their values
    Call(env, 1).transmitChannel = 17;
    P* page = env.Open<P>();
    auto* number = Ui::ById<QLineEdit>(page, P::kNumber);
    Ui::Focus(number);
    number->selectAll();
    QTest::keyClick(number, Qt::Key_Delete);
    QTest::keyClicks(number, "0B9*#12345678901234"); // B is no key; sixteen characters at most
    // Dropping B leaves eighteen characters, and the limit of sixteen then cuts the final 3 and 4.
    EXPECT_EQ(number->text(), "09*#123456789012");
    auto* name = Ui::ById<QLineEdit>(page, P::kName);
    Ui::Focus(name);
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClicks(name, "Depot");
    ClickTab(page, 1);
    // The seventeenth byte is the terminator behind a number of full length.
    EXPECT_EQ(QByteArray(Call(env, 1).dtmfNumber, 17), QByteArray("09*#123456789012\0", 17));
    EXPECT_EQ(Call(env, 1).digitCount, 16);
    EXPECT_EQ(recordnames::SlotText(Call(env, 1).alias, sizeof Call(env, 1).alias), "Depot");
    EXPECT_EQ(Call(env, 1).toneStrip, 1);
    EXPECT_EQ(Call(env, 1).transmitChannel, 17);
}

TEST(DtmfCallListPage, GoingToACallShowsItsPageAndOtherNumbersAreIgnored) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    auto* tabs = Ui::ById<CSubTabCtrl>(page, P::kTabs);
    GoTo(page, "300");
    // Call 300 has index 299; its page starts at 299 / 8 * 8 = 296 and 299 - 296 gives tab 3.
    EXPECT_EQ(page->PageStart(), 296);
    EXPECT_EQ(tabs->currentIndex(), 3);
    EXPECT_EQ(tabs->tabText(0), "List 297");
    EXPECT_EQ(tabs->tabText(3), "List 300");
    EXPECT_EQ(page->Current(), 299);
    // The nearest numbers outside 1 to 512; the page stays on call 300.
    for (const char* ignored : {"0", "513"}) {
        GoTo(page, QString::fromLatin1(ignored));
        EXPECT_EQ(page->Current(), 299) << ignored;
    }
    QTest::mouseClick(Ui::ById<QPushButton>(page, P::kLastPage), Qt::LeftButton);
    // The last page starts at index 504, so its eighth tab is call 512 and there is no page after
    // it.
    EXPECT_EQ(tabs->tabText(7), "List 512");
    EXPECT_FALSE(Ui::ById(page, P::kNextPage)->isEnabled());
}

TEST(DtmfCallListPage, SwitchingACallOffHandsItsDtmfKeysToTheFirstOtherCallInUse) {
    TwoToneEnv env;
    UseCall(env, 12);
    UseCall(env, 20);
    KEY_SETTINGS_INFO& keys = env.Keys();
    keys.oneTouchMode[1] = 5; // two call keys and one one-touch operation on call 12
    keys.oneTouchTarget[1] = 12;
    keys.oneTouchMode[3] = 5;
    keys.oneTouchTarget[3] = 12;
    keys.shortCutMode[0] = 5;
    keys.shortCutTarget[0] = 12;
    keys.shortCutMode[5] = 4; // a two-tone operation on contact 12 is left alone
    keys.shortCutTarget[5] = 12;

    P* page = env.Open<P>();
    GoTo(page, "12");
    ClickEnable(page);
    EXPECT_EQ(Call(env, 12).inUse, 0xFF);
    // Calls 1 and 20 are both still in use; the keys go to the lower one.
    EXPECT_EQ(keys.oneTouchTarget[1], 1);
    EXPECT_EQ(keys.oneTouchTarget[3], 1);
    EXPECT_EQ(keys.shortCutTarget[0], 1);
    // Mode 4 points into another table, so its target 12 is a different thing from DTMF call 12
    // and must not be moved.
    EXPECT_EQ(keys.shortCutMode[5], 4);
    EXPECT_EQ(keys.shortCutTarget[5], 12);

    // Switched on again it takes no key back; the last call in use cannot be switched off.
    ClickEnable(page);
    EXPECT_EQ(keys.oneTouchTarget[1], 1);
    // Call 12 was switched on again above, so both go off here and leave call 1 as the last one.
    for (int n : {12, 20}) {
        GoTo(page, QString::number(n));
        ClickEnable(page);
    }
    GoTo(page, "1");
    ClickEnable(page);
    // The refused click leaves the record in use and shows the user a message.
    EXPECT_EQ(Call(env, 1).inUse, 0);
    EXPECT_EQ(env.Messages().last(), Lang(940));
}

TEST(DtmfCallListPage, ACallNamingASystemNoLongerInUseKeepsItUntilAnotherIsChosen) {
    TwoToneEnv env;
    Call(env, 1).dtmfSystem = 6; // a free system, as a file may hold
    P* page = env.Open<P>();
    auto* system = Ui::ById<QComboBox>(page, P::kSystem);
    // System 6 is not offered, so nothing is selected; leaving the tab in this state must not
    // store a substitute.
    EXPECT_EQ(system->currentIndex(), -1);
    ClickTab(page, 1);
    EXPECT_EQ(Call(env, 1).dtmfSystem, 6);
    ClickTab(page, 0);
    system->setCurrentIndex(0);
    // Setting the index from code does not raise activated in Qt, so the test raises it as a
    // user's choice would.
    emit system->activated(0);
    ClickTab(page, 1);
    EXPECT_EQ(Call(env, 1).dtmfSystem, 1);
}

TEST(DtmfCallListPage, TextsAreReadNoFurtherThanTheirFieldsAndTravelUnchanged) {
    TwoToneEnv env;
    DTMF_CALL_INFO& c = Call(env, 1);
    std::memcpy(c.dtmfNumber, "12345678901234567", 17); // no terminator: the length byte follows
    c.digitCount = 17;
    for (size_t i = 0; i < sizeof c.alias; i += 2) { // 17 units, no terminator: the entry number follows
        c.alias[i] = 'A';
        // Units are stored low byte first, so a zero byte follows each letter.
        c.alias[i + 1] = 0;
    }
    const DTMF_CALL_INFO before = c;
    P* page = env.Open<P>();
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kNumber)->text(), "12345678901234567");
    EXPECT_EQ(Ui::ById<QLineEdit>(page, P::kName)->text(), QString(16, QLatin1Char('A'))); // its text limit
    ClickTab(page, 1);
    // The edit shows sixteen of the seventeen letters, yet a call that was not edited must keep
    // its record byte for byte.
    EXPECT_EQ(std::memcmp(&before, &c, sizeof c), 0);
}
