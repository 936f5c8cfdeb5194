// The PDT status message, quick text and one-key call rules on image bytes: the smallest free code, whole
// status records, quick texts in both layouts, and what a new contact or action does to a one-key call.
#include "codeplug/rules/PdtMessageRules.h"
#include "ReferenceCheckedTest.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/areas/PdtPanelRecords.h"
#include "codeplug/areas/PdtRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace tablerules;

namespace {

// Erasing the five tables to 0xFF leaves each slot free, so a test starts from no messages,
// contacts or one-key calls. PDT_SHORTCUT_TABLE is not among them; a test that reads it must fill
// it first. The accessors take numbers from 1 and return references into the image, so what a rule
// writes shows up without fetching the record again.
class PdtMessageRulesTest : public ReferenceCheckedTest {
protected:
    PdtMessageRulesTest() {
        for (const ImageArea& a : {PDT_STATUS_MESSAGE_TABLE, PDT_QUICK_TEXT_TABLE, PDT_QUICK_TEXT_TABLE_EX,
                                   PDT_CONTACT_TABLE, PDT_ONE_KEY_CALL_TABLE}) {
            image->FillArea(a, 0xFF);
        }
    }
    PDT_STATUS_MESSAGE_INFO& Status(int slot) {
        return *image->At<PDT_STATUS_MESSAGE_INFO>(
            PDT_STATUS_MESSAGE_TABLE.Record(static_cast<size_t>(slot - 1)));
    }
    PDT_ONE_KEY_CALL_INFO& Call(int i) {
        return *image->At<PDT_ONE_KEY_CALL_INFO>(PDT_ONE_KEY_CALL_TABLE.Record(static_cast<size_t>(i - 1)));
    }
    // Clearing the record first makes the sub-type 0; left at 0xFF, it could change the call class
    // the rules work out. The entry must hold the slot's own number.
    void AddContact(int slot, uint8_t callType) {
        auto* c = image->At<PDT_CONTACT_INFO>(PDT_CONTACT_TABLE.Record(static_cast<size_t>(slot - 1)));
        std::memset(c, 0, sizeof *c);
        c->callType = callType;
        c->entry = static_cast<uint16_t>(slot);
    }
};

} // namespace

TEST_F(PdtMessageRulesTest, TheSmallestFreeCodeSkipsCodesInUseAndFailsWhenAllAreTaken) {
    // Slot 0 leaves out no slot's code, so the search starts at the lowest code, 32.
    EXPECT_EQ(SmallestFreePdtStatusCode(*image, 0), 32);
    SetPdtStatusMessage(*image, 1, QStringLiteral("a"), 32);
    SetPdtStatusMessage(*image, 2, QStringLiteral("b"), 33);
    EXPECT_EQ(SmallestFreePdtStatusCode(*image, 0), 34);
    EXPECT_EQ(SmallestFreePdtStatusCode(*image, 1), 32); // a slot's own code is free to it
    Status(2).number = 0xFF;                             // a free slot's code counts for nothing
    EXPECT_EQ(SmallestFreePdtStatusCode(*image, 0), 33);
    // The 95 slots exactly use up the codes: slot 1 gets 32 and slot 95 gets 126, the last valid
    // one.
    for (int slot = 1; slot <= 95; ++slot) {
        SetPdtStatusMessage(*image, slot, QStringLiteral("m"), 31 + slot);
    }
    EXPECT_EQ(SmallestFreePdtStatusCode(*image, 0), -1);
}

TEST_F(PdtMessageRulesTest, AStatusRecordIsWrittenWhole) {
    // Spoils a spare byte beforehand, so that finding 0xFF there later proves the write covered
    // the whole record.
    Status(4).unused[3] = 0x00;
    const CAreaSet changed = SetPdtStatusMessage(*image, 4, QStringLiteral("Hi"), 200);
    EXPECT_TRUE(changed.Contains(PDT_STATUS_MESSAGE_TABLE));
    EXPECT_EQ(Status(4).number, 4);
    EXPECT_EQ(Status(4).code, 0); // outside 32..126
    EXPECT_EQ(Status(4).text[1], u'i');
    // The text ends with one zero unit, and the units after it are 0xFFFF rather than zero.
    EXPECT_EQ(Status(4).text[2], 0);
    EXPECT_EQ(Status(4).text[3], 0xFFFF);
    EXPECT_EQ(Status(4).unused[3], 0xFF);
    EXPECT_EQ(PdtStatusText(*image, 4), QStringLiteral("Hi"));
    // The table ends at slot 95, so the write is refused and reports no changed area.
    EXPECT_TRUE(SetPdtStatusMessage(*image, 96, QStringLiteral("x"), 40).Empty());
}

TEST_F(PdtMessageRulesTest, QuickTextsKeepTheirSpareBytesAndAnEmptyTextErasesTheRecord) {
    for (bool regional : {false, true}) {
        SCOPED_TRACE(regional);
        const ImageArea& area = PdtQuickTextArea(regional);
        // The text fills the bytes before the number at two bytes a character: 140 bytes hold 70
        // characters, 184 hold 92.
        const size_t numberAt = regional ? 184 : 140;
        uint8_t* record = image->Data() + area.Record(2);
        // This byte lies behind the number and belongs to no field the rule writes. Saving a text
        // must keep it, while erasing the record below turns it to 0xFF too.
        record[numberAt + 2] = 0x44;
        const QString full(static_cast<qsizetype>(numberAt / 2), QChar(u'x'));
        EXPECT_TRUE(SetPdtQuickText(*image, regional, 3, full).Contains(area));
        EXPECT_EQ(record[numberAt], 3);
        EXPECT_EQ(record[numberAt - 2], 'x'); // no room for a terminator
        EXPECT_EQ(record[numberAt + 2], 0x44);
        EXPECT_EQ(PdtQuickText(*image, regional, 3), full);
        SetPdtQuickText(*image, regional, 3, QString());
        for (size_t i = 0; i < area.recordSize; ++i) {
            ASSERT_EQ(record[i], 0xFF) << i;
        }
        EXPECT_EQ(PdtQuickText(*image, regional, 3), QString());
    }
}

TEST_F(PdtMessageRulesTest, OneKeyCallsFollowTheCallTypeOfTheirContact) {
    AddContact(1, PDT_CONTACT_INFO::kIndividual);
    AddContact(2, PDT_CONTACT_INFO::kIndividual);
    AddContact(3, PDT_CONTACT_INFO::kGroup);
    AddContact(4, 7);
    // Zeroes only contact, action and message; the bytes after them stay 0xFF, which the check on
    // unused relies on.
    std::memset(&Call(1), 0, 6);
    EXPECT_EQ(PdtContactCallClass(*image, 3), PdtCallClass::Group);
    EXPECT_EQ(PdtContactCallClass(*image, 5), PdtCallClass::None); // a free slot
    EXPECT_EQ(PdtContactCallClass(*image, 4), PdtCallClass::Other);

    SetPdtOneKeyContact(*image, 1, 1);
    EXPECT_EQ(Call(1).action, PDT_ONE_KEY_CALL_INFO::kCall);
    SetPdtOneKeyAction(*image, 1, PDT_ONE_KEY_CALL_INFO::kQuickText);
    SetPdtOneKeyMessage(*image, 1, 7);
    SetPdtOneKeyContact(*image, 1, 2); // the same call type: nothing else changes
    EXPECT_EQ(Call(1).action, PDT_ONE_KEY_CALL_INFO::kQuickText);
    EXPECT_EQ(Call(1).message, 7);
    // Going from an individual to a group contact resets the action to the call, even though a
    // quick text could still be sent. The message number is left alone.
    SetPdtOneKeyContact(*image, 1, 3);
    EXPECT_EQ(Call(1).action, PDT_ONE_KEY_CALL_INFO::kCall);
    EXPECT_EQ(Call(1).message, 7);
    EXPECT_TRUE(PdtOneKeyActionOffered(PdtCallClass::Group, PDT_ONE_KEY_CALL_INFO::kGroupAction));
    EXPECT_FALSE(PdtOneKeyActionOffered(PdtCallClass::Individual, PDT_ONE_KEY_CALL_INFO::kGroupAction));
    // Call type 7 offers no call, so there is no action to fall back on.
    SetPdtOneKeyContact(*image, 1, 4);
    EXPECT_EQ(Call(1).action, PDT_ONE_KEY_CALL_INFO::kNone);
    // Contact 0 takes the contact away, and with it the message.
    SetPdtOneKeyContact(*image, 1, 0);
    EXPECT_EQ(Call(1).message, 0);
    EXPECT_EQ(Call(1).unused[0], 0xFF);

    SetPdtStatusMessage(*image, 9, QStringLiteral("first"), 40);
    SetPdtOneKeyContact(*image, 1, 3);
    // The message was 0, so choosing the status action fills in a status message in use, here slot
    // 9. Choosing the same action again changes nothing and returns an empty set.
    SetPdtOneKeyAction(*image, 1, PDT_ONE_KEY_CALL_INFO::kStatus);
    EXPECT_EQ(Call(1).message, 9);
    EXPECT_TRUE(SetPdtOneKeyAction(*image, 1, PDT_ONE_KEY_CALL_INFO::kStatus).Empty());
}

TEST_F(PdtMessageRulesTest, ADeletedStatusOrEmptiedQuickTextIsSentByNoOneKeyCallOrOneTouchOperation) {
    SetPdtStatusMessage(*image, 3, QStringLiteral("c"), 40);
    SetPdtQuickText(*image, false, 2, QStringLiteral("q"));
    // The fixture leaves this table alone; zeroing it keeps leftover bytes from looking like
    // operations that send message 3.
    image->FillArea(PDT_SHORTCUT_TABLE, 0);
    Call(1).action = PDT_ONE_KEY_CALL_INFO::kStatus;
    Call(1).message = 3;
    Call(2).action = PDT_ONE_KEY_CALL_INFO::kQuickText;
    Call(2).message = 3; // quick text 3, not the status message
    auto& touch = *image->At<PDT_SHORTCUT_INFO>(PDT_SHORTCUT_TABLE.Record(9));
    touch.action = PDT_ONE_KEY_CALL_INFO::kStatus;
    touch.message = 3;

    // Removal frees the slot and zeroes the message of the entries that send it as a status, but
    // their action stays. Call 2 has the same number under the quick text action, so it must not
    // be touched.
    const CAreaSet changed = PdtStatusMessageRemoved(*image, 3);
    EXPECT_FALSE(PdtStatusInUse(*image, 3));
    EXPECT_EQ(Status(3).code, 0xFF);
    EXPECT_EQ(Call(1).message, 0);
    EXPECT_EQ(Call(1).action, PDT_ONE_KEY_CALL_INFO::kStatus);
    EXPECT_EQ(Call(2).message, 3);
    EXPECT_EQ(touch.message, 0);
    EXPECT_TRUE(changed.Contains(PDT_ONE_KEY_CALL_TABLE));
    EXPECT_TRUE(changed.Contains(PDT_SHORTCUT_TABLE));
    // A message added later in the slot is not sent by them.
    SetPdtStatusMessage(*image, 3, QStringLiteral("new"), 41);
    EXPECT_EQ(Call(1).message, 0);

    // The same rule for quick texts: call 2 and the one-touch operation now both send text 2, and
    // storing an empty text must clear both.
    Call(2).message = 2;
    touch.action = PDT_ONE_KEY_CALL_INFO::kQuickText;
    touch.message = 2;
    EXPECT_TRUE(SetPdtQuickText(*image, false, 2, {}).Contains(PDT_SHORTCUT_TABLE));
    EXPECT_EQ(Call(2).message, 0);
    EXPECT_EQ(touch.message, 0);
}
