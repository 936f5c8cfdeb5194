// The DTMF rules on image bytes: no call names a system that was switched off, no key names a call that was
// switched off, and a system or call switched on keeps what names it.
#include "codeplug/rules/DtmfRules.h"
#include "ReferenceCheckedTest.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/rules/TwoToneRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace tablerules;

namespace {

class DtmfRulesTest : public ReferenceCheckedTest {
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
    // Call n in use, with system 1 (in use) and no transmit channel.
    void UseCall(int n) {
        UseSystem(1);
        Call(n).inUse = 0;
        Call(n).number = static_cast<uint16_t>(n);
        Call(n).dtmfSystem = 1;
        Call(n).transmitChannel = 0;
    }
    KEY_SETTINGS_INFO& Keys() { return KeySettings(*image); }
};

} // namespace

TEST_F(DtmfRulesTest, CallsNamingARemovedSystemMoveToTheLowestSystemInUseKeepingEveryOtherByte) {
    UseSystem(2);
    UseSystem(5);
    Call(1).dtmfSystem = 3; // system 3 was just switched off
    Call(512).dtmfSystem = 3;
    Call(9).dtmfSystem = 5;
    Call(1).inUse = 0;
    Call(1).transmitChannel = 0;
    DTMF_CALL_INFO before{};
    std::memcpy(&before, &Call(1), sizeof before);
    const CAreaSet changed = DtmfSystemRemoved(*image, 3);
    EXPECT_EQ(Call(1).dtmfSystem, 2);
    EXPECT_EQ(Call(512).dtmfSystem, 2);
    EXPECT_EQ(Call(9).dtmfSystem, 5);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&before) + 1,
                          reinterpret_cast<const uint8_t*>(&Call(1)) + 1, sizeof before - 1),
              0);
    EXPECT_EQ(changed.Size(), 1u);
    EXPECT_TRUE(changed.Contains(DTMF_CALL_TABLE));

    // A system in use (one just switched on) keeps the calls that name it.
    EXPECT_TRUE(DtmfSystemRemoved(*image, 5).Empty());
    EXPECT_EQ(Call(9).dtmfSystem, 5);
}

TEST_F(DtmfRulesTest, NothingMovesWhenNoSystemIsInUseOrTheNumberIsNoSystem) {
    Call(4).dtmfSystem = 1;
    EXPECT_TRUE(DtmfSystemRemoved(*image, 1).Empty());
    EXPECT_EQ(Call(4).dtmfSystem, 1);
    UseSystem(1);
    EXPECT_TRUE(DtmfSystemRemoved(*image, 0).Empty());
    EXPECT_TRUE(DtmfSystemRemoved(*image, 9).Empty());
    EXPECT_EQ(LowestDtmfSystem(*image), 1);
}

TEST_F(DtmfRulesTest, KeysOfARemovedCallMoveToTheFirstOtherCallInUseOrAreCleared) {
    UseCall(3);
    UseCall(40);
    KEY_SETTINGS_INFO& keys = Keys();
    keys.oneTouchMode[0] = 5; // two call keys and one one-touch operation name call 12
    keys.oneTouchTarget[0] = 12;
    keys.oneTouchMode[4] = 5;
    keys.oneTouchTarget[4] = 12;
    keys.shortCutMode[8] = 5;
    keys.shortCutTarget[8] = 12;
    keys.shortCutMode[1] = 4; // a two-tone key naming contact 12 is not a DTMF key
    keys.shortCutTarget[1] = 12;
    InitTwoToneContact(*image, 12);
    keys.oneTouchMode[2] = 5; // naming another call
    keys.oneTouchTarget[2] = 40;

    const CAreaSet changed = DtmfCallRemoved(*image, 12);
    EXPECT_EQ(changed.Size(), 1u);
    EXPECT_TRUE(changed.Contains(KEY_SETTINGS));
    EXPECT_EQ(keys.oneTouchTarget[0], 3);
    EXPECT_EQ(keys.oneTouchTarget[4], 3);
    EXPECT_EQ(keys.shortCutTarget[8], 3);
    EXPECT_EQ(keys.shortCutTarget[1], 12);
    EXPECT_EQ(keys.oneTouchTarget[2], 40);

    // Call 3 goes away too while call 40 is the last one: call 40 takes its keys.
    Call(3).inUse = 0xFF;
    DtmfCallRemoved(*image, 3);
    EXPECT_EQ(keys.oneTouchTarget[0], 40);
    EXPECT_EQ(keys.shortCutTarget[8], 40);

    // With no other call in use the keys are cleared.
    std::memset(&Call(40), 0xFF, sizeof(DTMF_CALL_INFO));
    DtmfCallRemoved(*image, 40);
    for (int k : {0, 2, 4}) {
        EXPECT_EQ(keys.oneTouchMode[k], 0);
        EXPECT_EQ(keys.oneTouchType[k], 0xFF);
        EXPECT_EQ(keys.oneTouchMessage[k], 0); // no message, as the key pages store it
        EXPECT_EQ(keys.oneTouchTarget[k], 0xFFFF);
    }
    EXPECT_EQ(keys.shortCutMode[8], 0);
    EXPECT_EQ(keys.shortCutType[8], 0xFF);
    EXPECT_EQ(keys.shortCutMessage[8], 0); // no message, as the key pages store it
    EXPECT_EQ(keys.shortCutTarget[8], 0xFFFF);
    EXPECT_EQ(keys.shortCutMode[1], 4);
}

TEST_F(DtmfRulesTest, ACallInUseKeepsItsKeys) {
    UseCall(12);
    UseCall(13);
    Keys().oneTouchMode[0] = 5;
    Keys().oneTouchTarget[0] = 12;
    EXPECT_TRUE(DtmfCallRemoved(*image, 12).Empty());
    EXPECT_EQ(Keys().oneTouchTarget[0], 12);
    EXPECT_TRUE(DtmfCallRemoved(*image, 0).Empty());
    EXPECT_TRUE(DtmfCallRemoved(*image, 513).Empty());
}

TEST_F(DtmfRulesTest, AReusedSystemOrCallNumberIsNotNamedByTelegramsOrDecodeEntriesOfTheOldOne) {
    UseSystem(2);
    auto& telegram = *image->At<FIVE_TONE_ENCODE_TEL_INFO>(FIVE_TONE_ENCODE_TEL_SETTINGS.Record(4));
    telegram.inUse = 0;
    telegram.telephoneSystem = 3; // system 3 was just switched off
    EXPECT_TRUE(DtmfSystemRemoved(*image, 3).Contains(FIVE_TONE_ENCODE_TEL_SETTINGS));
    EXPECT_EQ(telegram.telephoneSystem, 2);

    UseCall(1);
    auto& decode = *image->At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.Record(6));
    decode.inUse = 0;
    decode.autoAnswer = 8; // call 8 was just switched off
    auto& other = *image->At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.Record(7));
    other.inUse = 0;
    other.autoAnswer = 1;
    EXPECT_TRUE(DtmfCallRemoved(*image, 8).Contains(DTMF_DECODE_TABLE));
    EXPECT_EQ(decode.autoAnswer, 0); // none, as the decode page stores a call that is gone
    EXPECT_EQ(other.autoAnswer, 1);
}
