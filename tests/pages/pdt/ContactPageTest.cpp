// The PDT contact grid as a user meets it: numbers and names of new contacts, the batch add and its messages,
// the call type that follows a typed number, the contacts that must stay, and what a deletion leaves behind.
#include "PdtPageTest.h"

#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/areas/PdtPanelRecords.h"
#include "codeplug/rules/ReferenceCheck.h"
#include "pages/pdt/PdtBaseOneKeyCallFrm.h"
#include "pages/pdt/PdtBaseShortCutFrm.h"
#include "pages/pdt/PdtCommonContactFrm.h"
#include "pages/pdt/PdtContactFrm.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace {

using C = CPdtContactFrm;

class PdtContactPage : public GridPageTest<C, PdtEnv> {
protected:
    // What the list of a page's cell in row 1 offers, opened by a click as the user opens it.
    QStringList ListOfCell(QWidget* on, CMSHFlexGrid* cells, int column, int listId) {
        ClickCell(cells, 1, column);
        auto* list = Ui::ById<QComboBox>(on, listId);
        if (!list || !list->isVisible()) {
            ADD_FAILURE() << "no list on the cell";
            return {};
        }
        QStringList items;
        for (int i = 0; i < list->count(); ++i) {
            items << list->itemText(i);
        }
        return items;
    }
    // The ways contact 2 stops being one the group lists take; by sub-type 2 it is still a group call.
    struct WayOut {
        const char* what;
        std::function<void()> change;
        bool stillAGroupCall;
    };
    std::vector<WayOut> WaysOutOfTheGroupLists() {
        return {{"call-type list", [this] { ChooseCell(2, C::kCallType, 0); }, false},
                {"typed number", [this] { TypeCell(2, C::kNumber, QStringLiteral("32820300")); }, false},
                {"sub-type 2", [this] { ChooseCell(2, C::kSubType, 2); }, true}};
    }
    QComboBox* List() { return Ui::ById<QComboBox>(page, C::kCombo); }
    void ChooseCell(int row, int col, int item) {
        ClickCell(grid, row, col);
        ASSERT_TRUE(List()->isVisible());
        List()->setCurrentIndex(item);
        emit List()->activated(item);
    }
    void SelectRow(int row) { ClickCell(grid, row, C::kCallType); }
    // Zone 1 in use with the members.
    ZONE_INFO& UseZone(std::initializer_list<uint16_t> members) {
        ZONE_INFO& zone = *env.Image().At<ZONE_INFO>(ZONE_TABLE.Record(0));
        std::memset(&zone, 0xFF, sizeof zone);
        zone.inUse = 0;
        zone.memberCount = 0;
        for (const uint16_t m : members) {
            zone.AddMember(m);
        }
        return zone;
    }
    // Contacts of the numbers, group calls unless below member 900, entry n at row n.
    void UseContacts(std::initializer_list<uint32_t> numbers) {
        env.ClearContacts();
        int n = 0;
        for (uint32_t number : numbers) {
            ++n;
            env.AddContact(n, number, number % 1000 >= 900 ? 1 : 0, n);
        }
    }
    QStringList Column(int col) {
        QStringList texts;
        for (int r = 1; r <= Rows(); ++r) {
            texts << Cell(r, col);
        }
        return texts;
    }
};

} // namespace

TEST_F(PdtContactPage, OpensOnTheDefaultContactOfATrunkingRadio) {
    Open();
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(1, C::kNumber), QStringLiteral("80020900"));
    EXPECT_EQ(Cell(1, C::kCallType), Lang(3806));
    EXPECT_EQ(Cell(1, C::kSubType), Lang(6619));
    EXPECT_EQ(Cell(1, C::kName), QStringLiteral("80020900"));
}

TEST_F(PdtContactPage, AddNumbersAfterTheLastGroupCallAndNamesPastTakenNames) {
    struct Case {
        std::vector<uint32_t> numbers;
        QString next;
    };
    const Case cases[] = {
        {{80020900, 80020901}, QStringLiteral("80020902")},
        {{80020900, 80020999}, QStringLiteral("80021900")},
        {{80020900, 80099999}, QStringLiteral("80120900")},
        {{80020900, 80699999, 32820200}, QStringLiteral("32820900")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next.toStdString());
        env.ClearContacts();
        int n = 0;
        for (uint32_t number : c.numbers) {
            ++n;
            env.AddContact(n, number, number % 1000 >= 900 ? 1 : 0, n);
        }
        Open();
        Press(C::kAdd);
        ASSERT_EQ(Rows(), n + 1);
        EXPECT_EQ(Cell(n + 1, C::kNumber), c.next);
        EXPECT_EQ(Cell(n + 1, C::kName), c.next);
        EXPECT_EQ(env.Contact(n + 1).number, c.next.toUInt());
        EXPECT_EQ(env.Contact(n + 1).callType, 1);
        EXPECT_EQ(env.Order(n + 1), static_cast<unsigned>(n + 1));
        env.CloseAll();
    }
}

TEST_F(PdtContactPage, ANewContactIsNamedPastANameTaken) {
    UseContacts({80020900});
    env.AddContact(2, 32820200, 0, 2, QStringLiteral("80020901"));
    Open();
    Press(C::kAdd);
    EXPECT_EQ(Cell(3, C::kNumber), QStringLiteral("80020901"));
    EXPECT_EQ(Cell(3, C::kName), QStringLiteral("80020902"));
}

TEST_F(PdtContactPage, BatchAddShowsWhyItRefuses) {
    struct Case {
        const char* start;
        int type; // 0 individual, 1 group
        const char* count;
        int text; // 0: added
    };
    const Case cases[] = {
        {"8002090", 1, "1", 6657},  {"32720900", 1, "1", 6660},   {"80719900", 1, "1", 6660},
        {"80066200", 0, "1", 6660}, {"80020899", 1, "1", 6660},   {"80020995", 1, "0", 6663},
        {"80020995", 1, "6", 6661}, {"32820200", 0, "701", 6661}, {"80020900", 1, "2", 3604},
        {"80020995", 1, "5", 0},    {"32820200", 0, "700", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        UseContacts({80020900});
        env.fixture.Prompts().Clear();
        Open();
        TypeInto(page, C::kBatchStart, QString::fromLatin1(c.start));
        TypeInto(page, C::kBatchCount, QString::fromLatin1(c.count));
        Choose(page, C::kBatchType, c.type);
        Click(page, C::kBatchAdd);
        if (c.text) {
            EXPECT_EQ(env.Messages(), QStringList{Lang(c.text)});
            EXPECT_EQ(Rows(), 1);
        } else {
            EXPECT_TRUE(env.Messages().isEmpty());
            EXPECT_EQ(Rows(), 1 + QString::fromLatin1(c.count).toInt());
            EXPECT_EQ(grid->GetRow(), Rows()); // the last row is current
            EXPECT_EQ(Cell(2, C::kNumber), QString::fromLatin1(c.start));
            EXPECT_EQ(Cell(2, C::kCallType), Lang(3805 + c.type));
        }
        env.CloseAll();
    }
}

TEST_F(PdtContactPage, DeletingPositionThreeOfFiveMovesTheLaterOnesUp) {
    env.ClearContacts();
    // Slots and positions differ: entry e is shown at row 6 - e.
    for (int e = 1; e <= 5; ++e) {
        env.AddContact(e, 80020900u + static_cast<uint32_t>(e), 1, 6 - e);
    }
    Open();
    ASSERT_EQ(Cell(3, C::kNumber), QStringLiteral("80020903"));
    SelectRow(3);
    Press(C::kDelete);
    EXPECT_EQ(Column(C::kNumber), (QStringList{"80020905", "80020904", "80020902", "80020901"}));
    EXPECT_EQ(Column(0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(env.Byte(PDT_CONTACT_TABLE.Record(2)), 0xFF);
    EXPECT_EQ(env.Order(3), 0xFFFFu);
    EXPECT_EQ(env.Order(5), 1u);
    EXPECT_EQ(env.Order(4), 2u);
    EXPECT_EQ(env.Order(2), 3u);
    EXPECT_EQ(env.Order(1), 4u);
}

TEST_F(PdtContactPage, ABrokenStoredOrderShowsTheContactsInSlotOrder) {
    UseContacts({80020901, 80020902, 80020903});
    env.SetWord(PDT_CONTACT_ORDER.Record(0), 3); // rows 3, 2, 3: one twice, one missing
    Open();
    EXPECT_EQ(Column(C::kNumber), (QStringList{"80020901", "80020902", "80020903"}));
    Press(C::kAdd);
    EXPECT_EQ(env.Order(1), 1u); // written back repaired with the change
    EXPECT_EQ(env.Order(3), 3u);
    EXPECT_EQ(env.Order(4), 4u);
}

TEST_F(PdtContactPage, ATypedNumberDecidesTheCallType) {
    UseContacts({80020900, 80020901, 32820200});
    Open();
    TypeCell(2, C::kNumber, QStringLiteral("32820300"));
    EXPECT_EQ(Cell(2, C::kCallType), Lang(3805));
    EXPECT_EQ(Cell(2, C::kSubType), Lang(3805));
    EXPECT_EQ(env.Contact(2).callType, 0);
    EXPECT_EQ(env.Contact(2).number, 32820300u);
    TypeCell(3, C::kNumber, QStringLiteral("80030950"));
    EXPECT_EQ(env.Contact(3).callType, 1);
    EXPECT_EQ(Cell(3, C::kSubType), Lang(6619));
}

TEST_F(PdtContactPage, NumbersTakenEmptyOrZeroAreRefused) {
    UseContacts({80020900, 80020901});
    Open();
    for (const auto& [typed, text] : {std::pair{QStringLiteral("80020900"), 3604},
                                      {QStringLiteral(""), 80032},
                                      {QStringLiteral("00000000"), 3603}}) {
        env.fixture.Prompts().Clear();
        TypeCell(2, C::kNumber, typed);
        EXPECT_EQ(env.Messages(), QStringList{Lang(text)}) << typed.toStdString();
        EXPECT_EQ(env.Contact(2).number, 80020901u);
    }
    EXPECT_EQ(Editor()->maxLength(), 8);
}

TEST_F(PdtContactPage, ThePstnNumberIsKeptAsText) {
    UseContacts({80020900, 32820200});
    Open();
    ChooseCell(2, C::kSubType, 1); // PSTN
    EXPECT_EQ(env.Contact(2).number, 0xFFFFFFFFu);
    EXPECT_STREQ(env.Contact(2).dialText, "32820200");
    TypeCell(2, C::kNumber, QStringLiteral("00861012345678901234"));
    EXPECT_STREQ(env.Contact(2).dialText, "00861012345678901234");
    EXPECT_EQ(Cell(2, C::kNumber), QStringLiteral("00861012345678901234"));
    EXPECT_EQ(Editor()->maxLength(), 31);
}

TEST_F(PdtContactPage, TheFixedNumberIsNotEdited) {
    UseContacts({80020900, 16777215});
    env.Contact(2).callType = 1;
    Open();
    ClickCell(grid, 2, C::kNumber);
    EXPECT_FALSE(Editor()->isVisible());
    ClickCell(grid, 1, C::kNumber);
    EXPECT_TRUE(Editor()->isVisible());
}

TEST_F(PdtContactPage, TheLastGroupCallAndTheLastGroupMemberStay) {
    UseContacts({80020900, 32820200});
    Open();
    ChooseCell(1, C::kCallType, 0);
    EXPECT_EQ(env.Messages(), QStringList{Lang(80051)});
    EXPECT_EQ(env.Contact(1).callType, 1);
    EXPECT_EQ(Cell(1, C::kCallType), Lang(3806));
    env.fixture.Prompts().Clear();
    SelectRow(1);
    Press(C::kDelete);
    EXPECT_EQ(env.Messages(), QStringList{Lang(80051)});
    EXPECT_EQ(Rows(), 2);
    env.CloseAll();

    UseContacts({80020900, 80020901});
    env.AddGroup(PDT_GROUP_TABLE, 1, QStringLiteral("G1"), {2});
    env.AddGroup(PDT_GROUP_TABLE, 2, QStringLiteral("G2"), {2, 2});
    env.fixture.Prompts().Clear();
    Open();
    SelectRow(2);
    Press(C::kDelete);
    EXPECT_EQ(env.Messages(), QStringList{Lang(3608)});
    EXPECT_EQ(Rows(), 2);
    env.fixture.Prompts().Clear();
    ChooseCell(2, C::kCallType, 0);
    EXPECT_EQ(env.Messages(), QStringList{Lang(3606)});
    EXPECT_EQ(env.Contact(2).callType, 1);
}

TEST_F(PdtContactPage, DeletingAContactClearsItEverywhereAndTheOpenCommonContactsShowIt) {
    UseContacts({80020900, 80020901, 80020902});
    env.AddGroup(PDT_GROUP_TABLE, 1, QStringLiteral("G1"), {2});
    env.AddGroup(PDT_GROUP_TABLE, 2, QStringLiteral("G2"), {1, 3});
    env.SetSlots(PDT_CLUSTER_SLOT_LIST, {1, 2});
    ZONE_INFO& zone = UseZone({0x2002, 0x2001});
    for (unsigned i : {0u, 1u, 2u}) {
        env.SetWord(PDT_COMMON_CONTACT_TABLE.Record(i), i + 1);
    }
    auto* common = env.Open<CPdtCommonContactFrm>();
    ASSERT_EQ(ListTexts(common, CPdtCommonContactFrm::kMembers),
              (QStringList{"80020900", "80020901", "80020902"}));
    Open();
    SelectRow(2);
    Press(C::kDelete);
    EXPECT_TRUE(env.Messages().isEmpty());
    EXPECT_EQ(env.Byte(PDT_GROUP_TABLE.Record(0)), 0xFF);
    EXPECT_EQ(env.Slots(PDT_CLUSTER_SLOT_LIST), (std::vector<uint8_t>{2, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(zone.memberCount, 1);
    EXPECT_EQ(zone.members[0], 0x2001);
    EXPECT_EQ(env.Word(PDT_COMMON_CONTACT_TABLE.Record(1)), 3u);
    EXPECT_EQ(ListTexts(common, CPdtCommonContactFrm::kMembers), (QStringList{"80020900", "80020902"}));
}

TEST_F(PdtContactPage, AnIndividualNumberTypedIntoAGroupContactThatMustStayIsRefusedAndChangesNothing) {
    UseContacts({80020900, 32820200});
    Open();
    TypeCell(1, C::kNumber, QStringLiteral("32820300")); // the only group call
    EXPECT_EQ(env.Messages(), QStringList{Lang(80051)});
    EXPECT_EQ(env.Contact(1).callType, 1);
    EXPECT_EQ(env.Contact(1).number, 80020900u);
    EXPECT_EQ(Cell(1, C::kCallType), Lang(3806));
    env.CloseAll();

    UseContacts({80020900, 80020901});
    env.AddGroup(PDT_GROUP_TABLE, 1, QStringLiteral("G1"), {2}); // contact 2 the last member of any group
    env.fixture.Prompts().Clear();
    Open();
    TypeCell(2, C::kNumber, QStringLiteral("32820300"));
    EXPECT_EQ(env.Messages(), QStringList{Lang(3606)});
    EXPECT_EQ(env.Contact(2).callType, 1);
    EXPECT_EQ(env.Contact(2).number, 80020901u);

    // A refused number leaves the call type as it was: 32820200 is another individual contact's number...
    env.CloseAll();
    UseContacts({80020900, 80020901, 32820200});
    env.fixture.Prompts().Clear();
    Open();
    TypeCell(2, C::kNumber, QStringLiteral("32820200"));
    EXPECT_EQ(env.Messages(), QStringList{Lang(3604)});
    EXPECT_EQ(env.Contact(2).callType, 1); // ...so contact 2 stays a group call
    EXPECT_EQ(env.Contact(2).number, 80020901u);
    EXPECT_EQ(Cell(2, C::kCallType), Lang(3806));
}

// Contact 2 stops being a contact the group lists take, by the call-type list, a typed individual number or
// group sub-type 2: it leaves the groups, the zones and the common contacts, which take only group calls, and
// its one-key call with the group action, which only those contacts offer, gets the call action.
TEST_F(PdtContactPage, AContactNoLongerAGroupCallLeavesThePlacesThatTakeOnlyGroupCalls) {
    for (const WayOut& c : WaysOutOfTheGroupLists()) {
        SCOPED_TRACE(c.what);
        env.CloseAll();
        UseContacts({80020900, 80020901, 80020902});
        env.AddGroup(PDT_GROUP_TABLE, 1, QStringLiteral("G1"), {2, 1});
        env.AddGroup(PDT_GROUP_TABLE, 2, QStringLiteral("G2"), {3});
        env.SetSlots(PDT_CLUSTER_SLOT_LIST, {1, 2});
        ZONE_INFO& zone = UseZone({0x2002, 0x2003});
        env.Image().FillArea(PDT_COMMON_CONTACT_TABLE, 0xFF);
        env.SetWord(PDT_COMMON_CONTACT_TABLE.Record(0), 2);
        env.SetWord(PDT_COMMON_CONTACT_TABLE.Record(1), 3);
        auto& key = *env.Image().At<PDT_ONE_KEY_CALL_INFO>(PDT_ONE_KEY_CALL_TABLE.Record(0));
        key = {};
        key.contact = 2;
        key.action = PDT_ONE_KEY_CALL_INFO::kGroupAction;
        env.fixture.Prompts().Clear();
        Open();

        c.change();

        EXPECT_TRUE(env.Messages().isEmpty()) << env.Messages().join(u'\n').toStdString();
        EXPECT_EQ(env.Word(PDT_GROUP_TABLE.Record(0) + kTrunkGroupCount), 1u);
        EXPECT_EQ(env.Word(PDT_GROUP_TABLE.Record(0) + kTrunkGroupMembers), 1u);
        EXPECT_EQ(zone.memberCount, 1);
        EXPECT_EQ(zone.members[0], 0x2003);
        EXPECT_EQ(env.Word(PDT_COMMON_CONTACT_TABLE.Record(0)), 3u);
        EXPECT_EQ(key.contact, 2);
        EXPECT_EQ(key.action, PDT_ONE_KEY_CALL_INFO::kCall);
    }
}

// A group contact moved to sub-type 2 is no longer one the group lists take, and only those offer the group
// action: its one-key call takes the call, the one-key page offers it no group action, opening and closing
// that page changes no byte, and the kind check finds nothing.
TEST_F(PdtContactPage, AGroupContactMovedToSubTypeTwoIsOfferedNoOneKeyGroupAction) {
    using K = CPdtBaseOneKeyCallFrm;
    UseContacts({80020900, 80020901});
    auto& key = *env.Image().At<PDT_ONE_KEY_CALL_INFO>(PDT_ONE_KEY_CALL_TABLE.Record(0));
    key.contact = 2;
    key.action = PDT_ONE_KEY_CALL_INFO::kGroupAction;
    key.message = 0;
    ASSERT_TRUE(tablerules::DescribeDanglingReferences(env.Image()).isEmpty());
    Open();
    ChooseCell(2, C::kSubType, 2);
    EXPECT_TRUE(env.Messages().isEmpty());
    EXPECT_EQ(env.Contact(2).subType, 2);
    EXPECT_EQ(key.contact, 2);
    EXPECT_EQ(key.action, PDT_ONE_KEY_CALL_INFO::kCall);
    env.CloseAll();

    K* keys = env.Open<K>();
    CMSHFlexGrid* keyGrid = keys->Grid();
    EXPECT_EQ(keyGrid->GetTextMatrix(1, K::kContact), QStringLiteral("80020901"));
    EXPECT_EQ(keyGrid->GetTextMatrix(1, K::kAction), Lang(6120));
    const auto before = env.Snapshot();
    EXPECT_EQ(ListOfCell(keys, keyGrid, K::kAction, K::kCombo),
              (QStringList{Lang(6106), Lang(6120), Lang(6118), Lang(6119)}));
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_TRUE(tablerules::DescribeDanglingReferences(env.Image()).isEmpty())
        << tablerules::DescribeDanglingReferences(env.Image()).join(u'\n').toStdString();
}

// Contact 2 stops being one the group lists take, by the call-type list, a typed individual number or
// sub-type 2, while the one-touch page is open behind the contact page: its one-touch operations with the
// group action, shown (1) or not (12), take the call, and the open page, reloaded, does not write the group
// action back when it closes. Opened again, the page shows the call, offers no group action, changes no byte,
// and the kind check finds nothing.
TEST_F(PdtContactPage, AContactNoLongerInTheGroupListsIsOfferedNoOneTouchGroupAction) {
    using S = CPdtBaseShortCutFrm;
    const auto entry = [this](int n) -> PDT_SHORTCUT_INFO& {
        return *env.Image().At<PDT_SHORTCUT_INFO>(PDT_SHORTCUT_TABLE.Record(static_cast<size_t>(n - 1)));
    };
    for (const WayOut& c : WaysOutOfTheGroupLists()) {
        SCOPED_TRACE(c.what);
        env.CloseAll();
        UseContacts({80020900, 80020901});
        for (int n : {1, 12}) {
            entry(n).contact = 2;
            entry(n).action = S::kFurther;
            entry(n).message = 0;
        }
        ASSERT_TRUE(tablerules::DescribeDanglingReferences(env.Image()).isEmpty());
        env.Open<S>();
        Open();

        c.change();

        EXPECT_TRUE(env.Messages().isEmpty()) << env.Messages().join(u'\n').toStdString();
        env.CloseAll();
        for (int n : {1, 12}) {
            SCOPED_TRACE(n);
            EXPECT_EQ(entry(n).contact, 2);
            EXPECT_EQ(entry(n).action, S::kCall);
        }

        S* touches = env.Open<S>();
        CMSHFlexGrid* touchGrid = touches->Grid();
        EXPECT_EQ(touchGrid->GetTextMatrix(1, S::kContactCol), QStringLiteral("80020901"));
        EXPECT_EQ(touchGrid->GetTextMatrix(1, S::kActionCol), Lang(c.stillAGroupCall ? 6120 : 6117));
        const auto before = env.Snapshot();
        EXPECT_EQ(ListOfCell(touches, touchGrid, S::kActionCol, S::kCombo),
                  (QStringList{Lang(6106), Lang(c.stillAGroupCall ? 6120 : 6117), Lang(6119)}));
        env.CloseAll();
        EXPECT_EQ(env.FirstDifference(before), -1);
        EXPECT_TRUE(tablerules::DescribeDanglingReferences(env.Image()).isEmpty())
            << tablerules::DescribeDanglingReferences(env.Image()).join(u'\n').toStdString();
    }
}
