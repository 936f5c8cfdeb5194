// The receive group list rules on image bytes: a freed list leaves the cluster slot list of its kind (the
// later slots move up, the vacated last slot is freed) or is unnamed by the DMR channels, and the contacts
// each kind offers as members.
#include "codeplug/rules/GroupListRules.h"
#include "ReferenceCheckedTest.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/MptContacts.h"
#include "codeplug/areas/PdtContacts.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/RecordNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tablerules;

namespace {

// Fixture whose tables all start free, with helpers that take a list kind and a list number
// counted from 1. PDT and MPT lists are named by a cluster slot list each, DMR lists by the
// channels, so the slot helpers are meant for the first two kinds only.
class GroupListRulesTest : public ReferenceCheckedTest {
protected:
    // In the record tables 0xFF marks a free record, and in the two slot lists an empty slot.
    GroupListRulesTest() {
        for (const ImageArea& area :
             {CHANNEL_TABLE, DMR_CONTACT_TABLE, DMR_RX_GROUP_TABLE, PDT_CONTACT_TABLE, PDT_GROUP_TABLE,
              PDT_CLUSTER_SLOT_LIST, MPT_CONTACT_TABLE, MPT_GROUP_TABLE, MPT_CLUSTER_SLOT_LIST}) {
            image->FillArea(area, 0xFF);
        }
        image->FillArea(CHANNEL_MODE_TABLE, 0);
    }
    // Returns raw bytes so that one helper serves all three kinds. List 1 is record 0.
    uint8_t* ListRecord(GroupListKind kind, int l) {
        return image->Data() + GroupListTable(kind).Record(static_cast<size_t>(l - 1));
    }
    // A first byte of 0 puts the list in use. The member is a 16-bit number with its low byte
    // first, so the bytes 1 and 0 name contact 1. Other bytes are left alone, so the record should
    // have been filled with 0xFF before.
    void UseList(GroupListKind kind, int l) {
        uint8_t* r = ListRecord(kind, l);
        r[0] = 0;
        r[0x24] = 1; // member contact 1
        r[0x25] = 0;
    }
    // Clears all slots before copying, so that no slot of an earlier case survives behind a
    // shorter list. The values must not outnumber kClusterSlots, or the copy would run past the
    // slot list. Any kind other than Pdt is written to the MPT list.
    void SetSlots(GroupListKind kind, const std::vector<uint8_t>& values) {
        uint8_t* p = image->Area(kind == GroupListKind::Pdt ? PDT_CLUSTER_SLOT_LIST : MPT_CLUSTER_SLOT_LIST);
        std::fill(p, p + kClusterSlots, 0xFF);
        std::copy(values.begin(), values.end(), p);
    }
    // Returns a copy of the whole slot list, free slots included, so a comparison also catches a
    // slot that was not freed at the end.
    std::vector<uint8_t> Slots(GroupListKind kind) {
        const uint8_t* p =
            image->Area(kind == GroupListKind::Pdt ? PDT_CLUSTER_SLOT_LIST : MPT_CLUSTER_SLOT_LIST);
        return std::vector<uint8_t>(p, p + kClusterSlots);
    }
    // Fills up with free slots to the full length, so a case needs to spell out only its used
    // slots.
    static std::vector<uint8_t> Padded(std::vector<uint8_t> v) {
        v.resize(kClusterSlots, 0xFF);
        return v;
    }
    // Keeps the order in which the contacts are offered, so comparing the result checks the order
    // as well as the choice.
    std::vector<int> Numbers(GroupListKind kind) {
        std::vector<int> numbers;
        for (const GroupContact& c : OfferedGroupContacts(*image, kind)) {
            numbers.push_back(c.number);
        }
        return numbers;
    }
};

// Leaves no slot free. The numbers wrap after 30, so slot index 29 holds 30, index 30 holds 1 and
// index 31 holds 2.
std::vector<uint8_t> FullSlots() {
    std::vector<uint8_t> v;
    for (int s = 0; s < kClusterSlots; ++s) {
        v.push_back(static_cast<uint8_t>(s % 30 + 1));
    }
    return v;
}

} // namespace

TEST_F(GroupListRulesTest, AFreedListLeavesTheClusterSlotListAndTheVacatedLastSlotIsFreed) {
    struct Case {
        const char* what;
        std::vector<uint8_t> before;
        int freed;
        std::vector<int> inUse; // lists in use after the list was freed
        std::vector<uint8_t> after;
        bool changed;
    };
    std::vector<uint8_t> full = FullSlots(); // 1..30, 1, 2
    // Without list 30 at index 29, the closing 1 and 2 move up to indexes 29 and 30, and index 31
    // becomes free.
    std::vector<uint8_t> fullWithout30(full);
    fullWithout30.erase(fullWithout30.begin() + 29);
    fullWithout30.push_back(0xFF);
    std::vector<uint8_t> lastIs9(full);
    lastIs9[31] = 9; // 9 is at slot 8 too: both leave
    // Two of the 32 slots hold 9, so 30 values remain and Padded adds two free slots behind them.
    std::vector<uint8_t> lastFreedAfter;
    for (uint8_t v : lastIs9) {
        if (v != 9) {
            lastFreedAfter.push_back(v);
        }
    }
    // Only the freed number leaves: the full cases keep slots naming lists that are not in use.
    // When the freed list was the only one named, the lowest list in use takes the first slot, so
    // {5} with lists 2 and 8 in use becomes {2}. With no list in use the slot list stays empty.
    const Case cases[] = {
        {"middle", Padded({3, 5, 7}), 5, {3, 7}, Padded({3, 7}), true},
        {"twice", Padded({5, 3, 5, 7}), 5, {3, 7}, Padded({3, 7}), true},
        {"not there", Padded({3, 7}), 5, {3, 7}, Padded({3, 7}), false},
        {"full, inside", full, 30, {1, 2}, fullWithout30, true},
        {"full, at the end", lastIs9, 9, {1}, Padded(lastFreedAfter), true},
        {"only list left", Padded({5}), 5, {2, 8}, Padded({2}), true},
        {"none left in use", Padded({5}), 5, {}, Padded({}), true},
    };
    for (GroupListKind kind : {GroupListKind::Pdt, GroupListKind::Mpt}) {
        for (const Case& c : cases) {
            // Frees the lists the previous case put in use. Otherwise "none left in use" would
            // still find one to put in the first slot.
            image->FillArea(GroupListTable(kind), 0xFF);
            for (int l : c.inUse) {
                UseList(kind, l);
            }
            SetSlots(kind, c.before);
            // This call deals only with what names the list. The list's own record is already free
            // here, as the freed number is not among those in use.
            const CAreaSet changed = ClearGroupListReferences(*image, kind, c.freed);
            EXPECT_EQ(Slots(kind), c.after) << c.what;
            EXPECT_EQ(
                changed.Contains(kind == GroupListKind::Pdt ? PDT_CLUSTER_SLOT_LIST : MPT_CLUSTER_SLOT_LIST),
                c.changed)
                << c.what;
        }
    }
    // The other kind's slot list is not touched.
    SetSlots(GroupListKind::Mpt, Padded({3, 5}));
    ClearGroupListReferences(*image, GroupListKind::Pdt, 5);
    EXPECT_EQ(Slots(GroupListKind::Mpt), Padded({3, 5}));
}

TEST_F(GroupListRulesTest, FreeingADmrListErasesItAndUnlinksItFromTheChannelsInUse) {
    // List 5 is still in use at the end and names contact 1, whose record is free in this image.
    // List 4 needs no such allowance because it is erased.
    AllowDanglingReference(QStringLiteral("DMR_RX_GROUP_TABLE record 5, DIGITAL_RX_GROUP_INFO.members"),
                           "a list in use whose members are not contacts");
    for (int n = 1; n <= 3; ++n) {
        SetChannelMode(*image, n, static_cast<uint8_t>(ChannelKind::Digital));
        InitNewChannel(*image, ChannelKind::Digital, n, n);
    }
    // Channels 1 and 3 name the list to be freed. Channel 2 names list 5 and shows that other
    // links are kept.
    ChannelRecord(*image, 1)->rxGroupList = 4;
    ChannelRecord(*image, 2)->rxGroupList = 5;
    ChannelRecord(*image, 3)->rxGroupList = 4;
    UseList(GroupListKind::Dmr, 4);
    UseList(GroupListKind::Dmr, 5);

    // Unlike ClearGroupListReferences, this also erases the list itself, so the contact table of
    // lists and the channels are both reported.
    const CAreaSet changed = FreeGroupList(*image, GroupListKind::Dmr, 4);
    EXPECT_TRUE(changed.Contains(DMR_RX_GROUP_TABLE));
    EXPECT_TRUE(changed.Contains(CHANNEL_TABLE));
    const uint8_t* r = ListRecord(GroupListKind::Dmr, 4);
    EXPECT_EQ(std::vector<uint8_t>(r, r + 296), std::vector<uint8_t>(296, 0xFF));
    EXPECT_EQ(ChannelRecord(*image, 1)->rxGroupList, 0);
    EXPECT_EQ(ChannelRecord(*image, 2)->rxGroupList, 5);
    EXPECT_EQ(ChannelRecord(*image, 3)->rxGroupList, 0);
    EXPECT_TRUE(GroupListInUse(*image, GroupListKind::Dmr, 5));
    // A list no channel names changes no channel.
    EXPECT_FALSE(ClearGroupListReferences(*image, GroupListKind::Dmr, 7).Contains(CHANNEL_TABLE));
}

TEST_F(GroupListRulesTest, EachKindOffersItsGroupContactsInNumberOrder) {
    // DMR: contacts 1..4 with call types 1, 0, 1, 1; contact 4's record is free.
    const uint8_t dmrTypes[] = {1, 0, 1, 1};
    // Contact 4 has the group call type but number 0xFFFF, so it shows that the type alone does
    // not get a contact offered.
    for (int n = 1; n <= 4; ++n) {
        auto* c = image->At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
        recordnames::SetSlotText(c->name, sizeof c->name, QStringLiteral("D%1").arg(n),
                                 TextFiller(DMR_CONTACT_TABLE));
        c->callType = dmrTypes[n - 1];
        c->number = n == 4 ? 0xFFFF : static_cast<uint16_t>(n);
    }
    EXPECT_EQ(Numbers(GroupListKind::Dmr), (std::vector<int>{1, 3}));
    EXPECT_EQ(GroupContactName(*image, GroupListKind::Dmr, 3), "D3");
    // Existing is wider than being offered: contact 2 is not a group call and so is missing from
    // the list above, yet it exists.
    EXPECT_TRUE(GroupContactExists(*image, GroupListKind::Dmr, 2));
    EXPECT_FALSE(GroupContactExists(*image, GroupListKind::Dmr, 4));

    // PDT: call type at +0x28, option at +0x29, the entry word +0x2a names the contact.
    const uint8_t pdt[][2] = {{1, 0}, {1, 2}, {0, 0}, {1, 1}};
    // Contacts 1 and 4 have call type 1 with options 0 and 1 and are offered. Contact 2 drops out
    // through option 2, contact 3 through call type 0.
    for (int n = 1; n <= 4; ++n) {
        uint8_t* r = image->Area(PDT_CONTACT_TABLE) + kPdtContactSize * static_cast<size_t>(n - 1);
        r[kPdtContactCallType] = pdt[n - 1][0];
        r[kPdtContactOption] = pdt[n - 1][1];
        r[kPdtContactEntry] = static_cast<uint8_t>(n);
        r[kPdtContactEntry + 1] = 0;
    }
    EXPECT_EQ(Numbers(GroupListKind::Pdt), (std::vector<int>{1, 4}));

    // MPT: group calls (+0x20 = 0) whose group attribute, at +0x27 (CPS rules 0 and 2) or +0x28 (rule 1), is
    // below 2.
    const uint8_t mpt[][3] = {{0, 0, 5}, {0, 2, 0}, {2, 0, 0}, {0, 1, 1}};
    // Contact 1 passes only by the byte at +0x27, contact 2 only by the one at +0x28, and contact
    // 4 by both. Contact 3 is no group call and never passes.
    for (int n = 1; n <= 4; ++n) {
        uint8_t* r = image->Area(MPT_CONTACT_TABLE) + kMptContactSize * static_cast<size_t>(n - 1);
        r[0x20] = mpt[n - 1][0];
        r[0x27] = mpt[n - 1][1];
        r[0x28] = mpt[n - 1][2];
    }
    struct Rule {
        uint8_t rule;
        std::vector<int> offered;
    };
    // The contacts stay the same from pass to pass, so only the rule byte changes the result:
    // rules 0 and 2 give 1 and 4, rule 1 gives 2 and 4, and rule 3 offers none.
    for (const Rule& r : {Rule{0, {1, 4}}, Rule{2, {1, 4}}, Rule{1, {2, 4}}, Rule{3, {}}}) {
        image->Area(MPT_PERSONAL_SETTINGS)[5] = r.rule;
        EXPECT_EQ(Numbers(GroupListKind::Mpt), r.offered) << int(r.rule);
    }
}

// The model is passed by name, so this needs neither an image nor a model scope. PDT and MPT lists
// hold 512 members on the XR410 but 16 on the XR620, while the DMR limit is already 16 on the
// XR410.
TEST(GroupListLimits, SixteenMembersInDmrListsAndOnTheXr620) {
    EXPECT_EQ(GroupMemberLimit(GroupListKind::Dmr, "XR410"), 16);
    EXPECT_EQ(GroupMemberLimit(GroupListKind::Pdt, "XR410"), 512);
    EXPECT_EQ(GroupMemberLimit(GroupListKind::Mpt, "XR410"), 512);
    EXPECT_EQ(GroupMemberLimit(GroupListKind::Pdt, "XR620"), 16);
    EXPECT_EQ(GroupMemberLimit(GroupListKind::Mpt, "XR620"), 16);
}
