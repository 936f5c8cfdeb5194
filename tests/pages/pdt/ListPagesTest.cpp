// The group (cluster) list and common contact pages as a user meets them: in the PDT and the MPT mode, lists
// rebuilt by number, ordered insertion, the group that stays, Up and Down, and nothing written unless
// changed.
#include "PdtPageTest.h"

#include "pages/pdt/PdtCommonContactFrm.h"
#include "pages/pdt/PdtContactClusterListFrm.h"

namespace {

using L = CPdtContactClusterListFrm;
using CC = CPdtCommonContactFrm;

class PdtListPages : public ::testing::Test {
protected:
    PdtEnv env;
    // The buttons act on the current row of a list, so a test sets that row before it clicks.
    // Where it does not, it relies on the row the page has chosen itself.
    void SelectAvailable(QWidget* page, int row) { W<QListWidget>(page, L::kAvailable)->setCurrentRow(row); }
    void SelectMember(QWidget* page, int row) { W<QListWidget>(page, L::kMembers)->setCurrentRow(row); }
};

} // namespace

TEST_F(PdtListPages, TheClusterListEditsTheListOfItsMode) {
    struct Mode {
        uint8_t mode;
        ImageArea groups;
        ImageArea list;
        ImageArea other;
    };
    const Mode modes[] = {{1, PDT_GROUP_TABLE, PDT_CLUSTER_SLOT_LIST, MPT_CLUSTER_SLOT_LIST},
                          {2, MPT_GROUP_TABLE, MPT_CLUSTER_SLOT_LIST, PDT_CLUSTER_SLOT_LIST}};
    // Both rounds share one image. In the second, the untouched list is the PDT list that the
    // first round stored, so the check on the other mode also proves that this result survives.
    for (const Mode& m : modes) {
        SCOPED_TRACE(static_cast<int>(m.mode));
        // Erasing the table leaves the four groups added below as the only defined ones.
        env.Image().FillArea(m.groups, 0xFF);
        for (int g : {3, 5, 7, 9}) {
            env.AddGroup(m.groups, g, QStringLiteral("Group %1").arg(g));
        }
        env.SetSlots(m.list, {7, 3, 12}); // 12 is no defined group: it drops out
        const auto other = env.Slots(m.other);
        // The mode is set before the page opens, because the page picks its group table and slot
        // list by it.
        g_nTrunkingMode = m.mode;
        auto* page = env.Open<L>();
        // The members keep the order of their slots, 7 before 3, while the groups on offer run by
        // number.
        EXPECT_EQ(ListTexts(page, L::kMembers), (QStringList{"Group 7", "Group 3"}));
        EXPECT_EQ(ListTexts(page, L::kAvailable), (QStringList{"Group 5", "Group 9"}));
        SelectAvailable(page, 0);
        Click(page, L::kAdd); // group 5 goes before the first greater number
        // The search stops at the first member greater than 5, which is 7 in the top row. The 3
        // further down plays no part, since the user's order need not be ascending.
        EXPECT_EQ(ListTexts(page, L::kMembers), (QStringList{"Group 5", "Group 7", "Group 3"}));
        SelectMember(page, 2);
        Click(page, L::kUp);
        EXPECT_EQ(ListTexts(page, L::kMembers), (QStringList{"Group 5", "Group 3", "Group 7"}));
        env.CloseAll();
        // The slots hold group numbers in the order shown, and the free slot after them is filled
        // with 0xFF.
        EXPECT_EQ(env.Slots(m.list), (std::vector<uint8_t>{5, 3, 7, 0xFF}));
        EXPECT_EQ(env.Slots(m.other), other);
    }
}

TEST_F(PdtListPages, ClusterGroupsAreFoundByNumberNotByName) {
    env.Image().FillArea(PDT_GROUP_TABLE, 0xFF);
    // The names differ in case alone and the lower number comes first. A lookup by name that
    // ignores case would find group 2 for the stored 4.
    env.AddGroup(PDT_GROUP_TABLE, 2, QStringLiteral("Depot"));
    env.AddGroup(PDT_GROUP_TABLE, 4, QStringLiteral("DEPOT"));
    env.SetSlots(PDT_CLUSTER_SLOT_LIST, {4});
    auto* page = env.Open<L>();
    ASSERT_EQ(ListTexts(page, L::kMembers), QStringList{"DEPOT"});
    EXPECT_EQ(ListTexts(page, L::kAvailable), QStringList{"Depot"});
    SelectAvailable(page, 0);
    Click(page, L::kAdd);
    // Group 2 was inserted before 4 and is still the current row, so Down moves it without a new
    // selection and the stored order becomes 4, 2.
    Click(page, L::kDown);
    env.CloseAll();
    EXPECT_EQ(env.Slots(PDT_CLUSTER_SLOT_LIST), (std::vector<uint8_t>{4, 2, 0xFF, 0xFF}));
}

TEST_F(PdtListPages, TheClusterListKeepsOneGroup) {
    env.Image().FillArea(PDT_GROUP_TABLE, 0xFF);
    env.AddGroup(PDT_GROUP_TABLE, 1, QStringLiteral("A"));
    env.AddGroup(PDT_GROUP_TABLE, 2, QStringLiteral("B"));
    env.SetSlots(PDT_CLUSTER_SLOT_LIST, {2});
    auto* page = env.Open<L>();
    EXPECT_FALSE(W<QPushButton>(page, L::kDelete)->isEnabled());
    // A click on a disabled button has no effect, so the last group stays.
    Click(page, L::kDelete);
    EXPECT_EQ(ListTexts(page, L::kMembers), QStringList{"B"});
    // The offer has its first row current from the start, so Add takes group A without a
    // selection. With two members Delete becomes available.
    Click(page, L::kAdd);
    EXPECT_TRUE(W<QPushButton>(page, L::kDelete)->isEnabled());
    EXPECT_FALSE(W<QPushButton>(page, L::kAdd)->isEnabled()); // nothing left on offer
    EXPECT_FALSE(W<QPushButton>(page, L::kDeleteAll)->isVisible());
}

TEST_F(PdtListPages, ClusterSlotsAreStoredBeforeTheOtherModeOpens) {
    env.Image().FillArea(PDT_GROUP_TABLE, 0xFF);
    env.AddGroup(PDT_GROUP_TABLE, 1, QStringLiteral("A"));
    env.AddGroup(PDT_GROUP_TABLE, 6, QStringLiteral("F"));
    env.SetSlots(PDT_CLUSTER_SLOT_LIST, {1});
    auto* page = env.Open<L>();
    Click(page, L::kAdd);
    // The page is still open when the slots are read below, so the list must be written by this
    // call and not by closing. Group 6 finds no greater member and goes to the end.
    CPdtContactClusterListFrm::StoreBeforeRecreate(page);
    EXPECT_EQ(env.Slots(PDT_CLUSTER_SLOT_LIST), (std::vector<uint8_t>{1, 6, 0xFF, 0xFF}));
}

TEST_F(PdtListPages, CommonContactsOfferGroupCallsBySlotAndStoreEntryNumbers) {
    env.ClearContacts();
    env.AddContact(1, 80020900, 1, 1, QStringLiteral("Ops"));
    env.AddContact(2, 32820200, 0, 2, QStringLiteral("Radio 1")); // individual: never offered
    env.AddContact(3, 80020901, 1, 3, QStringLiteral("OPS"));
    env.AddContact(5, 80020902, 1, 4, QStringLiteral("Yard"));
    env.AddContact(7, 80020903, 1, 5, QStringLiteral("Gate"));
    env.AddContact(8, 80020904, 1, 6, QStringLiteral("All"));
    env.Contact(8).subType = 2; // never offered
    // Each pair is a record index and the contact it refers to. Contacts 7 and 3 are valid group
    // calls; 2 is an individual call and 8 has the excluded sub-type, so both drop out when the
    // page opens.
    for (const auto& [i, c] : {std::pair{0u, 7u}, {1u, 3u}, {2u, 2u}, {3u, 8u}}) {
        env.SetWord(PDT_COMMON_CONTACT_TABLE.Record(i), c);
    }
    auto* page = env.Open<CC>();
    // The reference to OPS finds contact 3 by its number, not Ops by its name.
    EXPECT_EQ(ListTexts(page, CC::kMembers), (QStringList{"Gate", "OPS"}));
    EXPECT_EQ(ListTexts(page, CC::kAvailable), (QStringList{"Ops", "Yard"}));
    W<QListWidget>(page, CC::kAvailable)->setCurrentRow(1);
    Click(page, CC::kAdd); // entry 5 goes before the first greater entry number
    EXPECT_EQ(ListTexts(page, CC::kMembers), (QStringList{"Yard", "Gate", "OPS"}));
    env.CloseAll();
    // The stored word is the contact's place in the table, the first argument of AddContact, and
    // not its call number: Yard is stored as 5.
    EXPECT_EQ(env.Word(PDT_COMMON_CONTACT_TABLE.Record(0)), 5u);
    EXPECT_EQ(env.Word(PDT_COMMON_CONTACT_TABLE.Record(1)), 7u);
    EXPECT_EQ(env.Word(PDT_COMMON_CONTACT_TABLE.Record(2)), 3u);
    EXPECT_EQ(env.Word(PDT_COMMON_CONTACT_TABLE.Record(3)), 0xFFFFu); // the individual call dropped out
    // The reference takes two bytes, and the rest of the record stays filled with 0xFF.
    EXPECT_EQ(env.Byte(PDT_COMMON_CONTACT_TABLE.Record(0) + 2), 0xFF);
}

TEST_F(PdtListPages, TheCommonContactListMayBecomeEmpty) {
    env.ClearContacts();
    env.AddContact(1, 80020900, 1, 1);
    env.SetWord(PDT_COMMON_CONTACT_TABLE.Record(0), 1);
    auto* page = env.Open<CC>();
    // Unlike the cluster list, this one lets its last member go. The page has already made that
    // row current, so no selection is needed.
    Click(page, CC::kDelete);
    EXPECT_TRUE(ListTexts(page, CC::kMembers).isEmpty());
    EXPECT_FALSE(W<QPushButton>(page, CC::kDelete)->isEnabled());
    env.CloseAll();
    EXPECT_EQ(env.Word(PDT_COMMON_CONTACT_TABLE.Record(0)), 0xFFFFu);
}
