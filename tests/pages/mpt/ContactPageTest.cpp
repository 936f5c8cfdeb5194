// The MPT contact page as a user meets it: cells clicked and typed into, call types chosen, Add and Delete
// pressed; the contact records, groups, group slots and the standby group checked byte for byte.
#include "pages/mpt/MptContactFrm.h"

#include "codeplug/rules/MptRules.h"

#include "MptPageTest.h"

#include <QComboBox>
#include <QScrollBar>

namespace {

using P = CMptContactFrm;

class ContactPageTest : public GridPageTest<P, MptEnv> {
protected:
    QComboBox* List() { return Ui::ById<QComboBox>(page, P::kList); }
    void ChooseInCell(int row, int col, const QString& text) {
        ClickCell(grid, row, col);
        ASSERT_TRUE(List()->isVisible());
        const int item = List()->findText(text);
        ASSERT_GE(item, 0) << text.toStdString();
        List()->setCurrentIndex(item);
        emit List()->activated(item);
    }
    void UseRule(int rule, int variant) {
        tablerules::MptDialRuleChanged(env.Image(), rule);
        tablerules::MptVariantChanged(env.Image(), variant);
        g_bDataModified = 0;
    }
    // Contacts 2..n named "C<n>" of the given call types, added through the page.
    void AddContacts(std::initializer_list<int> types) {
        for (int type : types) {
            Press(P::kAdd);
            const int row = Rows();
            TypeCell(row, P::kName, QStringLiteral("C%1").arg(row));
            if (type == 2) {
                ChooseInCell(row, P::kType, Lang(7257));
            }
        }
    }
};

} // namespace

TEST_F(ContactPageTest, ANewCodeplugShowsTheGroupCallThatCannotBeChangedOrDeleted) {
    Open();
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(1, P::kName), "Group Call 1");
    EXPECT_EQ(Cell(1, P::kType), Lang(7255));
    EXPECT_EQ(Cell(1, P::kPrefix), "200");
    EXPECT_EQ(Cell(1, P::kFleet), "20");
    EXPECT_EQ(Cell(1, P::kNumber), "900");
    EXPECT_EQ(Cell(1, P::kAttribute), Lang(6619));
    ClickCell(grid, 1, P::kType);
    EXPECT_FALSE(List()->isVisible());
    EXPECT_FALSE(W<QPushButton>(page, P::kDelete)->isEnabled());
}

TEST_F(ContactPageTest, AddedContactsTakeTheFirstFreeGroupCallNumbers) {
    Open();
    Press(P::kAdd);
    TypeCell(2, P::kName, QStringLiteral("Group Call 3"));
    Press(P::kAdd);
    Press(P::kAdd);
    Press(P::kAdd);
    // "Group Call 2x" does not block 2; the pattern with 1 and 3 does.
    EXPECT_EQ(Cell(3, P::kName), "Group Call 2");
    EXPECT_EQ(Cell(4, P::kName), "Group Call 4");
    EXPECT_EQ(Cell(5, P::kName), "Group Call 5");
    EXPECT_EQ(env.ContactName(5), "Group Call 5");
    EXPECT_EQ(env.Contact(5).callType, 0);
    EXPECT_EQ(env.Contact(5).address.cps.number, 900);
    EXPECT_EQ(env.Contact(6).callType, 0xFF);
    EXPECT_EQ(g_bDataModified, 1);
}

TEST_F(ContactPageTest, TypedNumbersAreClampedByDialRuleVariantAndCallType) {
    struct Case {
        int rule, variant, type, col;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {1, 0, 0, P::kNumber, "7", "90"},    {1, 0, 0, P::kNumber, "99", "98"},
        {1, 0, 2, P::kNumber, "7", "20"},    {1, 0, 2, P::kNumber, "95", "89"},
        {0, 1, 0, P::kFleet, "85", "79"},    {1, 1, 0, P::kFleet, "100", "2001"},
        {0, 1, 2, P::kNumber, "950", "899"}, {0, 1, 0, P::kPrefix, "400", "327"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " rule " + std::to_string(c.rule));
        env.CloseAll();
        UseRule(c.rule, c.variant);
        Open();
        Press(P::kAdd);
        if (c.type == 2) {
            ChooseInCell(2, P::kType, Lang(7257));
        }
        TypeCell(2, c.col, QString::fromLatin1(c.typed));
        EXPECT_EQ(Cell(2, c.col), c.stored);
        const MPT_CONTACT_INFO& stored = env.Contact(2);
        int value = 0;
        if (c.col == P::kNumber) {
            value = c.rule == 1 ? stored.address.r1343.number : stored.address.cps.number;
        } else if (c.col == P::kFleet) {
            value = c.rule == 1 ? stored.address.r1343.fleet : stored.address.cps.fleet;
        } else {
            value = c.rule == 1 ? stored.address.r1343.prefix : stored.address.cps.prefix;
        }
        EXPECT_EQ(QString::number(value), c.stored);
    }
}

TEST_F(ContactPageTest, AnIndividualCallGetsItsDefaultsAndLosesTheAttribute) {
    Open();
    Press(P::kAdd);
    TypeCell(2, P::kFleet, QStringLiteral("33"));
    ChooseInCell(2, P::kType, Lang(7257));
    EXPECT_EQ(Cell(2, P::kPrefix), "200");
    EXPECT_EQ(Cell(2, P::kFleet), "20");
    EXPECT_EQ(Cell(2, P::kNumber), "200");
    EXPECT_EQ(Cell(2, P::kAttribute), "");
    const MPT_CONTACT_INFO& c = env.Contact(2);
    EXPECT_EQ(c.callType, 2);
    EXPECT_EQ(c.address.cps.fleet, 20);
    EXPECT_EQ(c.address.cps.number, 200);
    EXPECT_EQ(c.address.cps.attribute, 0xFF);
    ClickCell(grid, 2, P::kAttribute); // shaded: no editor
    EXPECT_FALSE(List()->isVisible());
}

// In a language that shows the call types alike, and the attributes alike, the item the user moves to in
// the list is the one stored, and a later edit of the row keeps it.
TEST_F(ContactPageTest, CallTypesAndAttributesAreStoredByTheirValueWhenTheirCaptionsAreAlike) {
    env.SameCaption({7255, 7257}, QStringLiteral("Call"));
    env.SameCaption({6619, 6620, 6621}, QStringLiteral("Attribute"));
    Open();
    Press(P::kAdd);
    ASSERT_EQ(Rows(), 2);
    ASSERT_EQ(env.Contact(2).callType, 0);
    ASSERT_EQ(env.Contact(2).address.cps.attribute, 0);
    // The attribute list opens on the stored attribute; a step down stores the next one.
    for (int attribute : {1, 2}) {
        ClickCell(grid, 2, P::kAttribute);
        ASSERT_TRUE(List()->isVisible());
        EXPECT_EQ(List()->currentIndex(), attribute - 1);
        QTest::keyClick(List(), Qt::Key_Down);
        EXPECT_FALSE(List()->isVisible());
        EXPECT_EQ(env.Contact(2).address.cps.attribute, attribute);
    }
    ClickCell(grid, 2, P::kAttribute);
    ASSERT_TRUE(List()->isVisible());
    EXPECT_EQ(List()->currentIndex(), 2);
    // Contact 1's attribute is stored apart from contact 2's.
    ClickCell(grid, 1, P::kAttribute);
    ASSERT_TRUE(List()->isVisible());
    EXPECT_EQ(List()->currentIndex(), 0);
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(env.Contact(1).address.cps.attribute, 1);
    EXPECT_EQ(env.Contact(2).address.cps.attribute, 2);
    // The individual call one step down the type list.
    ClickCell(grid, 2, P::kType);
    ASSERT_TRUE(List()->isVisible());
    EXPECT_EQ(List()->currentIndex(), 0);
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(env.Contact(2).callType, 2);
    EXPECT_EQ(env.Contact(2).address.cps.number, 200);
    EXPECT_EQ(env.Contact(2).address.cps.attribute, 0xFF);
    EXPECT_EQ(Cell(2, P::kAttribute), "");
    ClickCell(grid, 2, P::kAttribute); // shaded: no editor
    EXPECT_FALSE(List()->isVisible());
    // A typed number keeps the individual call.
    TypeCell(2, P::kNumber, QStringLiteral("250"));
    EXPECT_EQ(env.Contact(2).callType, 2);
    EXPECT_EQ(env.Contact(2).address.cps.number, 250);
    ClickCell(grid, 2, P::kType);
    ASSERT_TRUE(List()->isVisible());
    EXPECT_EQ(List()->currentIndex(), 1);
    // Opened again, the page shows the stored rows and a row's edit keeps its type and attribute.
    env.CloseAll();
    Open();
    TypeCell(1, P::kName, QStringLiteral("First"));
    TypeCell(2, P::kName, QStringLiteral("Second"));
    EXPECT_EQ(env.Contact(1).callType, 0);
    EXPECT_EQ(env.Contact(1).address.cps.attribute, 1);
    EXPECT_EQ(env.Contact(2).callType, 2);
    EXPECT_EQ(env.Contact(2).address.cps.number, 250);
}

TEST_F(ContactPageTest, DeletingAContactCleansUpGroupsSlotsAndTheStandbyGroup) {
    Open();
    AddContacts({0, 2, 0}); // contacts 2, 3, 4
    auto group = [&](int g, std::initializer_list<int> members) {
        TRUNK_GROUP_INFO& info = env.Group(g);
        std::memset(&info, 0xFF, sizeof info);
        info.inUse = 0;
        int m = 0;
        for (int member : members) {
            info.members[m++] = static_cast<uint16_t>(member);
        }
        info.memberCount = static_cast<uint16_t>(m);
        info.number = static_cast<uint16_t>(g);
    };
    group(1, {2, 4});
    group(2, {2});
    uint8_t* slotList = env.Image().Area(MPT_CLUSTER_SLOT_LIST);
    std::memset(slotList, 0xFF, 32);
    slotList[0] = 2;
    slotList[1] = 1;
    env.Hunt().standbyGroup = 1; // contact 2
    g_bDataModified = 0;

    grid->SetRow(2);
    Press(P::kDelete);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(2, P::kName), "C3");
    EXPECT_EQ(env.ContactName(3), "C4");
    EXPECT_EQ(env.Contact(4).callType, 0xFF);
    EXPECT_EQ(env.Group(1).memberCount, 1);
    EXPECT_EQ(env.Group(1).members[0], 3); // contact 4 is now contact 3
    EXPECT_EQ(env.Group(1).members[1], 0xFFFF);
    EXPECT_EQ(env.Group(2).inUse, 0xFF); // its only member went
    EXPECT_EQ(slotList[0], 1);
    EXPECT_EQ(slotList[1], 0xFF);
    EXPECT_EQ(env.Hunt().standbyGroup, 0); // the first group call
    EXPECT_EQ(g_bDataModified, 1);
}

TEST_F(ContactPageTest, NamesAreCheckedAndASixteenCharacterNameHasNoTerminator) {
    Open();
    Press(P::kAdd);
    TypeCell(2, P::kName, QStringLiteral("Group Call 1"));
    EXPECT_EQ(Cell(2, P::kName), "Group Call 2");
    TypeCell(2, P::kName, QString());
    EXPECT_EQ(env.ContactName(2), "Group Call 2");
    EXPECT_EQ(env.Messages().size(), 2);
    TypeCell(2, P::kName, QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(env.ContactName(2), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(env.Contact(2).name[30], 'P');
    EXPECT_EQ(env.Contact(2).callType, 0);
}

TEST_F(ContactPageTest, OpeningAndClosingAfterAnEditLeavesTheModifiedFlagSetOnlyByTheEdit) {
    Open();
    env.CloseAll();
    EXPECT_EQ(g_bDataModified, 0);
    Open();
    TypeCell(1, P::kName, QStringLiteral("Depot"));
    env.CloseAll();
    EXPECT_EQ(env.ContactName(1), "Depot");
    EXPECT_EQ(g_bDataModified, 1);
}

TEST_F(ContactPageTest, ScrollingTheGridStoresTheNameBeingTyped) {
    Open();
    for (int i = 0; i < 20; ++i) {
        Press(P::kAdd);
    }
    ClickCell(grid, 2, P::kName);
    ASSERT_TRUE(Editor()->isVisible());
    Editor()->selectAll();
    QTest::keyClick(Editor(), Qt::Key_Delete);
    QTest::keyClicks(Editor(), QStringLiteral("Depot"));
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_GT(bar->maximum(), bar->value());
    bar->setValue(bar->maximum());
    EXPECT_FALSE(Editor()->isVisible());
    EXPECT_EQ(Cell(2, P::kName), "Depot");
    EXPECT_EQ(env.ContactName(2), "Depot");
}

// A group call made an individual call in its type cell leaves the groups (an emptied group is freed and
// leaves the slots) and, as the standby group, gives way to the first group call.
TEST_F(ContactPageTest, AGroupCallMadeAnIndividualCallLeavesTheGroupsAndTheStandbyGroup) {
    Open();
    AddContacts({0, 0}); // contacts 2 and 3, group calls
    for (const auto& [g, members] :
         {std::pair{1, std::vector<uint16_t>{2, 3}}, {2, std::vector<uint16_t>{2}}}) {
        TRUNK_GROUP_INFO& info = env.Group(g);
        std::memset(&info, 0xFF, sizeof info);
        info.inUse = 0;
        info.number = static_cast<uint16_t>(g);
        info.memberCount = static_cast<uint16_t>(members.size());
        std::copy(members.begin(), members.end(), info.members);
    }
    uint8_t* slotList = env.Image().Area(MPT_CLUSTER_SLOT_LIST);
    std::memset(slotList, 0xFF, 32);
    slotList[0] = 2;
    slotList[1] = 1;
    env.Hunt().standbyGroup = 1; // contact 2

    ChooseInCell(2, P::kType, Lang(7257));

    EXPECT_EQ(env.Contact(2).callType, 2);
    EXPECT_EQ(env.Group(1).memberCount, 1);
    EXPECT_EQ(env.Group(1).members[0], 3);
    EXPECT_EQ(env.Group(2).inUse, 0xFF);
    EXPECT_EQ(slotList[0], 1);
    EXPECT_EQ(slotList[1], 0xFF);
    EXPECT_EQ(env.Hunt().standbyGroup, 0); // contact 1, the first group call
}

// A group attribute the list does not offer (here 7) shows no text and no item; Enter on the list,
// closing the page and an edit of another cell of the row keep it until the user chooses an attribute.
TEST_F(ContactPageTest, AnAttributeTheListDoesNotOfferShowsNoneAndIsKeptUntilOneIsChosen) {
    env.Contact(1).address.cps.attribute = 7;
    g_bDataModified = 0;
    const auto before = env.Snapshot();
    Open();
    EXPECT_EQ(Cell(1, P::kAttribute), "");
    ClickCell(grid, 1, P::kAttribute);
    ASSERT_TRUE(List()->isVisible());
    EXPECT_EQ(List()->currentIndex(), -1);
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_FALSE(List()->isVisible());
    EXPECT_EQ(Cell(1, P::kAttribute), "");
    ClickCell(grid, 1, P::kAttribute);
    env.CloseAll(); // the page stores what it shows and closes with the list open
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);

    Open();
    TypeCell(1, P::kName, QStringLiteral("Depot"));
    EXPECT_EQ(env.ContactName(1), "Depot");
    EXPECT_EQ(env.Contact(1).address.cps.attribute, 7);
    ChooseInCell(1, P::kAttribute, Lang(6620));
    EXPECT_EQ(Cell(1, P::kAttribute), Lang(6620));
    EXPECT_EQ(env.Contact(1).address.cps.attribute, 1);
}
