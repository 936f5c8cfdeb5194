// The five-tone rules on image bytes: a system switched off leaves no decode definition or five-tone sequence
// naming it (telephone-digit sequences keep their system); an acknowledge entry, a sequence or a telegram
// that goes away leaves nothing naming it.
#include "codeplug/rules/FiveToneRules.h"
#include "ReferenceCheckedTest.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/areas/Personalities.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace tablerules;

namespace {

class FiveToneRulesTest : public ReferenceCheckedTest {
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

namespace {

// The image areas of the telegram and sequence rules: every table free, then the records a case needs.
class FiveToneTelegramRulesTest : public ReferenceCheckedTest {
protected:
    FiveToneTelegramRulesTest() {
        for (const ImageArea& a :
             {FIVE_TONE_ENCODE_SEQ_TABLE, FIVE_TONE_ENCODE_TEL_SETTINGS, PERSONALITY_TABLE,
              FIVE_TONE_EMERGENCY_TABLE, FIVE_TONE_CONTACT_TABLE, FIVE_TONE_AUTO_ACK_TABLE, KEY_SETTINGS}) {
            image->FillArea(a, 0xFF);
        }
    }
    template <class R>
    R& At(const ImageArea& table, int n) {
        return *image->At<R>(table.Record(static_cast<size_t>(n - 1)));
    }
    FIVE_TONE_ENCODE_TEL_INFO& Telegram(int n) {
        return At<FIVE_TONE_ENCODE_TEL_INFO>(FIVE_TONE_ENCODE_TEL_SETTINGS, n);
    }
    void UseSequence(int n) { At<FIVE_TONE_ENCODE_SEQ_INFO>(FIVE_TONE_ENCODE_SEQ_TABLE, n).inUse = 0; }
    void UseTelegram(int n) { Telegram(n).inUse = 0; }
    KEY_SETTINGS_INFO& Keys() { return KeySettings(*image); }
};

} // namespace

TEST_F(FiveToneTelegramRulesTest, ASequenceThatGoesAwayLeavesTheFirstSequenceOnTheLowestAndDropsTheOthers) {
    struct Case {
        std::array<uint8_t, 3> before;
        std::array<uint8_t, 3> after;
    };
    const Case cases[] = {
        {{3, 3, 0}, {1, 0, 0}}, // first and second sequence named it
        {{2, 0, 3}, {2, 0, 0}}, // only the third: the first stays
        {{3, 3, 3}, {1, 0, 0}},
        {{4, 5, 6}, {4, 5, 6}}, // not named: untouched
    };
    UseSequence(1);
    UseSequence(2);
    // Sequence 3 was just switched off: its record is free.
    for (const Case& c : cases) {
        Telegram(7).sequence[0] = c.before[0];
        Telegram(7).sequence[1] = c.before[1];
        Telegram(7).sequence[2] = c.before[2];
        const CAreaSet changed = FiveToneSequenceRemoved(*image, 3);
        EXPECT_EQ(Telegram(7).sequence[0], c.after[0]);
        EXPECT_EQ(Telegram(7).sequence[1], c.after[1]);
        EXPECT_EQ(Telegram(7).sequence[2], c.after[2]);
        EXPECT_EQ(changed.Contains(FIVE_TONE_ENCODE_TEL_SETTINGS), c.before != c.after);
    }

    // With no sequence in use the first sequence keeps its number; the others still drop it.
    image->FillArea(FIVE_TONE_ENCODE_SEQ_TABLE, 0xFF);
    Telegram(7).sequence[0] = 3;
    Telegram(7).sequence[1] = 3;
    FiveToneSequenceRemoved(*image, 3);
    EXPECT_EQ(Telegram(7).sequence[0], 3);
    EXPECT_EQ(Telegram(7).sequence[1], 0);
    EXPECT_TRUE(FiveToneSequenceRemoved(*image, 0).Empty());
    EXPECT_TRUE(FiveToneSequenceRemoved(*image, 129).Empty());
}

TEST_F(FiveToneTelegramRulesTest, ATelegramThatGoesAwayIsReplacedOrDroppedInEveryTableThatNamesIt) {
    AllowDanglingReference(QStringLiteral("KEY_SETTINGS, KEY_SETTINGS_INFO.oneTouchTarget[1] = 1:"),
                           "a key of another kind names a two-tone contact that is not there");
    AllowDanglingReference(
        QStringLiteral("FIVE_TONE_ENCODE_TEL_SETTINGS record 4, FIVE_TONE_ENCODE_TEL_INFO."),
        "a telegram switched on without sequences or a telephone system");
    UseTelegram(4); // telegram 1 was just switched off; 4 is the lowest in use
    auto& p = At<PERSONALITY_INFO>(PERSONALITY_TABLE, 2);
    p.onlineCodeTelegram = 1;
    p.offlineCodeTelegram = 1;
    for (uint8_t& call : p.callTelegram) {
        call = 1;
    }
    p.callTelegram[3] = 9;
    p.fiveToneDisconnectTelegram = 1;
    p.telephoneDisconnectTelegram = 1;
    At<EMERGENCY_SYSTEM_INFO>(FIVE_TONE_EMERGENCY_TABLE, 32).emergencyTelegram = 1;
    At<FIVE_TONE_CONTACT_INFO>(FIVE_TONE_CONTACT_TABLE, 512).telegram = 1;
    At<FIVE_TONE_AUTO_ACK_INFO>(FIVE_TONE_AUTO_ACK_TABLE, 16).answerTelegram = 1;
    KEY_SETTINGS_INFO& keys = Keys();
    keys.oneTouchMode[5] = 2;
    keys.oneTouchTarget[5] = 1;
    keys.oneTouchMode[0] = 4; // a two-tone contact 1: another kind
    keys.oneTouchTarget[0] = 1;
    keys.shortCutMode[8] = 2;
    keys.shortCutTarget[8] = 1;

    const CAreaSet changed = FiveToneTelegramRemoved(*image, 1);
    for (const ImageArea& a : {PERSONALITY_TABLE, FIVE_TONE_EMERGENCY_TABLE, FIVE_TONE_CONTACT_TABLE,
                               FIVE_TONE_AUTO_ACK_TABLE, KEY_SETTINGS}) {
        EXPECT_TRUE(changed.Contains(a)) << a.name;
    }
    EXPECT_EQ(p.onlineCodeTelegram, 4);
    EXPECT_EQ(std::vector<uint8_t>(p.callTelegram, p.callTelegram + 6),
              (std::vector<uint8_t>{4, 4, 4, 9, 4, 4}));
    EXPECT_EQ(p.offlineCodeTelegram, 0);
    EXPECT_EQ(p.fiveToneDisconnectTelegram, 0);
    EXPECT_EQ(p.telephoneDisconnectTelegram, 0);
    EXPECT_EQ(At<EMERGENCY_SYSTEM_INFO>(FIVE_TONE_EMERGENCY_TABLE, 32).emergencyTelegram, 4);
    EXPECT_EQ(At<FIVE_TONE_CONTACT_INFO>(FIVE_TONE_CONTACT_TABLE, 512).telegram, 4);
    EXPECT_EQ(At<FIVE_TONE_AUTO_ACK_INFO>(FIVE_TONE_AUTO_ACK_TABLE, 16).answerTelegram, 4);
    EXPECT_EQ(keys.oneTouchTarget[5], 4);
    EXPECT_EQ(keys.oneTouchMode[5], 2);
    EXPECT_EQ(keys.oneTouchTarget[0], 1);
    EXPECT_EQ(keys.shortCutTarget[8], 4);

    // Nothing names telegram 6: nothing changes, nothing is reported.
    EXPECT_TRUE(FiveToneTelegramRemoved(*image, 6).Empty());
}

TEST_F(FiveToneTelegramRulesTest, WithNoOtherTelegramKeysAreClearedAndTheOtherReferencesStay) {
    AllowDanglingReference(
        QStringLiteral("FIVE_TONE_ENCODE_TEL_SETTINGS record 5, FIVE_TONE_ENCODE_TEL_INFO."),
        "a telegram switched on without sequences or a telephone system");
    // No telegram in use at all (loaded data): keys are cleared, every other reference keeps telegram 5.
    At<FIVE_TONE_CONTACT_INFO>(FIVE_TONE_CONTACT_TABLE, 1).telegram = 5;
    At<PERSONALITY_INFO>(PERSONALITY_TABLE, 1).onlineCodeTelegram = 5;
    KEY_SETTINGS_INFO& keys = Keys();
    keys.oneTouchMode[2] = 2;
    keys.oneTouchType[2] = 3;
    keys.oneTouchMessage[2] = 7;
    keys.oneTouchTarget[2] = 5;
    keys.shortCutMode[0] = 2;
    keys.shortCutTarget[0] = 5;
    const CAreaSet changed = FiveToneTelegramRemoved(*image, 5);
    EXPECT_TRUE(changed.Contains(KEY_SETTINGS));
    EXPECT_FALSE(changed.Contains(FIVE_TONE_CONTACT_TABLE));
    EXPECT_EQ(At<FIVE_TONE_CONTACT_INFO>(FIVE_TONE_CONTACT_TABLE, 1).telegram, 5);
    EXPECT_EQ(At<PERSONALITY_INFO>(PERSONALITY_TABLE, 1).onlineCodeTelegram, 5);
    EXPECT_EQ(keys.oneTouchMode[2], 0);
    EXPECT_EQ(keys.oneTouchType[2], 0xFF);
    EXPECT_EQ(keys.oneTouchMessage[2], 0); // no message, as the key pages store it
    EXPECT_EQ(keys.oneTouchTarget[2], 0xFFFF);
    EXPECT_EQ(keys.shortCutMode[0], 0);
    EXPECT_EQ(keys.shortCutTarget[0], 0xFFFF);

    // Only telegram 5 in use (being switched off elsewhere is refused; the rule still looks past it).
    UseTelegram(5);
    keys.shortCutMode[1] = 2;
    keys.shortCutTarget[1] = 5;
    FiveToneTelegramRemoved(*image, 5);
    EXPECT_EQ(keys.shortCutMode[1], 0);
}
