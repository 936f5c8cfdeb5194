// The PDT one-touch page: the defaults shown, targets and messages stored by what they are (slot numbers, not
// the first matching text), the typed number target, the kept quick-text action, the entries the page does
// not show, the actions a sub-type 2 group contact offers, and the reload after a contact goes away or is
// retyped.
#include "pages/pdt/PdtBaseShortCutFrm.h"

#include "PdtPageTest.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/areas/PdtPanelRecords.h"
#include "codeplug/areas/PdtSettings.h"
#include "codeplug/rules/PdtContactRules.h"
#include "ui/AreaViewer.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

using F = CPdtBaseShortCutFrm;

class OneTouchPage : public GridPageTest<F, PdtEnv> {
protected:
    void SetUp() override {
        env.ClearContacts();
        env.AddContact(1, 32820201, PDT_CONTACT_INFO::kIndividual, 1, QStringLiteral("Alpha"));
        env.AddContact(2, 32820202, PDT_CONTACT_INFO::kGroup, 2, QStringLiteral("Team"));
        env.AddContact(3, 32820203, PDT_CONTACT_INFO::kIndividual, 3, QStringLiteral("Bravo"));
        SetStatus(1, QStringLiteral("Busy"));
        SetStatus(2, QStringLiteral("Busy"));
        SetStatus(5, QStringLiteral("On site"));
    }
    PDT_SHORTCUT_INFO& Entry(int i) {
        return *env.Image().At<PDT_SHORTCUT_INFO>(PDT_SHORTCUT_TABLE.Record(static_cast<size_t>(i - 1)));
    }
    void SetStatus(int slot, const QString& text) {
        const size_t at = PDT_STATUS_MESSAGE_TABLE.Record(static_cast<size_t>(slot - 1));
        std::memset(&env.Byte(at), 0xFF, PDT_STATUS_MESSAGE_TABLE.recordSize);
        env.Byte(at) = static_cast<uint8_t>(slot);
        env.Byte(at + 1) = 32;
        recordnames::SetSlotText(&env.Byte(at + 2), 62, text, kErasedTextFiller);
    }
    QComboBox* List() { return W<QComboBox>(page, F::kCombo); }
    QStringList ListTexts() {
        QStringList texts;
        for (int i = 0; i < List()->count(); ++i) {
            texts << List()->itemText(i);
        }
        return texts;
    }
    // Opens the list of a cell and chooses its item.
    void ChooseInCell(int row, int col, int item) {
        ClickCell(grid, row, col);
        ASSERT_TRUE(List()->isVisible());
        Choose(page, F::kCombo, item);
    }
    void ChooseText(int row, int col, const QString& text) {
        ClickCell(grid, row, col);
        ASSERT_TRUE(List()->isVisible());
        const int item = List()->findText(text);
        ASSERT_GE(item, 0) << text.toStdString();
        Choose(page, F::kCombo, item);
    }
    QStringList Row(int row) { return {Cell(row, 1), Cell(row, 2), Cell(row, 3), Cell(row, 4)}; }
};

TEST_F(OneTouchPage, ShowsTheDefaultEntries) {
    Open();
    ASSERT_EQ(Rows(), 10);
    EXPECT_EQ(Cell(0, 1), Lang(6122));
    EXPECT_EQ(Cell(1, 0), Lang(1529));
    EXPECT_EQ(Cell(2, 0), Lang(1507));
    EXPECT_EQ(Cell(10, 0), Lang(1515));
    for (int row = 1; row <= 10; ++row) {
        EXPECT_EQ(Row(row), (QStringList{QString(), Lang(6106), Lang(6106), Lang(6106)})) << row;
    }
}

TEST_F(OneTouchPage, ListsOfferWhatTheTargetAllows) {
    Open();
    ClickCell(grid, 1, 2);
    EXPECT_EQ(ListTexts(), (QStringList{Lang(6106), "Alpha", "Team", "Bravo"}));
    ClickCell(grid, 1, 3);
    EXPECT_EQ(ListTexts(), QStringList{Lang(6106)}) << "no target: nothing to do";
    ChooseText(1, 2, "Alpha");
    ClickCell(grid, 1, 3);
    EXPECT_EQ(ListTexts(), (QStringList{Lang(6106), Lang(6117), Lang(6119)}));
    ChooseText(1, 2, "Team");
    ClickCell(grid, 1, 3);
    EXPECT_EQ(ListTexts(), (QStringList{Lang(6106), Lang(6120), Lang(6119), Lang(6121)}));
}

// Two status messages with the same text: the one chosen is stored, by its slot.
TEST_F(OneTouchPage, MessagesAreStoredBySlotNotByText) {
    Open();
    ChooseText(1, 2, "Alpha");
    EXPECT_EQ(Row(1), (QStringList{QString(), "Alpha", Lang(6117), Lang(6106)}));
    ChooseText(1, 3, Lang(6119));
    EXPECT_EQ(Cell(1, 4), QStringLiteral("Busy")) << "the first status message";
    ClickCell(grid, 1, 4);
    EXPECT_EQ(ListTexts(), (QStringList{Lang(6106), "Busy", "Busy", "On site"}));
    EXPECT_EQ(List()->currentIndex(), 1);
    Choose(page, F::kCombo, 2);
    env.CloseAll();
    EXPECT_EQ(Entry(1).contact, 1);
    EXPECT_EQ(Entry(1).action, F::kStatusMessage);
    EXPECT_EQ(Entry(1).message, 2);
    Open();
    ClickCell(grid, 1, 4);
    EXPECT_EQ(List()->currentIndex(), 2) << "slot 2 is shown again";
}

TEST_F(OneTouchPage, ContactChangesResetTheAction) {
    // Entry 4 calls an individual contact and carries a message byte the call does not show.
    Entry(4).contact = 1;
    Entry(4).action = F::kCall;
    Entry(4).message = 5;
    Open();
    ChooseText(2, 2, "Alpha");
    EXPECT_EQ(Cell(2, 3), Lang(6117));
    ChooseText(2, 2, "Bravo"); // the same kind of contact: the action stays
    EXPECT_EQ(Cell(2, 3), Lang(6117));
    ChooseText(2, 3, Lang(6119));
    ChooseText(2, 2, "Team");
    EXPECT_EQ(Row(2), (QStringList{QString(), "Team", Lang(6120), Lang(6106)}));
    ChooseText(3, 2, "Team");
    ChooseText(3, 3, Lang(6121));
    ChooseInCell(3, 2, 0);
    EXPECT_EQ(Row(3), (QStringList{QString(), Lang(6106), Lang(6106), Lang(6106)}));
    ChooseText(4, 2, "Team"); // another kind of contact: called anew, without the message
    EXPECT_EQ(Cell(4, 3), Lang(6120));
    env.CloseAll();
    EXPECT_EQ(Entry(4).action, F::kCall);
    EXPECT_EQ(Entry(4).message, 0);
    EXPECT_EQ(Entry(2).contact, 2);
    EXPECT_EQ(Entry(2).action, F::kCall);
    EXPECT_EQ(Entry(2).message, 0);
    EXPECT_EQ(Entry(3).contact, 0);
    EXPECT_EQ(Entry(3).action, 0);
    EXPECT_EQ(Entry(3).message, 0);
}

// A typed number is a target of its own: no contact, a status message, stored as shown.
TEST_F(OneTouchPage, TypedNumberTargetsAStatusMessage) {
    Entry(4).contact = 1;
    Entry(4).action = F::kCall;
    Open();
    TypeCell(4, 1, QStringLiteral("12345678"));
    EXPECT_EQ(Row(4), (QStringList{"12345678", Lang(6106), Lang(6119), "Busy"}));
    ClickCell(grid, 4, 3);
    EXPECT_EQ(ListTexts(), (QStringList{Lang(6106), Lang(6119)}));
    env.CloseAll();
    EXPECT_EQ(Entry(4).number, 12345678u);
    EXPECT_EQ(Entry(4).contact, 0);
    EXPECT_EQ(Entry(4).action, F::kStatusMessage);
    EXPECT_EQ(Entry(4).message, 1);
    Open();
    EXPECT_EQ(Row(4), (QStringList{"12345678", Lang(6106), Lang(6119), "Busy"})) << "shown as stored";
    TypeCell(4, 1, QString());
    EXPECT_EQ(Row(4), (QStringList{QString(), Lang(6106), Lang(6106), Lang(6106)}));
    env.CloseAll();
    EXPECT_EQ(Entry(4).number, 0u);
    EXPECT_EQ(Entry(4).action, 0);
    EXPECT_EQ(Entry(4).message, 0);
}

TEST_F(OneTouchPage, StoredQuickTextActionIsShownAndKept) {
    const ImageArea& table = IsPdtQuickTextExLayout() ? PDT_QUICK_TEXT_TABLE_EX : PDT_QUICK_TEXT_TABLE;
    Entry(5).contact = 3;
    Entry(5).action = F::kQuickText;
    Entry(5).message = 2;
    Open();
    const QString second = recordnames::SlotText(&env.Byte(table.Record(1)), 140);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(Row(5), (QStringList{QString(), "Bravo", Lang(6118), second}));
    ClickCell(grid, 5, 3);
    EXPECT_FALSE(ListTexts().contains(Lang(6118))) << "not offered";
    EXPECT_EQ(List()->currentIndex(), -1);
    env.CloseAll();
    EXPECT_EQ(Entry(5).action, F::kQuickText);
    EXPECT_EQ(Entry(5).message, 2);
}

// One edit per column lands in its field; the unused bytes of the entry and the entries 11..15 stay.
TEST_F(OneTouchPage, EditsLandInTheirFieldsOnly) {
    for (size_t i = 0; i < PDT_SHORTCUT_TABLE.Count(); ++i) {
        PDT_SHORTCUT_INFO& e = Entry(static_cast<int>(i + 1));
        std::memset(e.unused1, 0x5A, sizeof e.unused1);
        std::memset(e.unused2, 0xA5, sizeof e.unused2);
        if (i >= 10) {
            e.contact = 2;
            e.action = 7;
            e.message = 9;
            e.number = 99;
        }
    }
    const auto before = env.Snapshot();
    Open();
    TypeCell(6, 1, QStringLiteral("80020900"));
    env.CloseAll();
    EXPECT_EQ(Entry(6).number, 80020900u);
    EXPECT_EQ(Entry(6).action, F::kStatusMessage);
    EXPECT_EQ(Entry(6).message, 1);
    Entry(6).number = 0;
    Entry(6).action = 0;
    Entry(6).message = 0;
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 1);
}

TEST_F(OneTouchPage, TabMovesToTheNextCell) {
    Open();
    ClickCell(grid, 1, 4);
    ASSERT_TRUE(List()->isVisible());
    QTest::keyClick(List(), Qt::Key_Tab);
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_EQ(grid->GetCol(), 1);
    QTest::keyClick(Editor(), Qt::Key_Tab);
    EXPECT_TRUE(List()->isVisible());
    EXPECT_EQ(grid->GetCol(), 2);
}

TEST_F(OneTouchPage, ContactRemovalReloadsTheOpenPage) {
    Entry(7).contact = 2;
    Entry(7).action = F::kFurther;
    Open();
    EXPECT_EQ(Row(7), (QStringList{QString(), "Team", Lang(6121), Lang(6106)}));
    const CAreaSet changed = tablerules::PurgePdtContactReferences(env.Image(), 2);
    AreaRefresh::ReloadPagesShowing(changed);
    EXPECT_EQ(Row(7), (QStringList{QString(), Lang(6106), Lang(6106), Lang(6106)}));
}

// A group contact of sub-type 2 is not one the group lists take and offers no group action: its list lacks
// it, and a row with the group action that is given such a contact takes the call.
TEST_F(OneTouchPage, AGroupContactOfSubTypeTwoOffersNoGroupAction) {
    env.AddContact(4, 32820204, PDT_CONTACT_INFO::kGroup, 4, QStringLiteral("Outside"));
    env.Contact(4).subType = 2;
    Entry(1).contact = 2;
    Entry(1).action = F::kFurther;
    Open();
    ChooseText(1, 2, "Outside");
    EXPECT_EQ(Row(1), (QStringList{QString(), "Outside", Lang(6120), Lang(6106)}));
    ClickCell(grid, 1, 3);
    EXPECT_EQ(ListTexts(), (QStringList{Lang(6106), Lang(6120), Lang(6119)}));
    env.CloseAll();
    EXPECT_EQ(Entry(1).contact, 4);
    EXPECT_EQ(Entry(1).action, F::kCall);
}

// The open page takes what the retype rule changed: a group action the contact no longer offers shows (and
// is stored as) the call.
TEST_F(OneTouchPage, ContactRetypeReloadsTheOpenPage) {
    Entry(7).contact = 2;
    Entry(7).action = F::kFurther;
    Open();
    EXPECT_EQ(Row(7), (QStringList{QString(), "Team", Lang(6121), Lang(6106)}));
    env.Contact(2).subType = 2;
    AreaRefresh::ReloadPagesShowing(tablerules::PdtContactRetyped(env.Image(), 2));
    EXPECT_EQ(Row(7), (QStringList{QString(), "Team", Lang(6120), Lang(6106)}));
    env.CloseAll();
    EXPECT_EQ(Entry(7).action, F::kCall);
}

TEST_F(OneTouchPage, ContactNamesFollowTheSlot) {
    Entry(8).contact = 3;
    Entry(8).action = F::kCall;
    env.Contact(3).name[0] = u'C';
    Open();
    EXPECT_EQ(Cell(8, 2), QStringLiteral("Cravo"));
    env.CloseAll();
    EXPECT_EQ(Entry(8).contact, 3);
}

// The quick texts come from the table of the layout the marker file chooses; a regional text of 92
// characters fills its slot without a terminator.
TEST_F(OneTouchPage, QuickTextsFollowTheLayoutOfTheMarker) {
    const QString full(92, u'Q');
    env.SetText(PDT_QUICK_TEXT_TABLE_EX.Record(0), full);
    env.SetText(PDT_QUICK_TEXT_TABLE.Record(0), QStringLiteral("Standard"));
    env.SetWord(PDT_QUICK_TEXT_TABLE.Record(0) + 16, 0);
    // Both records are in use: their number bytes hold their row.
    env.Byte(PDT_QUICK_TEXT_TABLE.Record(0) + offsetof(PDT_QUICK_TEXT_INFO, number)) = 1;
    env.Byte(PDT_QUICK_TEXT_TABLE_EX.Record(0) + offsetof(PDT_QUICK_TEXT_EX_INFO, number)) = 1;
    Entry(1).contact = 1;
    Entry(1).action = F::kQuickText;
    Entry(1).message = 1;
    Open();
    EXPECT_EQ(Cell(1, 4), QStringLiteral("Standard"));
    env.CloseAll();
    env.fixture.Folder().AddMarker(QStringLiteral("Qirvan1.txt"));
    Open();
    EXPECT_EQ(Cell(1, 4), full);
    env.CloseAll();
    EXPECT_EQ(Entry(1).message, 1);
}

} // namespace
