// The five-tone auto-acknowledge page as a user meets it: the entry defaults, the delay in steps of 20 ms,
// the telegram and channel a list cannot show passing through, and an entry switched off cleared from every
// decode definition that named it.
#include "SignallingPageTest.h"

#include "codeplug/areas/FiveTone.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/5TAutoAckFrm.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

using P = C5TAutoAckFrm;

// Entries are numbered from 1 here while Record counts from 0, so entry 3 is record 2. The
// reference points into the image, so a write sets what the page will load and a read sees what it
// has stored.
FIVE_TONE_AUTO_ACK_INFO& Ack(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<FIVE_TONE_AUTO_ACK_INFO>(
        FIVE_TONE_AUTO_ACK_TABLE.Record(static_cast<size_t>(n - 1)));
}
FIVE_TONE_DECODE_INFO& Decode(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<FIVE_TONE_DECODE_INFO>(
        FIVE_TONE_DECODE_TABLE.Record(static_cast<size_t>(n - 1)));
}
std::vector<uint8_t> Bytes(const FIVE_TONE_AUTO_ACK_INFO& a) {
    const auto* b = reinterpret_cast<const uint8_t*>(&a);
    return {b, b + sizeof a};
}
// Tabs count from 0, so tab 2 holds entry 3.
void ClickTab(P* page, int k) {
    auto* tabs = Ui::ById<CSubTabCtrl>(page, P::kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
// The click toggles the box for the entry whose tab is selected, so the tab has to be chosen
// first.
void ClickEnable(P* page) {
    QTest::mouseClick(Ui::ById<QCheckBox>(page, P::kEnable), Qt::LeftButton);
}

} // namespace

TEST(FiveToneAutoAckPage, AFreshImageShowsEntryOneAndAnEntrySwitchedOnGetsTheDefaults) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kTelegram)->currentData().toInt(), 1);
    EXPECT_EQ(Ui::ById<CSubEdit>(page, P::kDelay)->text(), Lang(90029));
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, P::kSideTone)->isChecked());
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, P::kTxIndicator)->isChecked());
    EXPECT_FALSE(Ui::ById<QCheckBox>(page, P::kChannelFree)->isChecked());
    EXPECT_FALSE(Ui::ById<QComboBox>(page, P::kReplyChannel)->isEnabled());
    EXPECT_FALSE(Ui::ById<CSubTabCtrl>(page, P::kTabs)->IsTabEnabled(1));
    ClickTab(page, 1);
    ClickEnable(page);
    ClickTab(page, 0);
    // The whole seven-byte record is compared, so a wrong default shows up even in a field that
    // was not looked at on entry 2's tab.
    EXPECT_EQ(Bytes(Ack(env, 2)), (std::vector<uint8_t>{1, 0, 0, 0, 1, 1, 0}));
}

TEST(FiveToneAutoAckPage, TheDelayIsStoredInStepsOfTwentyAndUnlistedValuesPassThrough) {
    TwoToneEnv env;
    Ack(env, 1).answerDelay = 5;
    Ack(env, 1).answerTelegram = 77; // a telegram not in use: no selection, kept
    Ack(env, 1).replyChannel = 200;  // no such analog channel: kept
    // Bytes returns a copy, so this snapshot stays as it was while the page works on the image.
    // The stored delay of 5 should show as 5 * 20 = 100.
    const std::vector<uint8_t> before = Bytes(Ack(env, 1));
    P* page = env.Open<P>();
    EXPECT_EQ(Ui::ById<CSubEdit>(page, P::kDelay)->text(), QStringLiteral("100"));
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    EXPECT_EQ(Bytes(Ack(env, 1)), before);
    EXPECT_EQ(g_bDataModified, 0);

    page = env.Open<P>();
    auto* delay = Ui::ById<CSubEdit>(page, P::kDelay);
    delay->setFocus();
    delay->selectAll();
    QTest::keyClick(delay, Qt::Key_Delete);
    // The old text is deleted first, or the digits would join the 100 already there. Closing the
    // page has to take up the typed value, as the edit is not left beforehand: 340 / 20 = 17.
    QTest::keyClicks(delay, "340");
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    EXPECT_EQ(Ack(env, 1).answerDelay, 17);
}

TEST(FiveToneAutoAckPage, SwitchingAnEntryOffClearsItFromTheDecodeDefinitions) {
    TwoToneEnv env;
    P* page = env.Open<P>();
    for (int k : {1, 2}) {
        ClickTab(page, k);
        ClickEnable(page);
    }
    // Definition 1 names entry 3 in one field and entry 2 in the other, so the checks can tell
    // clearing the matching references from clearing the whole definition.
    Decode(env, 1).autoAnswer = 3;
    Decode(env, 1).callForwardAnswer = 2;
    Decode(env, 4).callForwardAnswer = 3;
    Decode(env, 5).autoAnswer = 3;
    ClickTab(page, 2);
    ClickEnable(page); // entry 3 off
    EXPECT_EQ(Bytes(Ack(env, 3)), std::vector<uint8_t>(7, 0xFF));
    EXPECT_EQ(Decode(env, 1).autoAnswer, 0);
    EXPECT_EQ(Decode(env, 1).callForwardAnswer, 2);
    EXPECT_EQ(Decode(env, 4).callForwardAnswer, 0);
    EXPECT_EQ(Decode(env, 5).autoAnswer, 0);

    // The last entry in use stays on.
    ClickTab(page, 0);
    ClickEnable(page); // entry 1 off: entry 2 is the last one on
    ClickTab(page, 1);
    ClickEnable(page);
    // The click is refused: the box is ticked again and message 940 has been raised.
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, P::kEnable)->isChecked());
    EXPECT_TRUE(env.Messages().contains(Lang(940)));
}
