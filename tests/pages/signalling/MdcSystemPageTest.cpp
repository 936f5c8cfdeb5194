// The MDC1200 system page as a user meets it: a system switched on stores every default (the hidden fields
// too), the identities are hexadecimal and corrected when their edit is left, the times keep their scales,
// and calls and messages of a system switched off move to the lowest system still in use.
#include "MdcPageTest.h"

#include "pages/signalling/MdcStatusFrm.h"
#include "pages/signalling/MdcSystemFrm.h"

namespace {

using P = CMdcSystemFrm;

std::vector<uint8_t> Bytes(const MDC_SYSTEM_INFO& s) {
    const auto* b = reinterpret_cast<const uint8_t*>(&s);
    return {b, b + sizeof s};
}
QString Text(P* page, int id) {
    return Ui::ById<QLineEdit>(page, id)->text();
}

} // namespace

TEST(MdcSystemPage, ASystemSwitchedOnStoresEveryDefault) {
    MdcEnv env;
    P* page = env.Open<P>();
    EXPECT_EQ(Ui::ById<CSubTabCtrl>(page, P::kSystemTabs)->tabText(2), "MDC 3");
    ClickTab(page, P::kSystemTabs, 2);
    ASSERT_FALSE(Ui::ById<QCheckBox>(page, P::kEnable)->isChecked());
    EXPECT_FALSE(Ui::ById<QLineEdit>(page, P::kPrimaryId)->isEnabled());
    ClickBox(page, P::kEnable);
    EXPECT_EQ(Text(page, P::kPrimaryId), "0001");
    EXPECT_EQ(Text(page, P::kGroupId), "001");
    EXPECT_EQ(Text(page, P::kPreCarrier), "500");
    EXPECT_EQ(Text(page, P::kRetryWait), "0.0");
    EXPECT_EQ(Text(page, P::kMonitorTime), "10");
    ClickTab(page, P::kSystemTabs, 0);

    const uint8_t expected[] = {0x01, 0x00, 0x01, 0x00,           // IDs
                                0,    0,    1,    1,    1,  0, 0, // PTT ID type .. emergency alarm decode
                                0,    0,    0,    0,    0,  0, 0,
                                0,    0,    0,    0,           // call alert tone .. repeater access type
                                20,   5,    20,   20,   20, 0, // timings, retry wait
                                0,    0,    0,    0,    1,  1, // remote monitor .. monitor times
                                8,    20,   0,    10,          // DOS times, access wait, auto reset time
                                3,    0};                      // number, in use
    EXPECT_EQ(Bytes(env.System(3)), std::vector<uint8_t>(std::begin(expected), std::end(expected)));
}

TEST(MdcSystemPage, IdentitiesArePaddedAndClampedWhenTheirEditIsLeft) {
    MdcEnv env;
    env.System(1).groupId = 0x0ABC;
    P* page = env.Open<P>();
    EXPECT_EQ(Text(page, P::kGroupId), "ABC");

    Retype(page, P::kPrimaryId, "12");
    EXPECT_EQ(Text(page, P::kPrimaryId), "0012");
    Retype(page, P::kPrimaryId, "");
    EXPECT_EQ(Text(page, P::kPrimaryId), "0001");
    Retype(page, P::kPrimaryId, "1f2a"); // no F in a primary ID; lower case is raised
    EXPECT_EQ(Text(page, P::kPrimaryId), "012A");
    Retype(page, P::kGroupId, "");
    EXPECT_EQ(Text(page, P::kGroupId), "001");
    Retype(page, P::kGroupId, "e0");
    ClickTab(page, P::kSystemTabs, 1);
    EXPECT_EQ(env.System(1).primaryId, 0x012A);
    EXPECT_EQ(env.System(1).groupId, 0x0E0);

    ClickTab(page, P::kSystemTabs, 0);
    Retype(page, P::kPrimaryId, "12");
    ClickTab(page, P::kSystemTabs, 1);
    EXPECT_EQ(env.System(1).primaryId, 0x0012);
}

TEST(MdcSystemPage, TimesKeepTheirScales) {
    MdcEnv env;
    P* page = env.Open<P>();
    Retype(page, P::kRetryWait, "2.5");
    Retype(page, P::kPreCarrier, "1010"); // snapped to the step of 25
    Retype(page, P::kMonitorTime, "130"); // clamped to 120
    ClickTab(page, P::kSystemTabs, 1);
    EXPECT_EQ(env.System(1).fixedRetryWaitTime, 25);
    EXPECT_EQ(env.System(1).carrierPresetTime, 40);
    EXPECT_EQ(env.System(1).remoteMonitorTime, 12);
    ClickTab(page, P::kSystemTabs, 0);
    EXPECT_EQ(Text(page, P::kRetryWait), "2.5");
    EXPECT_EQ(Text(page, P::kPreCarrier), "1000");
}

TEST(MdcSystemPage, SwitchingASystemOffMovesItsCallsAndMessagesToTheLowestSystemInUse) {
    MdcEnv env;
    env.UseSystem(2);
    env.UseSystem(5);
    env.Call(1).mdcSystem = 5;
    env.Status(1).mdcSystem = 5;
    env.Short(1).mdcSystem = 2;
    env.System(1).inUse = 0xFF; // 2 is the lowest then
    auto* status = env.Open<CMdcStatusFrm>();
    P* page = env.Open<P>();
    ClickTab(page, P::kSystemTabs, 4);
    ClickBox(page, P::kEnable);
    EXPECT_EQ(env.System(5).inUse, 0xFF);
    EXPECT_EQ(env.Call(1).mdcSystem, 2);
    EXPECT_EQ(env.Status(1).mdcSystem, 2);
    EXPECT_EQ(env.Short(1).mdcSystem, 2);
    // The open status page lists the systems in use now.
    auto* systems = Ui::ById<QComboBox>(status, CMdcStatusFrm::kSystem);
    ASSERT_EQ(systems->count(), 1);
    EXPECT_EQ(systems->itemData(0).toInt(), 2);

    // Switching a system on takes nothing back, and takes no message from the system it names.
    env.Status(3).mdcSystem = 5; // as a loaded file may hold it
    ClickBox(page, P::kEnable);
    EXPECT_EQ(env.System(5).inUse, 0);
    EXPECT_EQ(env.Status(3).mdcSystem, 5);
    EXPECT_EQ(env.Call(1).mdcSystem, 2);
    ClickTab(page, P::kSystemTabs, 0);
    ClickBox(page, P::kEnable);
    EXPECT_EQ(env.Status(3).mdcSystem, 5);
    EXPECT_EQ(env.Short(1).mdcSystem, 2);
    EXPECT_EQ(systems->count(), 3);
}

TEST(MdcSystemPage, TheLastSystemInUseStaysOn) {
    MdcEnv env;
    P* page = env.Open<P>();
    ClickBox(page, P::kEnable);
    EXPECT_TRUE(Ui::ById<QCheckBox>(page, P::kEnable)->isChecked());
    EXPECT_EQ(env.System(1).inUse, 0);
    EXPECT_EQ(env.Messages(), QStringList{Lang(940_txt)});
}

TEST(MdcSystemPage, AReducedPortableHidesTheMessageOptionsAndEveryUneditedFieldKeepsItsBytes) {
    MdcEnv env;
    CodeplugModelScope::Set(QStringLiteral("VLP2160"), 4, 4);
    env.System(1).messageDecode = 1;
    env.System(1).statusNoAnswerAutoReset = 1;
    env.System(1).displayDecodedId = 0;
    env.System(1).callAlertTone = 1;      // not offered: no entry shown, kept
    env.System(1).primaryId = 0xF00F;     // out of range, but shown as stored: kept
    env.System(1).repeaterAccessType = 7; // hidden, and no item of its list: kept
    const MDC_SYSTEM_INFO before = env.System(1);
    P* page = env.Open<P>();
    for (int id : {P::kMessageGroup, P::kDisplayId, P::kMessageDecode, P::kDosGroup, P::kCtcssTransmit}) {
        EXPECT_FALSE(Ui::ById<QWidget>(page, id)->isVisibleTo(page)) << id;
    }
    EXPECT_EQ(Ui::ById<QComboBox>(page, P::kCallAlertTone)->currentIndex(), -1);
    ClickTab(page, P::kSystemTabs, 1);
    EXPECT_EQ(Bytes(env.System(1)), Bytes(before));
}
