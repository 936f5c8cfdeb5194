// The five-tone system page as a user meets it: a system switched on, the repeat and group tones that never
// become equal, the single-tone bytes passing through, and the decode definitions and sequences handed to
// the lowest system in use when their system is switched off.
#include "SignallingPageTest.h"

#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/5TSystemFrm.h"

#include <QCheckBox>

namespace {

using P = C5TSystemFrm;

FIVE_TONE_SYSTEM_INFO& System(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<FIVE_TONE_SYSTEM_INFO>(
        FIVE_TONE_SYSTEM_TABLE.Record(static_cast<size_t>(n - 1)));
}
FIVE_TONE_DECODE_INFO& Decode(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<FIVE_TONE_DECODE_INFO>(
        FIVE_TONE_DECODE_TABLE.Record(static_cast<size_t>(n - 1)));
}
FIVE_TONE_ENCODE_SEQ_INFO& Sequence(TwoToneEnv& env, int n) {
    return *env.fixture.Image().At<FIVE_TONE_ENCODE_SEQ_INFO>(
        FIVE_TONE_ENCODE_SEQ_TABLE.Record(static_cast<size_t>(n - 1)));
}
void ClickTab(P* page, int k) {
    auto* tabs = Ui::ById<CSubTabCtrl>(page, P::kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
void Choose(P* page, int id, int item) {
    auto* combo = Ui::ById<QComboBox>(page, id);
    combo->setCurrentIndex(item);
    emit combo->activated(item);
}
void ClickEnable(P* page) {
    QTest::mouseClick(Ui::ById<QCheckBox>(page, P::kEnable), Qt::LeftButton);
}

class FiveToneEnv : public TwoToneEnv {
public:
    FiveToneEnv() { SetFiveToneSystemDefaults(fixture.Image()); }
};

} // namespace

TEST(FiveToneSystemPage, ASystemSwitchedOnGetsTheDefaults) {
    FiveToneEnv env;
    P* page = env.Open<P>();
    EXPECT_FALSE(Ui::ById<CSubTabCtrl>(page, P::kTabs)->IsTabEnabled(1));
    ClickTab(page, 1);
    ClickEnable(page);
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kRepeatTone)->currentIndex(), 14);
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kGroupTone)->currentIndex(), 10);
    ClickTab(page, 0);
    const FIVE_TONE_SYSTEM_INFO& s = System(env, 2);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&s);
    const std::vector<uint8_t> expected = {0,  14, 10, 0, 0,  0xFF, 1,    0,    12, 0, 0x8C, 0x0A,
                                           10, 0,  1,  0, 12, 0,    0x8C, 0x0A, 10, 0, 2,    0};
    EXPECT_EQ(std::vector<uint8_t>(b, b + sizeof s), expected);
}

TEST(FiveToneSystemPage, TheRepeatToneNeverEqualsTheGroupTone) {
    FiveToneEnv env;
    System(env, 1).tone1EncodeFrequency = 1234; // no control shows it: it keeps its value
    System(env, 1).pad = 0x33;
    P* page = env.Open<P>();
    Choose(page, P::kRepeatTone, 10); // the group tone: refused
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kRepeatTone)->currentIndex(), 14);
    EXPECT_EQ(System(env, 1).repeatTone, 14);
    Choose(page, P::kGroupTone, 14); // the repeat tone: refused
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kGroupTone)->currentIndex(), 10);
    Choose(page, P::kRepeatTone, 3); // stored at once
    EXPECT_EQ(System(env, 1).repeatTone, 3);
    Choose(page, P::kGroupTone, 14);
    EXPECT_EQ(System(env, 1).groupCallTone, 14);
    env.fixture.Registry().CloseAllPages();
    PageFixture::ProcessEvents();
    EXPECT_EQ(System(env, 1).repeatTone, 3);
    EXPECT_EQ(System(env, 1).groupCallTone, 14);
    EXPECT_EQ(System(env, 1).tone1EncodeFrequency, 1234);
    EXPECT_EQ(System(env, 1).pad, 0x33);
}

TEST(FiveToneSystemPage, SwitchingASystemOffHandsItsReferencesToTheLowestSystemInUse) {
    FiveToneEnv env;
    P* page = env.Open<P>();
    for (int k : {1, 2}) {
        ClickTab(page, k);
        ClickEnable(page);
    }
    Decode(env, 1).fiveToneSystem = 2;
    Sequence(env, 1).fiveToneSystem = 2;
    Sequence(env, 1).signallingType = 0;
    Sequence(env, 2).fiveToneSystem = 2;
    Sequence(env, 2).signallingType = 1; // telephone digits keep their system
    ClickTab(page, 0);
    ClickEnable(page); // system 1 off: system 2 (index 1) is now the lowest
    ClickTab(page, 2);
    ClickEnable(page); // system 3 off
    EXPECT_EQ(System(env, 3).inUse, 0xFF);
    EXPECT_EQ(Decode(env, 1).fiveToneSystem, 1);
    EXPECT_EQ(Sequence(env, 1).fiveToneSystem, 1);
    EXPECT_EQ(Sequence(env, 2).fiveToneSystem, 2);

    // The last system in use stays on.
    ClickTab(page, 1);
    ClickEnable(page);
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, P::kEnable)->isChecked());
    EXPECT_EQ(System(env, 2).inUse, 0);
    EXPECT_TRUE(env.Messages().contains(Lang(940)));
}
