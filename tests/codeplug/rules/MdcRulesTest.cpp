// The MDC1200 system rule on image bytes: calls, short messages and status messages never name a system that
// was switched off.
#include "codeplug/rules/MdcRules.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Mdc.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tablerules;

namespace {

class MdcRulesTest : public ::testing::Test {
protected:
    MdcRulesTest() {
        for (const ImageArea& a :
             {MDC_SYSTEM_TABLE, MDC_CALL_TABLE, MDC_SHORT_MESSAGE_TABLE, MDC_STATUS_TABLE}) {
            image->FillArea(a, 0xFF);
        }
    }
    MDC_SYSTEM_INFO& System(int n) {
        return *image->At<MDC_SYSTEM_INFO>(MDC_SYSTEM_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    MDC_CALL_INFO& Call(int n) {
        return *image->At<MDC_CALL_INFO>(MDC_CALL_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    MDC_SHORT_MESSAGE_INFO& Short(int n) {
        return *image->At<MDC_SHORT_MESSAGE_INFO>(MDC_SHORT_MESSAGE_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    MDC_STATUS_INFO& Status(int n) {
        return *image->At<MDC_STATUS_INFO>(MDC_STATUS_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    void UseSystem(int n) {
        System(n).inUse = 0;
        System(n).systemNumber = static_cast<uint8_t>(n);
    }
    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();
};

} // namespace

TEST_F(MdcRulesTest, ASystemSwitchedOffHandsEveryRecordNamingItToTheLowestSystemInUse) {
    UseSystem(3);
    UseSystem(6);
    Call(1).mdcSystem = 2;
    Call(512).mdcSystem = 2; // free records are moved too
    Call(7).mdcSystem = 6;
    Short(64).mdcSystem = 2;
    Status(1).mdcSystem = 2;
    Status(2).mdcSystem = 3;
    const CAreaSet changed = MdcSystemChanged(*image, 2);
    EXPECT_EQ(Call(1).mdcSystem, 3);
    EXPECT_EQ(Call(512).mdcSystem, 3);
    EXPECT_EQ(Call(7).mdcSystem, 6);
    EXPECT_EQ(Short(64).mdcSystem, 3);
    EXPECT_EQ(Status(1).mdcSystem, 3);
    EXPECT_EQ(Status(2).mdcSystem, 3);
    EXPECT_EQ(changed.Size(), 3u);
    EXPECT_TRUE(changed.Contains(MDC_CALL_TABLE));
    EXPECT_TRUE(changed.Contains(MDC_SHORT_MESSAGE_TABLE));
    EXPECT_TRUE(changed.Contains(MDC_STATUS_TABLE));
}

TEST_F(MdcRulesTest, OnlyTheTablesThatChangedAreReportedAndNothingMovesWithoutASystemInUse) {
    UseSystem(1);
    UseSystem(4);
    Short(5).mdcSystem = 4;
    const CAreaSet changed = MdcSystemChanged(*image, 4); // 4 was switched on: 1 is still the lowest
    EXPECT_EQ(Short(5).mdcSystem, 1);
    EXPECT_EQ(changed.Size(), 1u);
    EXPECT_TRUE(changed.Contains(MDC_SHORT_MESSAGE_TABLE));

    EXPECT_TRUE(MdcSystemChanged(*image, 1).Empty()); // 1 names itself: nothing to move
    EXPECT_EQ(LowestMdcSystem(*image), 1);

    System(1).inUse = 0xFF;
    System(4).inUse = 0xFF;
    Call(2).mdcSystem = 4;
    EXPECT_EQ(LowestMdcSystem(*image), 0);
    EXPECT_TRUE(MdcSystemChanged(*image, 4).Empty());
    EXPECT_EQ(Call(2).mdcSystem, 4);
    EXPECT_TRUE(MdcSystemChanged(*image, 9).Empty());
}
