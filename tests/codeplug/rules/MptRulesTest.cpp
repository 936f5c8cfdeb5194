// The MPT rules on a trunking codeplug: the system switch between the working areas and the six stores (with
// a save and load of all six systems), the contact delete and rebuild with the groups, group slots and
// standby group that name contacts, the dial rule and variant rebuilds, and the number checks the pages
// share.
#include "codeplug/rules/MptRules.h"
#include "ReferenceCheckedTest.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/areas/MptSystems.h"
#include "codeplug/rules/RecordNames.h"

#include "support/CodeplugModelScope.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace tablerules;

namespace {

class MptRulesTest : public ReferenceCheckedTest {
protected:
    TempProgramFolder folder;
    CodeplugModelScope model{"NB305D", 4, 4};

    MptRulesTest() { image->SetDefaults(); }

    MPT_MULTI_SYSTEM_INFO& Systems() {
        return *image->At<MPT_MULTI_SYSTEM_INFO>(MPT_MULTI_SYSTEM_SETTINGS.offset);
    }
    MPT_CONTACT_INFO& Contact(int n) {
        return *image->At<MPT_CONTACT_INFO>(MPT_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    TRUNK_GROUP_INFO& Group(int g) {
        return *image->At<TRUNK_GROUP_INFO>(MPT_GROUP_TABLE.Record(static_cast<size_t>(g - 1)));
    }
    MPT_HUNT_INFO& Hunt() { return *image->At<MPT_HUNT_INFO>(MPT_HUNT_SETTINGS.offset); }
    MPT_PERSONAL_INFO& Personal() { return *image->At<MPT_PERSONAL_INFO>(MPT_PERSONAL_SETTINGS.offset); }
    uint8_t* Slots() { return image->Area(MPT_CLUSTER_SLOT_LIST); }
    QString Alias(int system) { return recordnames::SlotText(Systems().alias[system], 32); }

    // Contacts 1..n: contact 1 the default group call, the others named "C<n>" of the given call types.
    void UseContacts(std::initializer_list<int> types) {
        int n = 2;
        for (int type : types) {
            MPT_CONTACT_INFO& c = Contact(n);
            std::memcpy(&c, &Contact(1), sizeof c);
            recordnames::SetSlotText(c.name, 32, QStringLiteral("C%1").arg(n), TextFiller(MPT_CONTACT_TABLE));
            c.callType = static_cast<uint8_t>(type);
            ++n;
        }
    }
    void UseGroup(int g, std::initializer_list<int> members) {
        TRUNK_GROUP_INFO& group = Group(g);
        std::memset(&group, 0xFF, sizeof group);
        group.inUse = 0;
        int m = 0;
        for (int member : members) {
            group.members[m++] = static_cast<uint16_t>(member);
        }
        group.memberCount = static_cast<uint16_t>(m);
        group.number = static_cast<uint16_t>(g);
    }
    void SetSlots(std::initializer_list<int> groups) {
        std::memset(Slots(), 0xFF, 32);
        int i = 0;
        for (int g : groups) {
            Slots()[i++] = static_cast<uint8_t>(g);
        }
    }
    std::vector<int> SlotList() {
        std::vector<int> list;
        for (int i = 0; i < 32 && Slots()[i] != 0xFF; ++i) {
            list.push_back(Slots()[i]);
        }
        return list;
    }
    std::vector<int> Members(int g) {
        std::vector<int> list;
        for (int m = 0; m < Group(g).memberCount; ++m) {
            list.push_back(Group(g).members[m]);
        }
        return list;
    }
    std::vector<uint8_t> Bytes(const ImageArea& area) {
        return std::vector<uint8_t>(image->Area(area), image->Area(area) + area.size);
    }
    std::vector<uint8_t> SavedFile() {
        CRecFile file;
        EXPECT_TRUE(image->SaveToRecordFile(file));
        return file.Bytes();
    }
};

} // namespace

TEST_F(MptRulesTest, SwitchingSystemsAndBackRoundTripsTheContactsUnchanged) {
    SetMptSystemEnabled(*image, 2, true);
    UseContacts({2, 0});
    const auto system1Contacts = Bytes(MPT_CONTACT_TABLE);

    const CAreaSet changed = SelectMptSystem(*image, 2);
    EXPECT_TRUE(changed.Contains(MPT_CONTACT_TABLE));
    EXPECT_EQ(g_nMptCurrentSystem, 2);
    EXPECT_EQ(SelectedMptSystem(*image), 2);
    EXPECT_EQ(MptContactCount(*image), 1); // system 3 still holds the defaults
    recordnames::SetSlotText(Contact(1).name, 32, QStringLiteral("Third"), TextFiller(MPT_CONTACT_TABLE));
    const auto system3Contacts = Bytes(MPT_CONTACT_TABLE);

    SelectMptSystem(*image, 0);
    EXPECT_EQ(Bytes(MPT_CONTACT_TABLE), system1Contacts);
    SelectMptSystem(*image, 2);
    EXPECT_EQ(Bytes(MPT_CONTACT_TABLE), system3Contacts);
    // Choosing the current system again changes nothing.
    EXPECT_TRUE(SelectMptSystem(*image, 2).Empty());
}

TEST_F(MptRulesTest, EnablingAndDisablingSystemsMovesTheSelectionAndTheWorkingAreas) {
    SetMptSystemEnabled(*image, 2, true);
    EXPECT_EQ(Alias(2), "NetWork 3");
    EXPECT_EQ(EnabledMptSystems(*image), (std::vector<int>{0, 2}));
    SelectMptSystem(*image, 2);
    Hunt().systemCode = 0x1234; // an edit of system 3 in the working areas

    // Disabling the selected system moves the selection to system 1 and files the working areas under system
    // 3 before system 1's stores come in: nothing is kept for a disabled system.
    SetMptSystemEnabled(*image, 2, false);
    EXPECT_EQ(SelectedMptSystem(*image), 0);
    EXPECT_EQ(g_nMptCurrentSystem, 0);
    EXPECT_EQ(Alias(2), "");
    EXPECT_NE(Hunt().systemCode, 0x1234);
    EXPECT_EQ(image->At<MPT_HUNT_INFO>(MPT_SYSTEM_HUNT_STORE.Record(2))->systemCode, 0x1234);

    // The last enabled system stays enabled.
    bool refused = false;
    EXPECT_TRUE(SetMptSystemEnabled(*image, 0, false, &refused).Empty());
    EXPECT_TRUE(refused);
    EXPECT_EQ(Systems().enabled[0], 1);
}

TEST_F(MptRulesTest, SixEnabledSystemsSaveLoadAndSaveByteIdentical) {
    for (int s = 1; s < kMptSystems; ++s) {
        SetMptSystemEnabled(*image, s, true);
    }
    // Each system gets contacts, a dial rule and a system code of its own.
    for (int s = 0; s < kMptSystems; ++s) {
        SelectMptSystem(*image, s);
        MptDialRuleChanged(*image, s % 3);
        if (s % 2 == 1) {
            UseContacts({2, 0});
        }
        Hunt().systemCode = static_cast<uint16_t>(0x100 + s);
    }
    SelectMptSystem(*image, 4);
    const std::vector<uint8_t> first = SavedFile();

    CRecFile file;
    ASSERT_TRUE(image->SaveToRecordFile(file));
    auto loaded = std::make_unique<CMachineData>();
    ASSERT_TRUE(loaded->LoadFromRecordFile(file));
    EXPECT_EQ(g_nMptCurrentSystem, 4);
    EXPECT_EQ(loaded->At<MPT_HUNT_INFO>(MPT_HUNT_SETTINGS.offset)->systemCode, 0x104);
    CRecFile again;
    ASSERT_TRUE(loaded->SaveToRecordFile(again));
    EXPECT_EQ(again.Bytes(), first);
}

TEST_F(MptRulesTest, DeletingAContactRenumbersTheReferencesAboveIt) {
    UseContacts({0, 0, 0, 0}); // contacts 2..5, group calls as the groups take them
    UseGroup(1, {2, 3, 5});
    UseGroup(2, {3});
    UseGroup(3, {4});
    SetSlots({2, 1, 3});
    Hunt().standbyGroup = 3; // contact 4

    const CAreaSet changed = MptContactDeleted(*image, 3);
    EXPECT_TRUE(changed.Contains(MPT_CONTACT_TABLE));
    EXPECT_TRUE(changed.Contains(MPT_GROUP_TABLE));
    EXPECT_TRUE(changed.Contains(MPT_CLUSTER_SLOT_LIST));
    EXPECT_TRUE(changed.Contains(MPT_HUNT_SETTINGS));
    EXPECT_EQ(MptContactCount(*image), 4);
    EXPECT_EQ(recordnames::SlotText(Contact(3).name, 32), "C4");
    EXPECT_EQ(Contact(5).callType, 0xFF);
    EXPECT_EQ(Members(1), (std::vector<int>{2, 4})); // 3 removed, 5 lowered to 4
    EXPECT_EQ(Group(2).inUse, 0xFF);                 // its only member went: freed
    EXPECT_EQ(Members(3), (std::vector<int>{3}));
    EXPECT_EQ(SlotList(), (std::vector<int>{1, 3}));
    EXPECT_EQ(Hunt().standbyGroup, 2); // still contact "C4", now contact 3
    // Contact 1 is never deleted.
    EXPECT_TRUE(MptContactDeleted(*image, 1).Empty());
}

// Contact 3 stops being a group call: it leaves the groups (an emptied group is freed and leaves the slots)
// and, as the standby group, gives way to the first other group call.
TEST_F(MptRulesTest, AContactNoLongerAGroupCallLeavesTheGroupsAndTheStandbyGroup) {
    UseContacts({2, 0, 0}); // contact 2 individual, 3 and 4 group calls
    UseGroup(1, {3, 4});
    UseGroup(2, {3});
    SetSlots({2, 1});
    Hunt().standbyGroup = 2; // contact 3
    Contact(3).callType = 2;

    const CAreaSet changed = MptContactRetyped(*image, 3);

    EXPECT_EQ(Members(1), (std::vector<int>{4}));
    EXPECT_EQ(Group(2).inUse, 0xFF);
    EXPECT_EQ(SlotList(), (std::vector<int>{1}));
    EXPECT_EQ(Hunt().standbyGroup, 0); // contact 1, the first group call
    EXPECT_TRUE(changed.Contains(MPT_GROUP_TABLE));
    EXPECT_TRUE(changed.Contains(MPT_CLUSTER_SLOT_LIST));
    EXPECT_TRUE(changed.Contains(MPT_HUNT_SETTINGS));
    // A group call stays where it is.
    EXPECT_TRUE(MptContactRetyped(*image, 4).Empty());
    EXPECT_EQ(Members(1), (std::vector<int>{4}));
}

struct SlotCase {
    const char* name;
    std::vector<int> slotsBefore;
    std::vector<int> slotsAfter;
};

class MptSlotRepair : public MptRulesTest, public ::testing::WithParamInterface<SlotCase> {};

// Groups 1 and 2 hold only contact 2; group 3 holds contact 3. Deleting contact 2 frees groups 1 and 2.
TEST_P(MptSlotRepair, DeletingTheOnlyMemberFreesTheGroupAndItsSlots) {
    UseContacts({0, 0});
    UseGroup(1, {2});
    UseGroup(2, {2});
    UseGroup(3, {3});
    std::memset(Slots(), 0xFF, 32);
    for (size_t i = 0; i < GetParam().slotsBefore.size(); ++i) {
        Slots()[i] = static_cast<uint8_t>(GetParam().slotsBefore[i]);
    }
    MptContactDeleted(*image, 2);
    EXPECT_EQ(SlotList(), GetParam().slotsAfter);
    EXPECT_EQ(Members(3), (std::vector<int>{2}));
    EXPECT_EQ(Slots()[31], 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Cases, MptSlotRepair,
                         ::testing::Values(SlotCase{"AdjacentSlotsBothGo", {3, 1, 2}, {3}},
                                           SlotCase{"FreedAtTheFront", {1, 2, 3}, {3}},
                                           SlotCase{
                                               "EmptiedListRefilledWithTheFirstGroupInUse", {1, 2}, {3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MptRulesTest, DeletingTheStandbyGroupMovesItToTheFirstGroupCall) {
    UseContacts({2, 0});
    Hunt().standbyGroup = 2; // contact 3
    MptContactDeleted(*image, 3);
    EXPECT_EQ(Hunt().standbyGroup, 0);
    EXPECT_EQ(MptStandbyChoices(*image), (std::vector<int>{0}));
}

TEST_F(MptRulesTest, TheDialRuleChangeRebuildsContactsGroupsAndSchemes) {
    UseContacts({0, 2});
    UseGroup(1, {1, 3});
    UseGroup(2, {2});
    SetSlots({2, 1});
    Hunt().standbyGroup = 1;

    const CAreaSet changed = MptDialRuleChanged(*image, kMptDialRule1343);
    EXPECT_TRUE(changed.Contains(MPT_CONTACT_TABLE));
    EXPECT_EQ(Personal().dialRule, 1);
    EXPECT_EQ(MptContactCount(*image), 1);
    EXPECT_EQ(Contact(1).address.r1343.fleet, 2001);
    EXPECT_EQ(Contact(1).address.r1343.number, 900);
    EXPECT_EQ(Members(1), (std::vector<int>{1}));
    EXPECT_EQ(Group(2).inUse, 0xFF);
    EXPECT_EQ(SlotList(), (std::vector<int>{1}));
    EXPECT_EQ(Hunt().standbyGroup, 0);

    // The two-digit variant rebuilds the contacts and the MPT1343 schemes for it.
    MptVariantChanged(*image, 0);
    EXPECT_EQ(g_nMptDialVariant, 0);
    EXPECT_EQ(Contact(1).address.r1343.number, 90);
    const auto rows = Mpt1343Schemes(*image);
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[1].firstFleet, 2036);
    EXPECT_EQ(rows[1].size, 70);

    // Back to "CPS4610": preset 2 of the CPS schemes, row 9 (scheme 28).
    MptDialRuleChanged(*image, 2);
    const auto* row9 = image->At<MPT_CPS_DIAL_SCHEME_INFO>(MPT_CPS_DIAL_SCHEME_TABLE.Record(8));
    EXPECT_EQ(row9->number, 28);
    EXPECT_EQ(row9->start1, 3241);
    EXPECT_EQ(row9->length1, 354);
    EXPECT_EQ(row9->start2, 3595);
    EXPECT_EQ(row9->length2, 51);
    EXPECT_EQ(Contact(1).address.cps.fleet, 20);
    EXPECT_TRUE(MptDialRuleChanged(*image, 2).Empty());
}

struct AddressCase {
    const char* text;
    int rule;
    bool valid;
};

TEST(MptAlarmAddress, TheFormsOfEachDialRule) {
    const AddressCase cases[] = {
        {"2008170", 0, true},     {"2008170", 1, true},     {"2008180", 1, false},    {"1998170", 0, false},
        {"20020200", 0, true},    {"20080200", 0, false},   {"20020199", 0, false},   {"20020999", 0, true},
        {"20020200", 1, false},   {"200200120", 1, true},   {"200200199", 1, false},  {"2002001201", 1, true},
        {"2002001999", 1, false}, {"2002001201", 0, false}, {"3286050998", 1, false}, {"3276050998", 1, true},
        {"200200a20", 1, false},  {"", 0, false},
    };
    for (const AddressCase& c : cases) {
        EXPECT_EQ(IsValidMptAlarmAddress(QString::fromLatin1(c.text), c.rule), c.valid)
            << c.text << " rule " << c.rule;
    }
}

TEST(MptNumberRanges, ByDialRuleVariantAndCallType) {
    struct Case {
        int rule, variant, type, min, max;
    };
    const Case cases[] = {
        {1, 0, 0, 90, 98},   {1, 0, 2, 20, 89},   {1, 0, 5, 20, 98},
        {1, 1, 0, 900, 998}, {1, 1, 2, 200, 899}, {1, 1, 3, 200, 998},
        {0, 0, 0, 900, 999}, {2, 1, 2, 200, 899}, {0, 1, 6, 200, 999},
    };
    for (const Case& c : cases) {
        const NumberRange r = MptContactNumberRange(c.rule, c.variant, c.type);
        EXPECT_EQ(r.min, c.min) << c.rule << c.variant << c.type;
        EXPECT_EQ(r.max, c.max) << c.rule << c.variant << c.type;
    }
}

TEST_F(MptRulesTest, SchemeChecksFollowTheNeighbouringBlocks) {
    MptDialRuleChanged(*image, kMptDialRule1343);
    const auto rows = Mpt1343Schemes(*image); // three-digit defaults
    int size = 0;
    EXPECT_FALSE(CheckMpt1343Scheme(rows, 1, false, 2340, 1, &size)); // below 2001 + 700 / 2
    EXPECT_TRUE(CheckMpt1343Scheme(rows, 1, false, 2400, 1, &size));
    EXPECT_EQ(size, 602); // 2 x (2701 - 2400)
    auto moved = rows;
    moved[1] = {2400, 602, false};
    EXPECT_FALSE(CheckMpt1343Scheme(moved, 1, true, 700, 1));
    EXPECT_TRUE(CheckMpt1343Scheme(moved, 1, true, 602, 1));
    EXPECT_FALSE(CheckMpt1343Scheme(rows, 1, true, 701, 1));  // odd
    EXPECT_FALSE(CheckMpt1343Scheme(rows, 0, true, 702, 1));  // above an individual block
    EXPECT_TRUE(CheckMpt1343Scheme(rows, 0, false, 6050, 1)); // the first and last rows: any fleet
    EXPECT_TRUE(CheckMpt1343Scheme(rows, 20, false, 2001, 1));
    EXPECT_FALSE(CheckMpt1343Scheme(rows, 20, true, 102, 1)); // group block
}

TEST_F(MptRulesTest, StatusNumbersTakeTheNextFreeOne) {
    auto* table = image->At<MPT_STATUS_TABLE_INFO>(MPT_STATUS_MESSAGE_TABLE.offset);
    for (int i = 0; i < 31; ++i) { // messages numbered 0..30
        table->number[i] = static_cast<uint8_t>(i + 1);
        table->code[i] = static_cast<uint8_t>(i);
    }
    EXPECT_EQ(NextFreeMptStatusNumber(*image, 30, -1), 31);
    EXPECT_EQ(NextFreeMptStatusNumber(*image, 5, -1), 31);
    EXPECT_EQ(NextFreeMptStatusNumber(*image, 31, -1), 31);
    EXPECT_EQ(NextFreeMptStatusNumber(*image, 3, 4), 4); // message 5 does not block its own number
    table->number[31] = 32;
    table->code[31] = 31;
    EXPECT_EQ(NextFreeMptStatusNumber(*image, 2, -1), -1);
}
