// The five-tone system rule on image bytes: a system switched off leaves no decode definition or five-tone
// sequence naming it; telephone-digit sequences keep their system.
#include "codeplug/rules/FiveToneRules.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tablerules;

namespace {

class FiveToneRulesTest : public ::testing::Test {
protected:
    FiveToneRulesTest() {
        for (const ImageArea& a :
             {FIVE_TONE_SYSTEM_TABLE, FIVE_TONE_DECODE_TABLE, FIVE_TONE_ENCODE_SEQ_TABLE}) {
            image->FillArea(a, 0xFF);
        }
    }
    FIVE_TONE_SYSTEM_INFO& System(int n) {
        return *image->At<FIVE_TONE_SYSTEM_INFO>(FIVE_TONE_SYSTEM_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    FIVE_TONE_DECODE_INFO& Decode(int n) {
        return *image->At<FIVE_TONE_DECODE_INFO>(FIVE_TONE_DECODE_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    FIVE_TONE_ENCODE_SEQ_INFO& Sequence(int n) {
        return *image->At<FIVE_TONE_ENCODE_SEQ_INFO>(
            FIVE_TONE_ENCODE_SEQ_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    void UseSystem(int n) {
        System(n).inUse = 0;
        System(n).systemNumber = static_cast<uint8_t>(n);
    }
    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();
};

} // namespace

TEST_F(FiveToneRulesTest, ASystemSwitchedOffHandsItsReferencesToTheLowestSystemInUse) {
    UseSystem(2);
    UseSystem(5);
    // System 3 (index 2) was just switched off: its record is free.
    Decode(1).fiveToneSystem = 2;
    Decode(16).fiveToneSystem = 2;
    Decode(4).fiveToneSystem = 4;
    Sequence(1).fiveToneSystem = 2;
    Sequence(1).signallingType = 0;
    Sequence(128).fiveToneSystem = 2;
    Sequence(128).signallingType = 0;
    Sequence(7).fiveToneSystem = 2;
    Sequence(7).signallingType = 1; // telephone digits

    const CAreaSet changed = FiveToneSystemRemoved(*image, 3);
    EXPECT_TRUE(changed.Contains(FIVE_TONE_DECODE_TABLE));
    EXPECT_TRUE(changed.Contains(FIVE_TONE_ENCODE_SEQ_TABLE));
    EXPECT_EQ(Decode(1).fiveToneSystem, 1);
    EXPECT_EQ(Decode(16).fiveToneSystem, 1);
    EXPECT_EQ(Decode(4).fiveToneSystem, 4);
    EXPECT_EQ(Sequence(1).fiveToneSystem, 1);
    EXPECT_EQ(Sequence(128).fiveToneSystem, 1);
    EXPECT_EQ(Sequence(7).fiveToneSystem, 2);
    EXPECT_EQ(Decode(2).fiveToneSystem, 0xFF); // free records stay free
}

TEST_F(FiveToneRulesTest, NothingChangesWithoutASystemInUseOrAReference) {
    Decode(1).fiveToneSystem = 0;
    EXPECT_TRUE(FiveToneSystemRemoved(*image, 1).Empty());
    EXPECT_EQ(Decode(1).fiveToneSystem, 0);
    UseSystem(1);
    Decode(1).fiveToneSystem = 1;
    EXPECT_TRUE(FiveToneSystemRemoved(*image, 4).Empty());
    EXPECT_TRUE(FiveToneSystemRemoved(*image, 9).Empty());
    EXPECT_EQ(Decode(1).fiveToneSystem, 1);
}

TEST_F(FiveToneRulesTest, AnAutoAcknowledgeSwitchedOffIsClearedFromEveryDecodeDefinition) {
    Decode(1).autoAnswer = 3;
    Decode(1).callForwardAnswer = 3;
    Decode(2).autoAnswer = 4;
    Decode(16).callForwardAnswer = 3;
    const CAreaSet changed = FiveToneAutoAckRemoved(*image, 3);
    EXPECT_TRUE(changed.Overlaps(FIVE_TONE_DECODE_TABLE.offset, FIVE_TONE_DECODE_TABLE.size));
    EXPECT_EQ(Decode(1).autoAnswer, 0);
    EXPECT_EQ(Decode(1).callForwardAnswer, 0);
    EXPECT_EQ(Decode(2).autoAnswer, 4);
    EXPECT_EQ(Decode(16).callForwardAnswer, 0);

    // Nothing named the entry (or it is out of range): nothing changed, nothing reported.
    for (int entry : {3, 0, 17}) {
        EXPECT_TRUE(FiveToneAutoAckRemoved(*image, entry).Empty()) << entry;
    }
    EXPECT_EQ(Decode(2).autoAnswer, 4);
}
