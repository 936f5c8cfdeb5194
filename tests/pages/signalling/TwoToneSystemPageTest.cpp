// The two-tone system page as a user meets it: defaults of a system switched on, the stored time scales, and
// contacts handed to the lowest system in use when their system is switched off.
#include "SignallingPageTest.h"

#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/2TContactFrm.h"
#include "pages/signalling/2TSystemFrm.h"

#include <QCheckBox>

namespace {

using S = C2TSystemFrm;

void ClickTab(S* page, int k) {
    auto* tabs = Ui::ById<CSubTabCtrl>(page, S::kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
QString Text(S* page, int id) {
    return Ui::ById<QLineEdit>(page, id)->text();
}
void TypeInto(S* page, int id, const QString& text) {
    auto* edit = Ui::ById<QLineEdit>(page, id);
    Ui::Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Ui::FocusOut(edit);
}

} // namespace

TEST(TwoToneSystemPage, ASystemSwitchedOnShowsAndStoresTheDefaults) {
    TwoToneEnv env;
    S* page = env.Open<S>();
    EXPECT_EQ(Ui::ById<CSubTabCtrl>(page, S::kTabs)->tabText(1), "Sys 2");
    ClickTab(page, 1);
    ASSERT_FALSE(Ui::ById<QCheckBox>(page, S::kEnable)->isChecked());
    QTest::mouseClick(Ui::ById<QCheckBox>(page, S::kEnable), Qt::LeftButton);

    EXPECT_EQ(Text(page, S::kAlias), "System 2");
    const std::pair<int, const char*> shown[] = {{S::kPreCarrier, "500"},  {S::kFirstTone, "1000"},
                                                 {S::kSecondTone, "3000"}, {S::kLongTone, "5.0"},
                                                 {S::kInterval, "1000"},   {S::kResetTime, "10"}};
    for (const auto& [id, text] : shown) {
        EXPECT_EQ(Text(page, id), text) << id;
    }
    EXPECT_EQ(Ui::ById<QComboBox>(page, S::kAutoReset)->currentIndex(), 1);
    EXPECT_FALSE(Ui::ById<QCheckBox>(page, S::kSideTone)->isChecked());
    EXPECT_FALSE(Ui::ById<QCheckBox>(page, S::kMaxDecodeTime)->isChecked());

    ClickTab(page, 0);
    const TWO_TONE_SYSTEM_INFO& s = env.System(2);
    const uint8_t expected[] = {5, 10, 30, 50, 10, 10, 1, 0, 1, 0, 2, 0};
    EXPECT_EQ(std::vector<uint8_t>(&s.preCarrierTime, &s.inUse + 1),
              std::vector<uint8_t>(std::begin(expected), std::end(expected)));
}

TEST(TwoToneSystemPage, TimesAreStoredInTheirScales) {
    TwoToneEnv env;
    env.System(1).shortBeep = 0; // no control shows it: it keeps its value
    S* page = env.Open<S>();
    TypeInto(page, S::kLongTone, "7.3");
    TypeInto(page, S::kPreCarrier, "1240"); // snapped to the step of 100
    TypeInto(page, S::kResetTime, "300");   // clamped to 255
    ClickTab(page, 1);
    EXPECT_EQ(env.System(1).longToneDuration, 73);
    EXPECT_EQ(env.System(1).preCarrierTime, 12);
    EXPECT_EQ(env.System(1).resetTime, 255);
    EXPECT_EQ(env.System(1).shortBeep, 0);
    ClickTab(page, 0);
    EXPECT_EQ(Text(page, S::kLongTone), "7.3");
    EXPECT_EQ(Text(page, S::kPreCarrier), "1200");
}

TEST(TwoToneSystemPage, SwitchingASystemOffHandsItsContactsToTheLowestSystemInUse) {
    TwoToneEnv env;
    env.UseSystem(3, "Third");
    env.UseContacts({1, 5, 9}, 3);
    env.Contact(1).system = 1;
    env.Keys().oneTouchMode[0] = 4; // a call key on contact 5 stays where it is
    env.Keys().oneTouchTarget[0] = 5;
    auto* contacts = env.Open<C2TContactFrm>();
    EXPECT_EQ(contacts->Grid()->GetTextMatrix(2, C2TContactFrm::kSystem), "Third");

    S* page = env.Open<S>();
    ClickTab(page, 2);
    QTest::mouseClick(Ui::ById<QCheckBox>(page, S::kEnable), Qt::LeftButton);

    EXPECT_EQ(env.System(3).inUse, 0xFF);
    EXPECT_EQ(env.Contact(5).system, 1);
    EXPECT_EQ(env.Contact(9).system, 1);
    EXPECT_EQ(env.Keys().oneTouchTarget[0], 5);
    // The open contact page was reloaded: its system column shows system 1's alias.
    const QString first = recordnames::SlotText(env.System(1).name, sizeof env.System(1).name);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(contacts->Grid()->GetTextMatrix(row, C2TContactFrm::kSystem), first) << row;
    }

    // Switching it on again takes no contact back.
    QTest::mouseClick(Ui::ById<QCheckBox>(page, S::kEnable), Qt::LeftButton);
    EXPECT_EQ(env.Contact(5).system, 1);
}
