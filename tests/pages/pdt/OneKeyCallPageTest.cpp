// The PDT one-key calls as a user meets them: the five default entries, the actions offered by the call type
// of the named contact, what a new contact or action does to the other cells, and every choice stored by its
// item's number (contact slot, action, quick text number, status message slot), never by matching its text.
#include "PdtPageTest.h"

#include "codeplug/areas/PdtMessageRecords.h"
#include "pages/pdt/PdtBaseOneKeyCallFrm.h"

#include <QComboBox>

namespace {

using K = CPdtBaseOneKeyCallFrm;
using R = PDT_ONE_KEY_CALL_INFO;

// Drives the one-key call grid as a user would and reads the result straight from the image. The
// grid has one combo box for its cells: clicking a cell fills it for that cell, and an activated
// item makes the page write the record that Entry returns. Tests fill entries before Open, since
// the page reads them then; an open page takes later direct writes through ReloadEntries. Rows and
// entries both count from 1, as row 0 holds the headings.
class PdtOneKeyCallPage : public GridPageTest<K, PdtEnv> {
protected:
    void SetUp() override {
        // Slot 2 stays free so that slot and list position differ: Depot is item 2 of the contact
        // list but slot 3. Storing the item index would therefore be noticed.
        env.ClearContacts();
        env.AddContact(1, 32820200, PDT_CONTACT_INFO::kIndividual, 1, QStringLiteral("Anna"));
        env.AddContact(3, 80020900, PDT_CONTACT_INFO::kGroup, 2, QStringLiteral("Depot"));
        env.AddContact(4, 32820201, 2, 3, QStringLiteral("Odd")); // a call type neither individual nor group
    }
    R& Entry(int i) { return *env.Image().At<R>(PDT_ONE_KEY_CALL_TABLE.Record(static_cast<size_t>(i - 1))); }
    void SetStatus(int slot, const QString& text) {
        auto& s = *env.Image().At<PDT_STATUS_MESSAGE_INFO>(
            PDT_STATUS_MESSAGE_TABLE.Record(static_cast<size_t>(slot - 1)));
        // The fill comes first, as it would wipe the fields set below; bytes not set afterwards
        // keep the erased value.
        std::memset(&s, 0xFF, sizeof s);
        s.number = static_cast<uint8_t>(slot);
        // The code differs from the slot (slot 5 gets 45), so a page that stored the code would
        // fail.
        s.code = static_cast<uint8_t>(40 + slot);
        recordnames::SetSlotText(reinterpret_cast<uint8_t*>(s.text), sizeof s.text, text, kErasedTextFiller);
    }
    QComboBox* List() { return Ui::ById<QComboBox>(page, K::kCombo); }
    QStringList Items(int row, int col) {
        ClickCell(grid, row, col);
        QStringList items;
        for (int i = 0; i < List()->count(); ++i) {
            items << List()->itemText(i);
        }
        return items;
    }
    // Opens the cell's list and chooses the item of that text (the nth of that text when several have it).
    void ChooseItem(int row, int col, const QString& text, int nth = 0) {
        // The click must come before the search, because it fills the shared list for this cell.
        ClickCell(grid, row, col);
        ASSERT_TRUE(List()->isVisible());
        int item = -1;
        for (int i = 0; i < List()->count() && item < 0; ++i) {
            // The count drops only on a text match. With nth = 1 the first "Same" compares 1 with
            // 0 and is passed over, the second compares 0 with 0 and is taken.
            if (List()->itemText(i) == text && nth-- == 0) {
                item = i;
            }
        }
        ASSERT_GE(item, 0) << text.toStdString();
        // Setting the index does not emit activated, which Qt keeps for a user's choice, so the
        // signal is sent by hand once the index is in place.
        List()->setCurrentIndex(item);
        emit List()->activated(item);
    }
    QStringList RowCells(int row) {
        return {Cell(row, K::kContact), Cell(row, K::kAction), Cell(row, K::kMessage)};
    }
};

} // namespace

TEST_F(PdtOneKeyCallPage, ShowsFiveEntriesNamingNothing) {
    Open();
    ASSERT_EQ(Rows(), 5);
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(RowCells(row), (QStringList{Lang(6106), Lang(6106), Lang(6106)})) << row;
        EXPECT_EQ(Cell(row, 0), QString::number(row));
    }
    EXPECT_EQ(grid->GetTextMatrix(0, 0), Lang(6102));
    EXPECT_EQ(grid->GetTextMatrix(0, K::kContact), Lang(6103));
    EXPECT_EQ(Items(1, K::kContact), (QStringList{Lang(6106), "Anna", "Depot", "Odd"}));
}

TEST_F(PdtOneKeyCallPage, TheActionsOfferedFollowTheContactsCallType) {
    env.AddContact(5, 80020901, PDT_CONTACT_INFO::kGroup, 4, QStringLiteral("Outside"));
    // The sub-type alone separates this contact from Depot: both are group calls, but row 5 lacks
    // the last action of row 2.
    env.Contact(5).subType = 2; // a group call the group lists do not take
    Entry(1).contact = 1;
    Entry(2).contact = 3;
    Entry(3).contact = 4;
    Entry(5).contact = 5;
    Open();
    EXPECT_EQ(Items(1, K::kAction), (QStringList{Lang(6106), Lang(6117), Lang(6118), Lang(6119)}));
    EXPECT_EQ(Items(2, K::kAction),
              (QStringList{Lang(6106), Lang(6120), Lang(6118), Lang(6119), Lang(6121)}));
    EXPECT_EQ(Items(3, K::kAction), (QStringList{Lang(6106)}));
    EXPECT_EQ(Items(4, K::kAction), (QStringList{Lang(6106)}));
    EXPECT_EQ(Items(5, K::kAction), (QStringList{Lang(6106), Lang(6120), Lang(6118), Lang(6119)}));

    ChooseItem(2, K::kAction, Lang(6121));
    EXPECT_EQ(Entry(2).action, R::kGroupAction);
    EXPECT_EQ(Cell(2, K::kMessage), Lang(6106));
    // An action the call type does not offer shows nothing.
    env.fixture.AllowDanglingReference(
        QStringLiteral("PDT_ONE_KEY_CALL_TABLE record 1, PDT_ONE_KEY_CALL_INFO.contact = 1:"),
        "one-key call 1 has the group action on an individual contact");
    // Written directly, since Anna's list has no such item to choose. The cell then shows empty
    // text and not the "none" text, which keeps an unoffered action apart from no action.
    Entry(1).action = R::kGroupAction;
    page->ReloadEntries();
    EXPECT_EQ(Cell(1, K::kAction), "");
}

TEST_F(PdtOneKeyCallPage, ANewContactSetsTheCallOfItsTypeAndNoneClearsTheEntry) {
    SetStatus(1, QStringLiteral("Busy"));
    Open();
    ChooseItem(1, K::kContact, "Anna");
    EXPECT_EQ(RowCells(1), (QStringList{"Anna", Lang(6117), Lang(6106)}));
    EXPECT_EQ(Entry(1).contact, 1);
    EXPECT_EQ(Entry(1).action, R::kCall);

    // Choosing the status action also picks a message, here slot 1, the first one.
    ChooseItem(1, K::kAction, Lang(6119));
    EXPECT_EQ(Cell(1, K::kMessage), "Busy");
    EXPECT_EQ(Entry(1).message, 1);
    ChooseItem(1, K::kContact, "Depot"); // another call type: its call; the message stays
    EXPECT_EQ(Cell(1, K::kAction), Lang(6120));
    EXPECT_EQ(Entry(1).contact, 3);
    // The stored value is the same as for Anna; only the text shown for it depends on the call
    // type.
    EXPECT_EQ(Entry(1).action, R::kCall);
    EXPECT_EQ(Entry(1).message, 1);

    ChooseItem(1, K::kContact, "Odd"); // a type that offers no call
    EXPECT_EQ(Entry(1).action, R::kNone);
    EXPECT_EQ(Cell(1, K::kAction), Lang(6106));

    ChooseItem(1, K::kContact, Lang(6106));
    EXPECT_EQ(RowCells(1), (QStringList{Lang(6106), Lang(6106), Lang(6106)}));
    EXPECT_EQ(Entry(1).contact, 0);
    EXPECT_EQ(Entry(1).action, 0);
    EXPECT_EQ(Entry(1).message, 0);
    // Clearing an entry zeroes its three fields, not the whole record: the unused byte keeps 0xFF.
    EXPECT_EQ(Entry(1).unused[0], 0xFF);
}

TEST_F(PdtOneKeyCallPage, MessagesAreStoredByTheChosenItemsNumber) {
    SetStatus(2, QStringLiteral("Same"));
    SetStatus(5, QStringLiteral("Same"));
    Entry(1).contact = 3;
    Entry(1).action = R::kStatus;
    Entry(1).message = 2;
    Open();
    EXPECT_EQ(Items(1, K::kMessage), (QStringList{Lang(6106), Lang(6311) + " 1", "Same", "Same"}));
    // The items stand for none and slots 1, 2 and 5, so this one has index 3. Storing 5 rules out
    // both the index and the first text match, which would give 2.
    ChooseItem(1, K::kMessage, "Same", 1); // the second message of that text
    EXPECT_EQ(Entry(1).message, 5);
    env.CloseAll();
    EXPECT_EQ(Entry(1).message, 5);

    Open();
    ChooseItem(1, K::kAction, Lang(6118));
    // The old number 5 counted status messages and would name something else among the quick
    // texts, so the change of action drops it.
    EXPECT_EQ(Entry(1).message, 0);
    EXPECT_EQ(Items(1, K::kMessage), (QStringList{Lang(6106), Lang(6312), Lang(6313)}));
    ChooseItem(1, K::kMessage, Lang(6313));
    EXPECT_EQ(Entry(1).action, R::kQuickText);
    EXPECT_EQ(Entry(1).message, 2);
    EXPECT_EQ(Cell(1, K::kMessage), Lang(6313));
}

TEST_F(PdtOneKeyCallPage, TheContactIsStoredBySlotSoARenamedContactShowsItsNewName) {
    Entry(2).contact = 3;
    Entry(2).action = R::kCall;
    Open();
    EXPECT_EQ(Cell(2, K::kContact), "Depot");
    // The name changes behind the open page, which shows it only after the reload.
    recordnames::SetSlotText(reinterpret_cast<uint8_t*>(env.Contact(3).name), sizeof env.Contact(3).name,
                             QStringLiteral("Yard"), kErasedTextFiller);
    page->ReloadEntries();
    EXPECT_EQ(RowCells(2), (QStringList{"Yard", Lang(6120), Lang(6106)}));
    Entry(3).contact = 2; // a free slot names nothing that can be shown
    env.fixture.AllowDanglingReference(
        QStringLiteral("PDT_ONE_KEY_CALL_TABLE record 3, PDT_ONE_KEY_CALL_INFO.contact = 2:"),
        "one-key call 3 names a free contact slot");
    page->ReloadEntries();
    EXPECT_EQ(Cell(3, K::kContact), "");
    EXPECT_EQ(Cell(3, K::kAction), Lang(6106));
}

TEST_F(PdtOneKeyCallPage, ChoosingTheShownItemAgainChangesNothing) {
    Entry(4).contact = 1;
    Entry(4).action = R::kQuickText;
    Entry(4).message = 1;
    Open();
    const auto before = env.Snapshot();
    // The activated signal is sent even for the item already shown, so the handler does run.
    // Treating Anna as a new contact would replace the quick text action with the call.
    ChooseItem(4, K::kContact, "Anna");
    ChooseItem(4, K::kAction, Lang(6118));
    EXPECT_EQ(env.FirstDifference(before), -1);
    env.CloseAll();
    // Checked after closing, so that a write made while leaving the page counts too.
    EXPECT_EQ(g_bDataModified, 0);
}
