// The DMR contact purge on image bytes: the contact leaves the channels, keys, emergency systems and receive
// group lists that name it, a list it empties is erased and unlinked, and no duplicate member is left behind.
#include "codeplug/rules/DmrContactRules.h"
#include "ReferenceCheckedTest.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/ReferenceCheck.h"
#include "codeplug/rules/TwoToneRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tablerules;

namespace {

// Runs the contact purge, the retype rule and two yes/no checks on a small codeplug built in the
// image, and reads the results back from the records. The constructor gives every test three
// digital channels and three group contacts; a test then links them through channels, lists, keys
// or emergency systems. Helpers return references into the image, so setup writes straight to the
// bytes the rules work on. Several tests purge twice in a row, and the second purge starts from
// what the first left behind.
class DmrContactRulesTest : public ReferenceCheckedTest {
protected:
    DmrContactRulesTest() {
        // All 0xFF marks these records as free, so only what a test sets up afterwards is in use.
        for (const ImageArea& area :
             {CHANNEL_TABLE, DMR_CONTACT_TABLE, DMR_RX_GROUP_TABLE, DIGITAL_EMERGENCY_TABLE, KEY_SETTINGS}) {
            image->FillArea(area, 0xFF);
        }
        image->FillArea(CHANNEL_MODE_TABLE, 0);
        for (int n = 1; n <= 3; ++n) {
            SetChannelMode(*image, n, static_cast<uint8_t>(ChannelKind::Digital));
            InitNewChannel(*image, ChannelKind::Digital, n, n);
        }
        // A contact is in use once its number is no longer 0xFFFF; here each number equals the
        // contact's own position, counted from 1.
        for (int c = 1; c <= 3; ++c) {
            Contact(c).number = static_cast<uint16_t>(c);
            Contact(c).callType = 1; // group call
        }
    }
    // Contacts, lists and systems are numbered from 1, as the stored references name them, while
    // the tables count records from 0, so contact 1 is record 0.
    DIGITAL_CONTACT_INFO& Contact(int n) {
        return *image->At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    DIGITAL_RX_GROUP_INFO& List(int l) {
        return *image->At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.Record(static_cast<size_t>(l - 1)));
    }
    EMERGENCY_SYSTEM_INFO& System(int s) {
        return *image->At<EMERGENCY_SYSTEM_INFO>(DIGITAL_EMERGENCY_TABLE.Record(static_cast<size_t>(s - 1)));
    }
    // An inUse of 0 means used and 0xFF means free. Only the first memberCount slots are written,
    // so later slots keep their old content.
    void MakeList(int l, const std::vector<uint16_t>& members) {
        List(l).inUse = 0;
        List(l).number = static_cast<uint16_t>(l);
        List(l).memberCount = static_cast<uint16_t>(members.size());
        for (size_t k = 0; k < members.size(); ++k) {
            List(l).members[k] = members[k];
        }
    }
    CHANNEL_INFO& Channel(int n) { return *ChannelRecord(*image, n); }
};

} // namespace

TEST_F(DmrContactRulesTest, AMemberLeavesItsListsWithoutADuplicateAndAnEmptiedListIsErasedAndUnlinked) {
    // The list is filled to its limit with contact 2 in slot 3 and 100 + k in the other slots, so
    // the removal has to move every slot behind it.
    std::vector<uint16_t> full(kDmrGroupMemberLimit);
    for (int k = 0; k < kDmrGroupMemberLimit; ++k) {
        full[static_cast<size_t>(k)] = static_cast<uint16_t>(k == 3 ? 2 : 100 + k);
    }
    // The members need contact records of their own, or the list would name contacts that do not
    // exist.
    for (int k = 0; k < kDmrGroupMemberLimit; ++k) {
        Contact(100 + k).number = static_cast<uint16_t>(100 + k);
        Contact(100 + k).callType = 1;
    }
    MakeList(1, full);
    MakeList(2, {2});
    MakeList(3, {}); // an empty list it is not in stays
    Channel(1).rxGroupList = 2;
    Channel(2).rxGroupList = 1;

    // The last argument tells whether channels lose the contact too: true for a deletion, false
    // for a retype.
    const CAreaSet changed = DmrContactPurged(*image, 2, true);

    EXPECT_EQ(List(1).memberCount, kDmrGroupMemberLimit - 1);
    // The members close up by one: 104 moves from slot 4 to slot 3, the last member to the slot
    // before it, and the freed last slot becomes 0xFFFF.
    EXPECT_EQ(List(1).members[3], 104);
    EXPECT_EQ(List(1).members[kDmrGroupMemberLimit - 2], 100 + kDmrGroupMemberLimit - 1);
    EXPECT_EQ(List(1).members[kDmrGroupMemberLimit - 1], 0xFFFF);
    // Contact 2 was the only member of list 2, so the whole record goes back to 0xFF, and the
    // count reads 0xFFFF instead of 0.
    EXPECT_EQ(List(2).inUse, 0xFF);
    EXPECT_EQ(List(2).memberCount, 0xFFFF);
    EXPECT_EQ(List(3).inUse, 0);
    EXPECT_EQ(Channel(1).rxGroupList, 0);
    EXPECT_EQ(Channel(2).rxGroupList, 1);
    EXPECT_TRUE(changed.Overlaps(DMR_RX_GROUP_TABLE.offset, DMR_RX_GROUP_TABLE.size));
    EXPECT_TRUE(changed.Overlaps(CHANNEL_TABLE.offset, CHANNEL_TABLE.size));
}

TEST_F(DmrContactRulesTest, ChannelsAndDmrKeysAreClearedOnlyWhereTheyNameTheContact) {
    Channel(1).txContact = 2;
    Channel(2).txContact = 3;
    // Mode 1 is a DMR call, so target 2 means DMR contact 2. The same target under another mode
    // names something else.
    KeySettings(*image).oneTouchMode[0] = 1;
    KeySettings(*image).oneTouchTarget[0] = 2;
    KeySettings(*image).shortCutMode[1] = 4; // a two-tone call of the same number stays
    KeySettings(*image).shortCutTarget[1] = 2;
    InitTwoToneContact(*image, 2);

    DmrContactPurged(*image, 2, false);
    EXPECT_EQ(Channel(1).txContact, 2); // channels kept on a retype
    EXPECT_EQ(KeySettings(*image).oneTouchMode[0], 0);
    // A cleared key gets mode 0 but target 0xFFFF, whereas a cleared channel contact is 0.
    EXPECT_EQ(KeySettings(*image).oneTouchTarget[0], 0xFFFF);
    EXPECT_EQ(KeySettings(*image).shortCutTarget[1], 2);

    DmrContactPurged(*image, 2, true);
    EXPECT_EQ(Channel(1).txContact, 0);
    EXPECT_EQ(Channel(2).txContact, 3);
}

TEST_F(DmrContactRulesTest, AReceiveOnlyChannelNeverStandsInForARevertChannel) {
    Channel(1).txContact = 2;
    Channel(2).txContact = 3;
    Channel(2).rxOnly = 1; // calls a group but cannot transmit
    Channel(3).txContact = 3;
    std::memset(&System(1), 0, sizeof(EMERGENCY_SYSTEM_INFO));
    System(1).revertChannel = 1;
    // A deletion wipes the record before the purge runs, so the purge has only the number to go
    // by.
    std::memset(&Contact(2), 0xFF, sizeof(DIGITAL_CONTACT_INFO));
    DmrContactPurged(*image, 2, true);
    // Channel 2 is the first other channel that calls a group, but it is receive-only, so the
    // system moves on to channel 3.
    EXPECT_EQ(System(1).revertChannel, 3);

    Channel(3).rxOnly = 1; // no channel left that may transmit to a group
    Channel(3).txContact = 3;
    std::memset(&Contact(3), 0xFF, sizeof(DIGITAL_CONTACT_INFO));
    DmrContactPurged(*image, 3, true);
    EXPECT_EQ(System(1).inUse, 0xFF);
}

TEST_F(DmrContactRulesTest, ADeletedContactLeavesTheTelemetryEntries) {
    auto& telemetry = *image->At<TELEMETRY_INFO>(TELEMETRY_SETTINGS.offset);
    telemetry.entries[0].contact = 2;
    telemetry.entries[4].contact = 3;
    EXPECT_FALSE(DmrContactPurged(*image, 2, false).Contains(TELEMETRY_SETTINGS)); // a retype: still there
    EXPECT_EQ(telemetry.entries[0].contact, 2);
    EXPECT_TRUE(DmrContactPurged(*image, 2, true).Contains(TELEMETRY_SETTINGS));
    // The entry is set to 0, not to 0xFFFF as a key target is, and the entry of contact 3 is left
    // alone.
    EXPECT_EQ(telemetry.entries[0].contact, 0);
    EXPECT_EQ(telemetry.entries[4].contact, 3);
}

TEST_F(DmrContactRulesTest, EmergencySystemsMoveToAnotherGroupChannelOrAreErased) {
    Channel(1).txContact = 2;
    Channel(2).txContact = 3;
    Channel(3).txContact = 2;
    for (int s = 1; s <= 3; ++s) {
        std::memset(&System(s), 0, sizeof(EMERGENCY_SYSTEM_INFO));
    }
    System(1).revertChannel = 1;
    System(2).revertChannel = 2000; // names no channel: left alone
    AllowDanglingReference(
        QStringLiteral("DIGITAL_EMERGENCY_TABLE record 2, EMERGENCY_SYSTEM_INFO.revertChannel = 2000"),
        "system 2 names no channel");
    System(3).revertChannel = 2;

    DmrContactPurged(*image, 2, false);
    // Contact 2 still has the group type and channel 1 still calls it, yet system 1 moves. What
    // counts is the purged number, and channel 2 is the only channel calling another group.
    EXPECT_EQ(System(1).revertChannel, 2);
    EXPECT_EQ(System(2).revertChannel, 2000);
    EXPECT_EQ(System(2).inUse, 0);
    EXPECT_EQ(System(3).revertChannel, 2);

    // Channel 2 still names contact 3, which is now a private contact, and the other two channels
    // call nobody. Systems 1 and 3 both revert to channel 2 by now, so both are erased.
    Contact(3).callType = 0; // no channel calls a group any more
    Channel(1).txContact = 0;
    Channel(3).txContact = 0;
    DmrContactPurged(*image, 3, false);
    EXPECT_EQ(System(1).inUse, 0xFF);
    EXPECT_EQ(System(3).inUse, 0xFF);
}

TEST_F(DmrContactRulesTest, SlotsBeyondTheMemberCountAreNoMembers) {
    // The count is 2, so the members are 3 and 2. Taking out 2 leaves a count of 1, and only the
    // slots within the old count are rewritten.
    MakeList(1, {3, 2});
    List(1).members[2] = 2; // a stale slot after the members
    DmrContactPurged(*image, 2, true);
    EXPECT_EQ(List(1).memberCount, 1);
    EXPECT_EQ(List(1).members[0], 3);
    EXPECT_EQ(List(1).members[1], 0xFFFF); // the vacated slot
    EXPECT_EQ(List(1).members[2], 2);      // past the count: untouched
}

TEST_F(DmrContactRulesTest, ARetypedContactLosesTheKeysWhoseCallTypeNoLongerCallsItsType) {
    // Entry call types: 0 and 1 private calls, 2 group call, 3 call with a message, 4..7 private variants.
    struct Case {
        int oldType, newType, keyCallType;
        bool kept;
    };
    // After a change to type 0 the group call 2 goes; after a change to type 1 the private calls
    // 0, 1, 4 and 7 go. Call type 3 survives both changes, but not one to type 2.
    const Case cases[] = {
        {0, 1, 0, false}, {0, 1, 1, false}, {0, 1, 3, true}, {0, 1, 4, false}, {0, 1, 7, false},
        {1, 0, 2, false}, {1, 0, 3, true},  {1, 0, 0, true}, {0, 2, 3, false}, {0, 2, 0, false},
        {1, 2, 2, false}, {2, 0, 5, true},  {2, 1, 2, true}, {2, 1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "type " << c.oldType << " -> " << c.newType << ", key call type " << c.keyCallType);
        // Each case starts from blank keys, so that one cleared or kept by the case before cannot
        // affect the result.
        image->FillArea(KEY_SETTINGS, 0xFF);
        Contact(2).callType = static_cast<uint8_t>(c.newType);
        KEY_SETTINGS_INFO& keys = KeySettings(*image);
        keys.oneTouchMode[1] = 1;
        keys.oneTouchType[1] = static_cast<uint8_t>(c.keyCallType);
        keys.oneTouchTarget[1] = 2;
        keys.oneTouchMessage[1] = 0;
        keys.shortCutMode[3] = 1;
        keys.shortCutType[3] = static_cast<uint8_t>(c.keyCallType);
        keys.shortCutTarget[3] = 2;
        keys.shortCutMessage[3] = 0;

        const CAreaSet changed = DmrContactRetyped(*image, 2, c.oldType);

        EXPECT_EQ(keys.oneTouchTarget[1], c.kept ? 2 : 0xFFFF);
        EXPECT_EQ(keys.oneTouchMode[1], c.kept ? 1 : 0);
        EXPECT_EQ(keys.shortCutTarget[3], c.kept ? 2 : 0xFFFF);
        // The key area is reported only when a key was really cleared.
        EXPECT_EQ(changed.Contains(KEY_SETTINGS), !c.kept);
        const QStringList keyFaults = DescribeDanglingReferences(*image).filter(u"KEY_SETTINGS");
        EXPECT_TRUE(keyFaults.isEmpty()) << keyFaults.join(u'\n').toStdString();
        Contact(2).callType = 1;
    }
}

TEST_F(DmrContactRulesTest, AFormerGroupCallLeavesItsListsAndAnEmptiedListIsNoLongerReceived) {
    MakeList(1, {2});
    MakeList(2, {2, 3});
    Channel(1).rxGroupList = 1;
    Contact(2).callType = 0;

    // The old type is passed in, while the new one is read from the record, so the record must be
    // changed before the call.
    const CAreaSet changed = DmrContactRetyped(*image, 2, 1);

    EXPECT_EQ(List(1).inUse, 0xFF);
    EXPECT_EQ(Channel(1).rxGroupList, 0); // the emptied list is no longer received
    EXPECT_EQ(List(2).memberCount, 1);
    EXPECT_EQ(List(2).members[0], 3);
    EXPECT_TRUE(changed.Contains(DMR_RX_GROUP_TABLE));
    EXPECT_TRUE(changed.Contains(CHANNEL_TABLE));

    MakeList(3, {1});
    Contact(3).callType = 0;
    DmrContactRetyped(*image, 3, 0); // a group call now, not before: the lists stay
    Contact(3).callType = 1;
    EXPECT_EQ(List(3).memberCount, 1);
}

TEST_F(DmrContactRulesTest, AGroupMemberMayGoOnlyWhileAnotherContactIsAMemberSomewhere) {
    struct Case {
        std::vector<uint16_t> list1, list2;
        bool canRemove;
    };
    // Two lists that both hold only contact 2 do not help each other, so the answer is no. A
    // contact that is in no list may always go, even when all lists are empty.
    for (const Case& c : std::vector<Case>{{{2}, {}, false},
                                           {{2}, {2}, false},
                                           {{2}, {3}, true},
                                           {{2, 3}, {}, true},
                                           {{3}, {}, true},
                                           {{}, {}, true}}) {
        SCOPED_TRACE(testing::PrintToString(c.list1) + " " + testing::PrintToString(c.list2));
        image->FillArea(DMR_RX_GROUP_TABLE, 0xFF);
        MakeList(1, c.list1);
        MakeList(2, c.list2);
        // In the first case this puts 3 into slot 0 of the empty list 2. Counting it as a member
        // would wrongly turn the answer into yes.
        List(2).members[c.list2.size()] = 3; // a slot past the count holds no member
        EXPECT_EQ(CanRemoveGroupMember(*image, 2), c.canRemove);
    }
}

TEST_F(DmrContactRulesTest, TheOnlyGroupContactIsTheLastInUseWithTheGroupType) {
    EXPECT_FALSE(IsOnlyGroupContact(*image, 1));
    Contact(2).callType = 0;
    // Contact 3 keeps its group type, so it drops out only because its number marks it as free.
    Contact(3).number = 0xFFFF; // free
    EXPECT_TRUE(IsOnlyGroupContact(*image, 1));
    // Contact 2 is in use but has the private type, so it cannot be the only group contact.
    EXPECT_FALSE(IsOnlyGroupContact(*image, 2));
}

TEST_F(DmrContactRulesTest, ADeletedContactsEmergencySystemsMoveBeforeItsChannelsAreCleared) {
    Channel(1).txContact = 2;
    Channel(2).txContact = 3;
    std::memset(&System(1), 0, sizeof(EMERGENCY_SYSTEM_INFO));
    System(1).revertChannel = 1;
    std::memset(&Contact(2), 0xFF, sizeof(DIGITAL_CONTACT_INFO)); // the deleted record

    // System 1 is tied to contact 2 only through channel 1. Were the channel cleared first,
    // nothing would show that the system's revert channel had called the deleted contact.
    const CAreaSet changed = DmrContactPurged(*image, 2, true);
    EXPECT_EQ(Channel(1).txContact, 0);
    EXPECT_EQ(System(1).revertChannel, 2);
    EXPECT_TRUE(changed.Contains(DIGITAL_EMERGENCY_TABLE));
}
