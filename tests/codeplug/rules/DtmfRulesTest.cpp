// The DTMF system rule on image bytes: no call names a system that was switched off, and calls naming a
// system as it is switched on go to the lowest system in use.
#include "codeplug/rules/DtmfRules.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Dtmf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace tablerules;

namespace {

class DtmfRulesTest : public ::testing::Test {
protected:
    DtmfRulesTest() {
        image->FillArea(DTMF_SYSTEM_TABLE, 0xFF);
        image->FillArea(DTMF_CALL_TABLE, 0xFF);
    }
    DTMF_SYSTEM_INFO& System(int n) {
        return *image->At<DTMF_SYSTEM_INFO>(DTMF_SYSTEM_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    DTMF_CALL_INFO& Call(int n) {
        return *image->At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    void UseSystem(int n) {
        System(n).inUse = 0;
        System(n).systemNumber = static_cast<uint8_t>(n);
    }
    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();
};

} // namespace

TEST_F(DtmfRulesTest, CallsNamingTheSystemMoveToTheLowestSystemInUseKeepingEveryOtherByte) {
    UseSystem(2);
    UseSystem(5);
    Call(1).dtmfSystem = 3; // system 3 was just switched off
    Call(512).dtmfSystem = 3;
    Call(9).dtmfSystem = 5;
    Call(1).inUse = 0;
    DTMF_CALL_INFO before{};
    std::memcpy(&before, &Call(1), sizeof before);
    const CAreaSet changed = DtmfSystemChanged(*image, 3);
    EXPECT_EQ(Call(1).dtmfSystem, 2);
    EXPECT_EQ(Call(512).dtmfSystem, 2);
    EXPECT_EQ(Call(9).dtmfSystem, 5);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&before) + 1,
                          reinterpret_cast<const uint8_t*>(&Call(1)) + 1, sizeof before - 1),
              0);
    EXPECT_EQ(changed.Size(), 1u);
    EXPECT_TRUE(changed.Contains(DTMF_CALL_TABLE));

    // System 5 switched on again: calls naming it go to system 2, the lowest in use.
    EXPECT_TRUE(DtmfSystemChanged(*image, 5).Contains(DTMF_CALL_TABLE));
    EXPECT_EQ(Call(9).dtmfSystem, 2);
}

TEST_F(DtmfRulesTest, NothingMovesWhenTheSystemIsTheLowestOrNoneIsInUse) {
    Call(4).dtmfSystem = 1;
    EXPECT_TRUE(DtmfSystemChanged(*image, 1).Empty());
    EXPECT_EQ(Call(4).dtmfSystem, 1);
    UseSystem(1);
    EXPECT_TRUE(DtmfSystemChanged(*image, 1).Empty());
    EXPECT_EQ(Call(4).dtmfSystem, 1);
    EXPECT_TRUE(DtmfSystemChanged(*image, 0).Empty());
    EXPECT_TRUE(DtmfSystemChanged(*image, 9).Empty());
    EXPECT_EQ(LowestDtmfSystem(*image), 1);
}
