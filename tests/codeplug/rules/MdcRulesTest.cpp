// The MDC1200 rules on image bytes: calls, short messages and status messages never name a system that was
// switched off; keys never send a status or short message that was switched off; a new call's defaults.
#include "codeplug/rules/MdcRules.h"
#include "ReferenceCheckedTest.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/rules/RecordNames.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tablerules;

namespace {

// Drives the MDC rules on an image whose four MDC tables start erased to 0xFF, so a test marks
// just the records it needs. The rules work on the image after a system or message has been
// switched off, and return the set of areas they changed. Tests check the bytes and that set
// together. A derived fixture adds the key settings, which refer to status and short messages by
// number.
class MdcRulesTest : public ReferenceCheckedTest {
protected:
    MdcRulesTest() {
        for (const ImageArea& a :
             {MDC_SYSTEM_TABLE, MDC_CALL_TABLE, MDC_SHORT_MESSAGE_TABLE, MDC_STATUS_TABLE}) {
            image->FillArea(a, 0xFF);
        }
    }
    // Record numbers are 1-based here and in the rules' arguments, while Record() takes a 0-based
    // index; n must be at least 1, or n - 1 wraps when cast to size_t.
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
    // An inUse of 0 means in use; the erased value 0xFF means free.
    void UseSystem(int n) {
        System(n).inUse = 0;
        System(n).systemNumber = static_cast<uint8_t>(n);
    }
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
    // System 2 was never marked in use, so the image looks as it does after the switch-off. Of
    // systems 3 and 6 the lower takes over, and call 7 keeps 6 because it did not name system 2.
    const CAreaSet changed = MdcSystemRemoved(*image, 2);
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
    Short(5).mdcSystem = 4;
    const CAreaSet changed = MdcSystemRemoved(*image, 4);
    EXPECT_EQ(Short(5).mdcSystem, 1);
    // The call and status tables hold no reference to system 4, so they must stay out of the set.
    EXPECT_EQ(changed.Size(), 1u);
    EXPECT_TRUE(changed.Contains(MDC_SHORT_MESSAGE_TABLE));

    // Short message 5 names system 1 by now, but system 1 is still the lowest in use, so there is
    // nothing to move.
    EXPECT_TRUE(MdcSystemRemoved(*image, 1).Empty()); // nothing names a system that is gone
    EXPECT_EQ(LowestMdcSystem(*image), 1);

    // With no system left, LowestMdcSystem returns 0, and call 2 keeps its old number 4 instead of
    // being given 0.
    System(1).inUse = 0xFF;
    Call(2).mdcSystem = 4;
    EXPECT_EQ(LowestMdcSystem(*image), 0);
    EXPECT_TRUE(MdcSystemRemoved(*image, 4).Empty());
    EXPECT_EQ(Call(2).mdcSystem, 4);
    EXPECT_TRUE(MdcSystemRemoved(*image, 9).Empty());
}

namespace {

// Adds erased key settings and puts status messages 2 and 5 and short messages 2 and 5 in use. The
// base constructor has erased the message tables before these marks are set.
class MdcKeyRulesTest : public MdcRulesTest {
protected:
    MdcKeyRulesTest() {
        image->FillArea(KEY_SETTINGS, 0xFF);
        for (int n : {2, 5}) {
            Status(n).inUse = 0;
            Short(n).inUse = 0;
        }
    }
    KEY_SETTINGS_INFO& Keys() { return KeySettings(*image); }
    // Fills entry k, counted from 0, of either the short-cut or the one-touch arrays. For kind 3
    // the target is the status number itself, or 128 plus the number for a short message, so both
    // lists share one field.
    void SetKey(bool shortCut, int k, uint8_t kind, uint16_t target) {
        (shortCut ? Keys().shortCutMode[k] : Keys().oneTouchMode[k]) = kind;
        (shortCut ? Keys().shortCutType[k] : Keys().oneTouchType[k]) = 0;
        (shortCut ? Keys().shortCutMessage[k] : Keys().oneTouchMessage[k]) = 0;
        (shortCut ? Keys().shortCutTarget[k] : Keys().oneTouchTarget[k]) = target;
    }
};

} // namespace

TEST_F(MdcKeyRulesTest, KeysSendingARemovedMessageSendTheLowestOtherMessageInUse) {
    AllowDanglingReference(QStringLiteral("KEY_SETTINGS, KEY_SETTINGS_INFO.oneTouchTarget[3] = 5:"),
                           "a key of another kind names a two-tone contact that is not there");
    SetKey(false, 0, 3, 5);       // status 5
    SetKey(true, 8, 3, 5);        // status 5 on a one-touch operation
    SetKey(false, 1, 3, 128 + 5); // short message 5: another list
    SetKey(false, 2, 4, 5);       // a two-tone contact
    // Freeing status 5 leaves status 2 as the only replacement. The two keys with target 5 go to
    // 2, while target 133 (128 + 5) and the key of kind 4 must not be mistaken for status 5.
    Status(5).inUse = 0xFF;
    EXPECT_TRUE(MdcStatusRemoved(*image, 5).Contains(KEY_SETTINGS));
    EXPECT_EQ(Keys().oneTouchTarget[0], 2);
    EXPECT_EQ(Keys().shortCutTarget[8], 2);
    EXPECT_EQ(Keys().oneTouchTarget[1], 128 + 5);
    EXPECT_EQ(Keys().oneTouchTarget[2], 5);

    Short(5).inUse = 0xFF;
    EXPECT_TRUE(MdcShortMessageRemoved(*image, 5).Contains(KEY_SETTINGS));
    // The replacement keeps the offset of its list: 133 becomes 130, not 2.
    EXPECT_EQ(Keys().oneTouchTarget[1], 128 + 2);
    EXPECT_EQ(Keys().oneTouchTarget[0], 2);
    EXPECT_TRUE(MdcStatusRemoved(*image, 7).Empty()); // no key sends it
}

TEST_F(MdcKeyRulesTest, KeysAreClearedWhenNoOtherMessageIsInUse) {
    SetKey(false, 5, 3, 128 + 2);
    SetKey(true, 0, 3, 128 + 2);
    SetKey(true, 1, 3, 2); // status 2 stays
    // Both short messages must be free before the call; with 5 still in use the keys would move to
    // 133 instead of being cleared.
    Short(5).inUse = 0xFF;
    Short(2).inUse = 0xFF;
    MdcShortMessageRemoved(*image, 2);
    EXPECT_EQ(Keys().oneTouchMode[5], 0);
    // SetKey stored 0 here, so 0xFF shows that clearing writes the type as well.
    EXPECT_EQ(Keys().oneTouchType[5], 0xFF);
    EXPECT_EQ(Keys().oneTouchMessage[5], 0); // no message, as the key pages store it
    EXPECT_EQ(Keys().oneTouchTarget[5], 0xFFFF);
    EXPECT_EQ(Keys().shortCutMode[0], 0);
    EXPECT_EQ(Keys().shortCutTarget[0], 0xFFFF);
    // Target 2 is status 2, whereas the removed short message is stored as 130, so this key is
    // left alone.
    EXPECT_EQ(Keys().shortCutMode[1], 3);
    EXPECT_EQ(Keys().shortCutTarget[1], 2);
}

TEST_F(MdcRulesTest, ANewCallTakesTheFirstFreeDefaultNameNumberAmongTheCallsInUse) {
    AllowDanglingReference(QStringLiteral("MDC_CALL_INFO.mdcSystem = 255:"), "calls in use without a system");
    // Calling this again for the same record renames it, which lets one image serve all three
    // rounds.
    const auto useCall = [this](int n, const QString& name) {
        recordnames::SetSlotText(Call(n).name, sizeof Call(n).name, name, TextFiller(MDC_CALL_TABLE));
        Call(n).number = static_cast<uint16_t>(n);
    };
    useCall(1, QStringLiteral("Call 1"));
    useCall(2, QStringLiteral("Call 2"));
    useCall(4, QStringLiteral("Call 4"));
    EXPECT_EQ(FirstFreeMdcCallNameNumber(*image, 3), 3);

    useCall(1, QStringLiteral("Call 2"));
    useCall(2, QStringLiteral("Call 1"));
    useCall(4, QStringLiteral("Call 3"));
    // The numbers are read from the names, not from the record positions: 2, 1 and 3 are taken, so
    // 4 is next.
    EXPECT_EQ(FirstFreeMdcCallNameNumber(*image, 3), 4);

    // Names that only look like default names take no number.
    useCall(1, QStringLiteral("Call 01x"));
    useCall(2, QStringLiteral("Call "));
    useCall(4, QStringLiteral("call 1"));
    // A trailing letter, a missing number and a lower-case first letter each disqualify a name, so
    // even 1 is free.
    EXPECT_EQ(FirstFreeMdcCallNameNumber(*image, 3), 1);
}

TEST_F(MdcRulesTest, ANewCallGoesThroughTheLowestSystemInUse) {
    UseSystem(3);
    UseSystem(6);
    EXPECT_TRUE(InitMdcCall(*image, 9, QStringLiteral("Call 9"), 0x0008).Contains(MDC_CALL_TABLE));
    const MDC_CALL_INFO& c = Call(9);
    EXPECT_EQ(recordnames::SlotText(c.name, sizeof c.name), "Call 9");
    EXPECT_EQ(c.mdcSystem, 3);
    // Record 9 was erased to 0xFF, so each zero checked here was written by InitMdcCall.
    EXPECT_EQ(c.firstCallFlag, 0);
    EXPECT_EQ(c.secondCallFlag, 0);
    EXPECT_EQ(c.callType, 0);
    EXPECT_EQ(c.mdcId, 0x0008);
    EXPECT_EQ(c.type3Id, 0xFFFF);
    EXPECT_EQ(c.codeByte, 0);
    EXPECT_EQ(c.codeDigit, 0);
    EXPECT_EQ(c.number, 9);
    EXPECT_TRUE(MdcCallInUse(*image, 9));
}
