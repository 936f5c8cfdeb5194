// The PDT network pages: the default code, the code rebuilt as the IDs, LA and network type change, the
// control-channel type, and the regional layout with its own code; a page left untouched keeps every byte.
#include "pages/pdt/PdtNetFrm.h"
#include "pages/pdt/PdtNetQirvanFrm.h"

#include "PdtPageEnv.h"
#include "codeplug/areas/PdtNetworkRecords.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using F = CPdtNetFrm;
using Q = CPdtNetQirvanFrm;

// The standard and the regional layout have separate records. Both helpers give a reference into
// the image, for seeding before a page opens and for checking after it closes.
PDT_NETWORK_INFO& Net(PdtTrunkEnv& env) {
    return env.At<PDT_NETWORK_INFO>(PDT_NETWORK_SETTINGS);
}
PDT_NETWORK_REGIONAL_INFO& Regional(PdtTrunkEnv& env) {
    return env.At<PDT_NETWORK_REGIONAL_INFO>(PDT_NETWORK_REGIONAL_SETTINGS);
}

const uint8_t kDefaultCode[7] = {0x11, 0x01, 0x01, 0x11, 0x10, 0x11, 0x11};

TEST(PdtNetworkPage, ShowsTheDefaultRecordAndItsCode) {
    PdtTrunkEnv env;
    auto* page = env.OpenPage<F>();
    EXPECT_EQ(W<QComboBox>(page, F::kNetworkType)->currentIndex(), 3);
    EXPECT_EQ(Text(page, F::kNetworkId), "2");
    EXPECT_EQ(Text(page, F::kAreaBits), "5");
    EXPECT_EQ(Text(page, F::kRegionalId), "16");
    EXPECT_EQ(Text(page, F::kLocalId), "16");
    // The 14 digits are binary fields: type 3 as 11, then each ID less one. Network ID 2 gives 01,
    // and with LA 5 the regional and local ID 16 each give 01111.
    EXPECT_EQ(Text(page, F::kSystemCode), "11010111101111");
    TypeInto(page, F::kLocalId, "16"); // the same value again
    EXPECT_EQ(Text(page, F::kSystemCode), "11010111101111");
    env.CloseAll();
    EXPECT_EQ(std::memcmp(Net(env).systemCode, kDefaultCode, 7), 0);
}

TEST(PdtNetworkPage, CodeFollowsTheIdsAndIsStoredTwoDigitsPerByte) {
    PdtTrunkEnv env;
    auto* page = env.OpenPage<F>();
    TypeInto(page, F::kLocalId, "1");
    // Local ID 1 is written as 0, so the last five digits become 00000. Network ID 4 then turns
    // its two digits from 01 into 11.
    EXPECT_EQ(Text(page, F::kSystemCode), "11010111100000");
    TypeInto(page, F::kNetworkId, "4");
    EXPECT_EQ(Text(page, F::kSystemCode), "11110111100000");
    env.CloseAll();
    const uint8_t code[7] = {0x11, 0x11, 0x01, 0x11, 0x10, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(Net(env).systemCode, code, 7), 0);
    EXPECT_EQ(Net(env).localId, 1);
    EXPECT_EQ(Net(env).networkId, 4);
}

TEST(PdtNetworkPage, LaAndNetworkTypeSetTheRangesAndStartValues) {
    PdtTrunkEnv env;
    auto* page = env.OpenPage<F>();
    // A new LA puts the regional ID back to 1. All ten digits now belong to it, so its limit is
    // 1024, written as ten ones.
    TypeInto(page, F::kAreaBits, "10"); // LA = d: only the regional ID enters the code
    EXPECT_EQ(Text(page, F::kRegionalId), "1");
    TypeInto(page, F::kRegionalId, "2000");
    EXPECT_EQ(Text(page, F::kRegionalId), "1024");
    EXPECT_EQ(Text(page, F::kSystemCode), "11011111111111");
    Choose(page, F::kNetworkType, 0);
    EXPECT_EQ(Text(page, F::kNetworkId), "2");
    EXPECT_EQ(Text(page, F::kAreaBits), "3");
    EXPECT_EQ(Text(page, F::kRegionalId), "8");
    EXPECT_EQ(Text(page, F::kLocalId), "1");
    // Network type 0 divides the digits differently: 00 for the type, nine for network ID 2
    // (000000001) and three for regional ID 8 (111).
    EXPECT_EQ(Text(page, F::kSystemCode), "00000000001111");
    TypeInto(page, F::kAreaBits, "0"); // LA 0: regional 1..1, local 1..8
    TypeInto(page, F::kLocalId, "9");
    EXPECT_EQ(Text(page, F::kLocalId), "8");
    // With LA 0 the last three digits pass to the local ID. Its limit, 8, also gives 111, so the
    // code reads the same as before.
    EXPECT_EQ(Text(page, F::kSystemCode), "00000000001111");
    env.CloseAll();
    EXPECT_EQ(Net(env).networkType, 0);
    EXPECT_EQ(Net(env).areaBits, 0);
}

TEST(PdtNetworkPage, ControlChannelTypeShowsBForAnyOtherValueAndStoresTwo) {
    PdtTrunkEnv env;
    Net(env).controlType = 7;
    auto* page = env.OpenPage<F>();
    EXPECT_EQ(W<QComboBox>(page, F::kControlType)->currentText(), "B");
    // The list already stands on B for the unknown 7. Going through the first item makes the
    // choice of B a real change, which replaces the 7 with 2.
    Choose(page, F::kControlType, 0);
    Choose(page, F::kControlType, 1);
    env.CloseAll();
    EXPECT_EQ(Net(env).controlType, 2);
}

TEST(PdtNetworkPage, RegionalLayoutComposesItsOwnCode) {
    PdtTrunkEnv env;
    std::memcpy(Regional(env).systemCode, kDefaultCode, 7);
    Regional(env).networkType = 3;
    Regional(env).province = 1;
    Regional(env).city = 1;
    Regional(env).county = 14;
    Regional(env).baseStation = 15;
    auto* page = env.OpenPage<Q>();
    // Here the values enter the code as they are, not less one: type 11, province 01, city 01,
    // county 14 as 1110 and base station 15 as 1111. County 9 below becomes 1001.
    EXPECT_EQ(Text(page, Q::kSystemCode), "11010111101111");
    TypeInto(page, Q::kCounty, "9");
    EXPECT_EQ(Text(page, Q::kSystemCode), "11010110011111");
    TypeInto(page, Q::kBaseStation, "20");
    // 20 is brought down to 15, the most that four binary digits hold.
    EXPECT_EQ(Text(page, Q::kBaseStation), "15");
    env.CloseAll();
    const uint8_t code[7] = {0x11, 0x01, 0x01, 0x10, 0x01, 0x11, 0x11};
    EXPECT_EQ(std::memcmp(Regional(env).systemCode, code, 7), 0);
    EXPECT_EQ(Regional(env).county, 9);
    EXPECT_EQ(std::memcmp(Net(env).systemCode, kDefaultCode, 7), 0) << "the standard record is not touched";
}

} // namespace
