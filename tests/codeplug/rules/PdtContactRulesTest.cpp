// The PDT contact rules: the group numbering, the number and name of a new contact, the batch add with its
// refusals, the display order, and what a deleted contact leaves behind in the other tables.
#include "codeplug/rules/PdtContactRules.h"
#include "ReferenceCheckedTest.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/MptContacts.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/areas/PdtPanelRecords.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/PdtMessageRules.h"
#include "codeplug/rules/RecordNames.h"
#include "codeplug/rules/ReferenceCheck.h"
#include "support/CodeplugModelScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace tablerules;

namespace {

// An image whose PDT tables are empty; contacts, groups and references are added by each test.
class PdtContactRules : public ReferenceCheckedTest {
protected:
    PdtContactRules() {
        for (const ImageArea& a :
             {PDT_CONTACT_TABLE, PDT_CONTACT_ORDER, PDT_COMMON_CONTACT_TABLE, PDT_GROUP_TABLE,
              PDT_CLUSTER_SLOT_LIST, ZONE_TABLE, PDT_SHORTCUT_TABLE, PDT_ONE_KEY_CALL_TABLE}) {
            data->FillArea(a, 0xFF);
        }
    }
    PDT_CONTACT_INFO& Contact(int entry) {
        return *data->At<PDT_CONTACT_INFO>(PDT_CONTACT_TABLE.Record(static_cast<size_t>(entry - 1)));
    }
    unsigned Word(size_t offset) { return data->Data()[offset] | (data->Data()[offset + 1] << 8); }
    void SetWord(size_t offset, unsigned v) {
        data->Data()[offset] = static_cast<uint8_t>(v);
        data->Data()[offset + 1] = static_cast<uint8_t>(v >> 8);
    }
    unsigned Order(int entry) { return Word(PDT_CONTACT_ORDER.Record(static_cast<size_t>(entry - 1))); }
    // Contact entry at display position row.
    void Add(int entry, uint32_t number, uint8_t type, int row, const QString& name = {}) {
        PDT_CONTACT_INFO& c = Contact(entry);
        std::memset(&c, 0, sizeof c);
        recordnames::SetSlotText(reinterpret_cast<uint8_t*>(c.name), sizeof c.name,
                                 name.isEmpty() ? QString::number(number) : name,
                                 TextFiller(PDT_CONTACT_TABLE));
        c.number = number;
        c.callType = type;
        c.entry = static_cast<uint16_t>(entry);
        SetWord(PDT_CONTACT_ORDER.Record(static_cast<size_t>(entry - 1)), static_cast<unsigned>(row));
    }
    QString Name(int entry) {
        return recordnames::SlotText(reinterpret_cast<const uint8_t*>(Contact(entry).name), 36);
    }
    size_t GroupAt(int group) { return PDT_GROUP_TABLE.Record(static_cast<size_t>(group - 1)); }
    void AddGroup(int group, std::vector<unsigned> members) {
        const size_t g = GroupAt(group);
        std::memset(data->Data() + g, 0xFF, kTrunkGroupSize);
        data->Data()[g] = 0;
        for (size_t i = 0; i < members.size(); ++i) {
            SetWord(g + kTrunkGroupMembers + 2 * i, members[i]);
        }
        SetWord(g + kTrunkGroupCount, static_cast<unsigned>(members.size()));
        SetWord(g + kTrunkGroupNumber, static_cast<unsigned>(group));
    }
    std::vector<unsigned> Members(int group) {
        std::vector<unsigned> m;
        const size_t g = GroupAt(group);
        for (unsigned i = 0; i < Word(g + kTrunkGroupCount); ++i) {
            m.push_back(Word(g + kTrunkGroupMembers + 2 * i));
        }
        return m;
    }
    ZONE_INFO& Zone(int n) { return *data->At<ZONE_INFO>(ZONE_TABLE.Record(static_cast<size_t>(n - 1))); }
    // Zone n in use with the members (the slots after them as they were).
    ZONE_INFO& UseZone(int n, std::initializer_list<uint16_t> members) {
        ZONE_INFO& zone = Zone(n);
        zone.inUse = 0;
        zone.memberCount = static_cast<uint16_t>(members.size());
        std::copy(members.begin(), members.end(), zone.members);
        return zone;
    }
    std::vector<uint8_t> Cluster() {
        const uint8_t* p = data->Area(PDT_CLUSTER_SLOT_LIST);
        return {p, p + 4};
    }

    std::unique_ptr<CMachineData>& data = image;
};

} // namespace

TEST(PdtNumbering, GroupSuccessorsStepMemberFleetAndPrefix) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {80020900, 80020901}, {80020999, 80021900}, {80099999, 80120900},
        {80699999, 32820900}, {80020200, 80020901}, {32820899, 32820901},
    };
    for (const auto& [from, next] : cases) {
        EXPECT_EQ(NextPdtGroupNumber(from), next) << from;
    }
}

TEST_F(PdtContactRules, NewContactFollowsTheLastGroupCallShown) {
    EXPECT_EQ(NextFreePdtNumber(*data), kFirstPdtGroupNumber); // no contact at all
    Add(1, 80020900, 1, 1);
    Add(2, 80020901, 1, 2);
    EXPECT_EQ(NextFreePdtNumber(*data), 80020902u);
    // The group shown last counts, not the highest slot; individual calls are skipped.
    Add(3, 80020999, 1, 3);
    Add(4, 32820200, 0, 4);
    EXPECT_EQ(NextFreePdtNumber(*data), 80021900u);
    Add(5, 80699999, 1, 5);
    EXPECT_EQ(NextFreePdtNumber(*data), 32820900u);
    // Numbers already there are stepped over.
    Add(6, 32820900, 1, 6);
    Add(7, 32820901, 0, 7);
    EXPECT_EQ(NextFreePdtNumber(*data), 32820902u);
}

TEST_F(PdtContactRules, NamesStepPastTakenNamesIndependentlyOfNumbers) {
    Add(1, 80020900, 1, 1);
    Add(2, 32820200, 0, 2, QStringLiteral("80020901"));
    const uint32_t number = NextFreePdtNumber(*data);
    EXPECT_EQ(number, 80020901u); // no contact has the number ...
    EXPECT_EQ(NextFreePdtName(*data, QString::number(number)),
              QStringLiteral("80020902")); // ... but the name
    EXPECT_EQ(NextFreePdtName(*data, QStringLiteral("Depot")), QStringLiteral("Depot"));

    InitPdtContact(*data, 2);
    EXPECT_EQ(Contact(3).number, 80020901u);
    EXPECT_EQ(Name(3), QStringLiteral("80020902"));
    EXPECT_EQ(Contact(3).callType, 1);
    EXPECT_EQ(Contact(3).entry, 3);
}

TEST_F(PdtContactRules, BatchAddRefusesWithTheTextOfTheFault) {
    struct Case {
        const char* start;
        bool group;
        int count;
        int text; // 0: added
    };
    const Case cases[] = {
        {"8002099", true, 1, 6657},   {"800209000", true, 1, 6657}, {"32720900", true, 1, 6660},
        {"80720900", true, 1, 6660},  {"80019900", true, 1, 6660},  {"80020899", true, 1, 6660},
        {"80066200", false, 1, 6660}, {"80020199", false, 1, 6660}, {"80020900", false, 1, 6660},
        {"80020995", true, 0, 6663},  {"80020995", true, 6, 6661},  {"32820200", false, 701, 6661},
        {"80020995", true, 5, 0},     {"32820200", false, 700, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        data->FillArea(PDT_CONTACT_TABLE, 0xFF);
        data->FillArea(PDT_CONTACT_ORDER, 0xFF);
        Add(1, 80020900, 1, 1);
        const std::vector<uint8_t> before(data->Data(), data->Data() + CMachineData::Size());
        EXPECT_EQ(BatchAddPdtContacts(*data, QString::fromLatin1(c.start), c.group, c.count), c.text);
        if (c.text != 0) {
            EXPECT_TRUE(std::memcmp(before.data(), data->Data(), before.size()) == 0);
        }
    }
}

TEST_F(PdtContactRules, BatchAddFillsFreeSlotsAtTheEndOfTheOrder) {
    Add(1, 80020900, 1, 2);
    Add(3, 80020901, 1, 1);
    ASSERT_EQ(BatchAddPdtContacts(*data, QStringLiteral("80030997"), true, 3), 0);
    EXPECT_EQ(Contact(2).number, 80030997u);
    EXPECT_EQ(Contact(4).number, 80030998u);
    EXPECT_EQ(Contact(5).number, 80030999u);
    EXPECT_EQ(Name(5), QStringLiteral("80030999"));
    EXPECT_EQ(Contact(5).entry, 5);
    EXPECT_EQ(Order(1), 2u);
    EXPECT_EQ(Order(3), 1u);
    EXPECT_EQ(Order(2), 3u);
    EXPECT_EQ(Order(4), 4u);
    EXPECT_EQ(Order(5), 5u);
}

TEST_F(PdtContactRules, BatchAddRefusesNumbersAndNamesTaken) {
    Add(1, 80020900, 1, 1);
    Add(2, 80020902, 0, 2, QStringLiteral("Gate"));
    Add(3, 80020950, 1, 3, QStringLiteral("80020960"));
    EXPECT_EQ(BatchAddPdtContacts(*data, QStringLiteral("80020899"), true, 3), 6660);
    EXPECT_EQ(BatchAddPdtContacts(*data, QStringLiteral("80020900"), true, 2), 3604);
    // 80020960 is no contact's number but a contact's name.
    EXPECT_EQ(BatchAddPdtContacts(*data, QStringLiteral("80020955"), true, 10), 3609);
    // 80020902 is taken by an individual call only.
    EXPECT_EQ(BatchAddPdtContacts(*data, QStringLiteral("80020901"), true, 2), 0);
}

TEST_F(PdtContactRules, BatchAddStopsAtTheContactLimit) {
    for (int e = 1; e <= 1020; ++e) {
        Add(e, 80020900u + static_cast<uint32_t>(e % 100), 1, e, QStringLiteral("c%1").arg(e));
    }
    EXPECT_EQ(BatchAddPdtContacts(*data, QStringLiteral("32820200"), false, 5), 6662);
    EXPECT_EQ(BatchAddPdtContacts(*data, QStringLiteral("32820200"), false, 4), 0);
}

TEST_F(PdtContactRules, AStoredOrderThatIsNotOneToCountOnceEachGivesSlotOrder) {
    Add(1, 80020900, 1, 3);
    Add(2, 80020901, 1, 1);
    Add(4, 80020902, 1, 2);
    EXPECT_EQ(PdtContactPositions(*data)[0], 3);
    EXPECT_EQ(PdtContactPositions(*data)[1], 1);
    EXPECT_EQ(PdtContactPositions(*data)[3], 2);
    for (unsigned broken : {0u, 4u, 1u, 0xFFFFu}) { // a gap, beyond the count, twice, none
        SetWord(PDT_CONTACT_ORDER.Record(3), broken);
        const std::vector<int> rows = PdtContactPositions(*data);
        EXPECT_EQ(rows[0], 1) << broken;
        EXPECT_EQ(rows[1], 2) << broken;
        EXPECT_EQ(rows[2], 0) << broken;
        EXPECT_EQ(rows[3], 3) << broken;
    }
}

TEST_F(PdtContactRules, GroupsKeepAMemberAndTheLastGroupCallStays) {
    Add(1, 80020900, 1, 1);
    Add(2, 80020901, 1, 2);
    Add(3, 32820200, 0, 3);
    AddGroup(1, {2});
    AddGroup(2, {2, 2});
    EXPECT_TRUE(PdtContactEmptiesGroups(*data, 2));
    EXPECT_FALSE(PdtContactEmptiesGroups(*data, 1)); // no member anywhere
    AddGroup(3, {1});
    EXPECT_FALSE(PdtContactEmptiesGroups(*data, 2));
    EXPECT_TRUE(OtherPdtGroupContactExists(*data, 1));
    Contact(2).callType = 0;
    EXPECT_FALSE(OtherPdtGroupContactExists(*data, 1));
}

// A fixture image where contact 2 is named everywhere: the only member of group 1, a member of group 3,
// listed in the cluster list, a member of zones 1 and 2, a common contact, one-touch operation 4 and one-key
// call 2.
TEST_F(PdtContactRules, PurgeLeavesNoReferenceToTheDeletedContact) {
    AllowDanglingReference(QStringLiteral("ZONE_TABLE record 1, ZONE_INFO.members[1] = 5:"),
                           "the zone names a channel the image does not hold");
    Add(1, 80020900, 1, 1);
    Add(2, 80020901, 1, 2);
    Add(3, 80020902, 1, 3);
    AddGroup(1, {2});
    AddGroup(2, {1});
    AddGroup(3, {3, 2, 1});
    std::memcpy(data->Area(PDT_CLUSTER_SLOT_LIST), "\x01\x03\x02", 3);
    ZONE_INFO& z1 = UseZone(1, {5, 0x2002, 0x2003});
    UseZone(2, {0x2002});
    for (unsigned i : {0u, 1u, 2u}) {
        SetWord(PDT_COMMON_CONTACT_TABLE.Record(i), i + 1);
        data->Data()[PDT_COMMON_CONTACT_TABLE.Record(i) + 2] = static_cast<uint8_t>(0x10 + i);
    }
    const size_t touch = PDT_SHORTCUT_TABLE.Record(3);
    std::memset(data->Data() + touch, 0x22, 48);
    SetWord(touch, 2);
    const size_t key = PDT_ONE_KEY_CALL_TABLE.Record(1);
    std::memset(data->Data() + key, 0x33, 48);
    SetWord(key, 2);

    const CAreaSet changed = PurgePdtContactReferences(*data, 2);

    EXPECT_EQ(data->Data()[GroupAt(1)], 0xFF); // left empty: erased whole
    EXPECT_EQ(Word(GroupAt(1) + kTrunkGroupNumber), 0xFFFFu);
    EXPECT_EQ(Members(2), (std::vector<unsigned>{1}));
    EXPECT_EQ(Members(3), (std::vector<unsigned>{3, 1}));
    EXPECT_EQ(Word(GroupAt(3) + kTrunkGroupMembers + 4), 0xFFFFu);
    EXPECT_EQ(Cluster(), (std::vector<uint8_t>{3, 2, 0xFF, 0xFF}));
    EXPECT_EQ(z1.memberCount, 2);
    EXPECT_EQ(z1.members[0], 5);
    EXPECT_EQ(z1.members[1], 0x2003);
    EXPECT_EQ(z1.members[2], 0xFFFF);
    EXPECT_EQ(Zone(2).inUse, 0xFF); // left empty: erased
    EXPECT_EQ(Word(PDT_COMMON_CONTACT_TABLE.Record(0)), 1u);
    EXPECT_EQ(Word(PDT_COMMON_CONTACT_TABLE.Record(1)), 3u);
    EXPECT_EQ(data->Data()[PDT_COMMON_CONTACT_TABLE.Record(1) + 2], 0x12); // the reference moved whole
    EXPECT_EQ(Word(PDT_COMMON_CONTACT_TABLE.Record(2)), 0xFFFFu);
    EXPECT_EQ(Word(touch), 0u);
    EXPECT_EQ(Word(touch + 2), 0u);
    EXPECT_EQ(Word(touch + 4), 0u);
    EXPECT_EQ(data->Data()[touch + 6], 0x22);
    EXPECT_EQ(Word(touch + 8) | (Word(touch + 10) << 16), 0u);
    EXPECT_EQ(data->Data()[touch + 12], 0x22);
    EXPECT_EQ(Word(key), 0u);
    EXPECT_EQ(Word(key + 4), 0u);
    EXPECT_EQ(data->Data()[key + 6], 0x33);
    for (const ImageArea& a : {PDT_GROUP_TABLE, PDT_CLUSTER_SLOT_LIST, ZONE_TABLE, PDT_COMMON_CONTACT_TABLE,
                               PDT_SHORTCUT_TABLE, PDT_ONE_KEY_CALL_TABLE}) {
        EXPECT_TRUE(changed.Contains(a)) << a.name;
    }
}

TEST_F(PdtContactRules, AClusterListLeftWithoutGroupsListsTheFirstGroupInUse) {
    Add(1, 80020900, 1, 1);
    Add(2, 80020901, 1, 2);
    AddGroup(1, {2});
    AddGroup(4, {1});
    std::memcpy(data->Area(PDT_CLUSTER_SLOT_LIST), "\x01", 1);
    PurgePdtContactReferences(*data, 2);
    EXPECT_EQ(Cluster(), (std::vector<uint8_t>{4, 0xFF, 0xFF, 0xFF}));
}

TEST_F(PdtContactRules, PurgeOfAnUnnamedContactChangesNothing) {
    Add(1, 80020900, 1, 1);
    AddGroup(1, {1});
    std::memcpy(data->Area(PDT_CLUSTER_SLOT_LIST), "\x01", 1);
    const std::vector<uint8_t> before(data->Data(), data->Data() + CMachineData::Size());
    EXPECT_TRUE(PurgePdtContactReferences(*data, 7).Empty());
    EXPECT_TRUE(std::memcmp(before.data(), data->Data(), before.size()) == 0);
}

// Contact 2 stops being a contact the group lists take: it leaves the groups, the zones and the common
// contacts; the one-key calls keep it with an action it still offers (the group action only while the group
// lists take it).
TEST_F(PdtContactRules, AContactNoLongerAGroupCallLeavesThePlacesThatTakeOnlyGroupCalls) {
    struct Case {
        const char* what;
        uint8_t callType, subType;
        bool leaves;
        unsigned groupAction; // the action of the one-key call that had the group action
    };
    const Case cases[] = {
        {"made an individual call", PDT_CONTACT_INFO::kIndividual, 0, true, PDT_ONE_KEY_CALL_INFO::kCall},
        {"group sub-type 2", PDT_CONTACT_INFO::kGroup, 2, true, PDT_ONE_KEY_CALL_INFO::kCall},
        {"group sub-type 1", PDT_CONTACT_INFO::kGroup, 1, false, PDT_ONE_KEY_CALL_INFO::kGroupAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const ImageArea& a : {PDT_COMMON_CONTACT_TABLE, PDT_GROUP_TABLE, PDT_CLUSTER_SLOT_LIST,
                                   ZONE_TABLE, PDT_ONE_KEY_CALL_TABLE}) {
            data->FillArea(a, 0xFF);
        }
        for (int e = 1; e <= 3; ++e) {
            Add(e, 80020900 + static_cast<uint32_t>(e), PDT_CONTACT_INFO::kGroup, e);
        }
        AddGroup(1, {2, 1});
        AddGroup(2, {2});
        std::memcpy(data->Area(PDT_CLUSTER_SLOT_LIST), "\x02\x01", 2);
        ZONE_INFO& zone = UseZone(1, {0x2002, 0x2001});
        SetWord(PDT_COMMON_CONTACT_TABLE.Record(0), 2);
        SetWord(PDT_COMMON_CONTACT_TABLE.Record(1), 1);
        auto& groupKey = *data->At<PDT_ONE_KEY_CALL_INFO>(PDT_ONE_KEY_CALL_TABLE.Record(0));
        groupKey = {};
        groupKey.contact = 2;
        groupKey.action = PDT_ONE_KEY_CALL_INFO::kGroupAction;
        auto& textKey = *data->At<PDT_ONE_KEY_CALL_INFO>(PDT_ONE_KEY_CALL_TABLE.Record(1));
        textKey = {};
        textKey.contact = 2;
        textKey.action = PDT_ONE_KEY_CALL_INFO::kQuickText;
        textKey.message = 3;
        Contact(2).callType = c.callType;
        Contact(2).subType = c.subType;

        const CAreaSet changed = PdtContactRetyped(*data, 2);

        const std::vector<unsigned> members =
            c.leaves ? std::vector<unsigned>{1} : std::vector<unsigned>{2, 1};
        EXPECT_EQ(Members(1), members);
        EXPECT_EQ(data->Data()[GroupAt(2)], c.leaves ? 0xFF : 0); // emptied: freed
        const std::vector<uint8_t> cluster =
            c.leaves ? std::vector<uint8_t>{1, 0xFF, 0xFF, 0xFF} : std::vector<uint8_t>{2, 1, 0xFF, 0xFF};
        EXPECT_EQ(Cluster(), cluster);
        EXPECT_EQ(zone.memberCount, c.leaves ? 1 : 2);
        EXPECT_EQ(zone.members[0], c.leaves ? 0x2001 : 0x2002);
        EXPECT_EQ(Word(PDT_COMMON_CONTACT_TABLE.Record(0)), c.leaves ? 1u : 2u);
        EXPECT_EQ(groupKey.contact, 2);
        EXPECT_EQ(groupKey.action, c.groupAction);
        EXPECT_EQ(textKey.action, PDT_ONE_KEY_CALL_INFO::kQuickText);
        EXPECT_EQ(textKey.message, 3);
        EXPECT_EQ(changed.Contains(PDT_GROUP_TABLE), c.leaves);
        EXPECT_EQ(changed.Contains(ZONE_TABLE), c.leaves);
        EXPECT_EQ(changed.Contains(PDT_COMMON_CONTACT_TABLE), c.leaves);
    }
}

// The group action of a one-key call is offered only for a contact the group lists take. A group contact
// moved to sub-type 2 left on such a call is a reference of the wrong kind; the retype rule gives the call
// the call action, and a call that names the contact anew takes it too, while the actions the contact still
// offers stay.
TEST_F(PdtContactRules, AGroupContactOfSubTypeTwoKeepsNoOneKeyGroupAction) {
    using Key = PDT_ONE_KEY_CALL_INFO;
    CodeplugModelScope model{"NB305D", 20, 4}; // a trunking codeplug: the PDT fields are checked
    data->SetDefaults();
    Add(2, 80020901, PDT_CONTACT_INFO::kGroup, 2);
    const auto key = [&](int n) -> Key& {
        return *data->At<Key>(PDT_ONE_KEY_CALL_TABLE.Record(static_cast<size_t>(n - 1)));
    };
    key(1) = {2, Key::kGroupAction, 0, {}};
    key(2) = {2, Key::kStatus, 0, {}};
    key(3) = {1, Key::kGroupAction, 0, {}};
    key(4) = {1, Key::kQuickText, 0, {}};
    ASSERT_TRUE(DescribeDanglingReferences(*data).isEmpty())
        << DescribeDanglingReferences(*data).join(u'\n').toStdString();

    Contact(2).subType = 2;
    EXPECT_EQ(PdtContactCallClass(*data, 2), PdtCallClass::ExcludedGroup);
    const QStringList wrong = DescribeDanglingReferences(*data);
    ASSERT_EQ(wrong.size(), 1) << wrong.join(u'\n').toStdString();
    EXPECT_TRUE(wrong[0].contains(QStringLiteral("PDT_ONE_KEY_CALL_INFO.contact"))) << wrong[0].toStdString();

    const CAreaSet changed = PdtContactRetyped(*data, 2);
    EXPECT_TRUE(changed.Contains(PDT_ONE_KEY_CALL_TABLE));
    EXPECT_EQ(key(1).contact, 2);
    EXPECT_EQ(key(1).action, Key::kCall);
    EXPECT_EQ(key(2).action, Key::kStatus);
    EXPECT_TRUE(DescribeDanglingReferences(*data).isEmpty())
        << DescribeDanglingReferences(*data).join(u'\n').toStdString();

    // Named anew: the group action becomes the call; an action the contact offers stays.
    SetPdtOneKeyContact(*data, 3, 2);
    SetPdtOneKeyContact(*data, 4, 2);
    EXPECT_EQ(key(3).action, Key::kCall);
    EXPECT_EQ(key(4).action, Key::kQuickText);
    for (const auto& [action, offered] :
         {std::pair{Key::kNone, true}, std::pair{Key::kCall, true}, std::pair{Key::kQuickText, true},
          std::pair{Key::kStatus, true}, std::pair{Key::kGroupAction, false}}) {
        EXPECT_EQ(PdtOneKeyActionOffered(PdtCallClass::ExcludedGroup, action), offered) << action;
    }
    EXPECT_TRUE(DescribeDanglingReferences(*data).isEmpty())
        << DescribeDanglingReferences(*data).join(u'\n').toStdString();
}

// The one-touch operations follow their contact's kind as the one-key calls do, all fifteen of them (the
// page shows ten): a group action left on a contact the group lists no longer take takes the call (nothing
// when the contact offers no call) and sends no message, the number stays, and the actions the contact still
// offers stay.
TEST_F(PdtContactRules, ARetypedContactLeavesItsOneTouchOperationsOnlyActionsItOffers) {
    using S = PDT_SHORTCUT_INFO;
    using Key = PDT_ONE_KEY_CALL_INFO;
    CodeplugModelScope model{"NB305D", 20, 4}; // a trunking codeplug: the PDT fields are checked
    struct Case {
        const char* what;
        uint8_t callType, subType;
        unsigned groupAction; // the action the entries with the group action end with
    };
    const Case cases[] = {
        {"made an individual call", PDT_CONTACT_INFO::kIndividual, 0, Key::kCall},
        {"group sub-type 2", PDT_CONTACT_INFO::kGroup, 2, Key::kCall},
        {"another call type", 2, 0, Key::kNone},
        {"group sub-type 1", PDT_CONTACT_INFO::kGroup, 1, Key::kGroupAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data->SetDefaults();
        Add(2, 80020901, PDT_CONTACT_INFO::kGroup, 2);
        const auto entry = [&](int n) -> S& {
            return *data->At<S>(PDT_SHORTCUT_TABLE.Record(static_cast<size_t>(n - 1)));
        };
        entry(1).contact = 2;
        entry(1).action = Key::kGroupAction;
        entry(2).contact = 2;
        entry(2).action = Key::kQuickText;
        entry(2).message = 0;
        entry(3).contact = 1;
        entry(3).action = Key::kGroupAction;
        entry(12).contact = 2; // not shown on the page
        entry(12).action = Key::kGroupAction;
        entry(12).message = 7;
        entry(12).number = 12345678;
        ASSERT_TRUE(DescribeDanglingReferences(*data).isEmpty())
            << DescribeDanglingReferences(*data).join(u'\n').toStdString();

        Contact(2).callType = c.callType;
        Contact(2).subType = c.subType;
        const bool excluded = c.groupAction != Key::kGroupAction;
        // The kind check finds the two group actions naming a contact the group lists do not take.
        const QStringList wrong = DescribeDanglingReferences(*data);
        EXPECT_EQ(wrong.size(), excluded ? 2 : 0) << wrong.join(u'\n').toStdString();
        EXPECT_EQ(wrong.filter(QStringLiteral("PDT_SHORTCUT_INFO.contact")).size(), wrong.size());

        const CAreaSet changed = PdtContactRetyped(*data, 2);

        EXPECT_EQ(changed.Contains(PDT_SHORTCUT_TABLE), excluded);
        for (int n : {1, 12}) {
            SCOPED_TRACE(n);
            EXPECT_EQ(entry(n).contact, 2);
            EXPECT_EQ(entry(n).action, c.groupAction);
        }
        EXPECT_EQ(entry(1).message, 0);
        EXPECT_EQ(entry(12).message, excluded ? 0 : 7);
        EXPECT_EQ(entry(12).number, 12345678u);
        EXPECT_EQ(entry(2).action, c.groupAction == Key::kNone ? Key::kNone : Key::kQuickText);
        EXPECT_EQ(entry(3).action, Key::kGroupAction);
        EXPECT_TRUE(DescribeDanglingReferences(*data).isEmpty())
            << DescribeDanglingReferences(*data).join(u'\n').toStdString();
    }
}
