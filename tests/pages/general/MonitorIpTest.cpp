/*
 * Checks the monitor channel page, the IP configuration page and the address edit the latter
 * relies on. The page tests put recognisable values into bytes the user does not edit, make a
 * choice or type addresses, and compare the image after closing. An opening without edits must
 * leave the modified flag at 0.
 */
#include "GenPageTest.h"

#include "codeplug/areas/GeneralSettings.h"
#include "common/controls/IpAddressEdit.h"
#include "pages/general/IPConfigFrm.h"
#include "pages/general/MonitorChannelFrm.h"

namespace {
const size_t kMonitor = MONITOR_CHANNEL_SETTINGS.offset;
const size_t kIp = IP_CONFIG_SETTINGS.offset;
} // namespace

TEST(MonitorChannelPage, ChoiceLandsInTheSecondByteAndTheFirstIsKept) {
    for (const char* model : {"XR410", "XM530", "NB305D"}) {
        SCOPED_TRACE(model);
        GenPageEnv env(model);
        env.Byte(kMonitor) = 0x5A;
        auto* page = env.Open<CMonitorChannelFrm>();
        auto* combo = W<QComboBox>(page, CMonitorChannelFrm::kSpeaker);
        ASSERT_EQ(combo->count(), 2);
        // The entry texts come from one language string that separates them with a bar; part 1
        // belongs to the value stored as 1.
        EXPECT_EQ(combo->itemText(1), CUfApp::GetLangText(1107).split(QLatin1Char('|'))[1]);
        Choose(page, CMonitorChannelFrm::kSpeaker, 1);
        env.CloseAll();
        EXPECT_EQ(env.Byte(kMonitor + 1), 1);
        EXPECT_EQ(env.Byte(kMonitor), 0x5A);
        EXPECT_EQ(g_bDataModified, 1);
    }
}

TEST(MonitorChannelPage, AStoredValueTheListDoesNotOfferKeepsItsByte) {
    GenPageEnv env;
    env.Byte(kMonitor + 1) = 9;
    auto* page = env.Open<CMonitorChannelFrm>();
    EXPECT_EQ(W<QComboBox>(page, CMonitorChannelFrm::kSpeaker)->currentIndex(), -1);
    env.CloseAll();
    EXPECT_EQ(env.Byte(kMonitor + 1), 9);
    EXPECT_EQ(g_bDataModified, 0);
}

// The first octet is the highest byte of the number, so 0xC0A8010A reads 192.168.1.10. In "10..7"
// the second field is empty and the fourth is absent, and both count as 0, which gives 0x0A000700.
TEST(IpAddressEdit, OctetsFirstFirstAndEmptyFieldsReadAsZero) {
    CIpAddressEdit edit;
    edit.SetAddress(0xC0A8010A);
    EXPECT_EQ(edit.text(), "192.168.1.10");
    EXPECT_EQ(edit.GetOctets(), (CIpAddressEdit::Octets{0xC0, 0xA8, 0x01, 0x0A}));
    edit.setText("10..7");
    EXPECT_EQ(edit.Address(), 0x0A000700u);
    // Typing stops at what an address can hold.
    edit.clear();
    // The second 0 is refused because 300 exceeds 255, and the fourth point because an address has
    // only three. The final 4 then joins the 3 before it, giving 30.1.2.34.
    QTest::keyClicks(&edit, "300.1.2.3.4");
    EXPECT_EQ(edit.text(), "30.1.2.34");
    EXPECT_EQ(edit.Address(), 0x1E010222u);
}

TEST(IPConfigPage, TypedAddressesLandOctetByOctetAndTheRestIsKept) {
    GenPageEnv env;
    // Each byte behind the three addresses gets its own index as value, so a write that runs too
    // far or shifts the data shows up.
    for (size_t i = 12; i < IP_CONFIG_SETTINGS.size; ++i) {
        env.Byte(kIp + i) = static_cast<uint8_t>(i);
    }
    auto* page = env.Open<CIPConfigFrm>();
    EXPECT_FALSE(Shown(page, CIPConfigFrm::kHelp));
    TypeInto(page, CIPConfigFrm::kAddress, "192.168.1.10");
    TypeInto(page, CIPConfigFrm::kMask, "255.255.255.0");
    TypeInto(page, CIPConfigFrm::kGateway, "10.0.0.254");
    env.CloseAll();
    const uint8_t expected[12] = {0xC0, 0xA8, 0x01, 0x0A, 0xFF, 0xFF, 0xFF, 0x00, 0x0A, 0x00, 0x00, 0xFE};
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(env.Byte(kIp + i), expected[i]) << i;
    }
    for (size_t i = 12; i < IP_CONFIG_SETTINGS.size; ++i) {
        EXPECT_EQ(env.Byte(kIp + i), static_cast<uint8_t>(i)) << i;
    }
    EXPECT_EQ(g_bDataModified, 1);
}

TEST(IPConfigPage, AllOnesShowAndStoreBackUnchanged) {
    GenPageEnv env;
    for (size_t i = 0; i < 12; ++i) {
        env.Byte(kIp + i) = 0xFF;
    }
    auto* page = env.Open<CIPConfigFrm>();
    for (int id : {CIPConfigFrm::kAddress, CIPConfigFrm::kMask, CIPConfigFrm::kGateway}) {
        EXPECT_EQ(Text(page, id), "255.255.255.255");
    }
    env.CloseAll();
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(env.Byte(kIp + i), 0xFF);
    }
    EXPECT_EQ(g_bDataModified, 0);
}
