// The two-tone contact grid as a user meets it: add and delete over the display order, repair of a broken
// order, the search row, the row limit, cell editors, name checks and the keys of a deleted contact.
#include "SignallingPageTest.h"

#include "common/controls/GridFind.h"
#include "common/controls/SubEdit.h"
#include "pages/signalling/2TContactFrm.h"

#include <QPushButton>

namespace {

using C = C2TContactFrm;

// Adds to the grid fixture the one combo box that serves both list columns, tone mode and system.
class TwoToneContactPage : public GridPageTest<C, TwoToneEnv> {
protected:
    QComboBox* List() { return Ui::ById<QComboBox>(page, C::kCombo); }
    // Picks an item by its place, counted from 0, so that items with equal texts can still be told
    // apart.
    void ChooseCell(int row, int col, int item) {
        ClickCell(grid, row, col);
        // The click must have opened the list over this cell; otherwise the choice below would go
        // to a list that belongs to no open cell.
        ASSERT_TRUE(List()->isVisible());
        List()->setCurrentIndex(item);
        // setCurrentIndex alone does not send activated, the signal of a user's choice.
        emit List()->activated(item);
    }
};

} // namespace

TEST_F(TwoToneContactPage, AddShowsTheLowestFreeContactInTheLastRow) {
    env.UseSystem(2, "Second");
    // With system 1 out of use, a new contact that simply took system 1 would be noticed.
    std::memset(&env.System(1), 0xFF, sizeof(TWO_TONE_SYSTEM_INFO)); // system 2 is the lowest in use
    // The gap at 3 is the lowest free number, although 4 is already taken.
    env.UseContacts({1, 2, 4}, 2);
    Open();
    Press(C::kAdd);

    ASSERT_EQ(Rows(), 4);
    EXPECT_EQ(Cell(4, C::kNumber), "3");
    EXPECT_EQ(Cell(4, C::kName), "2Tone Call 3");
    EXPECT_EQ(Cell(4, C::kFirstTone), "500.0");
    EXPECT_EQ(Cell(4, C::kSecondTone), "1000.0");
    EXPECT_EQ(Cell(4, C::kToneMode), Lang(2601));
    EXPECT_EQ(Cell(4, C::kSystem), "Second");
    EXPECT_EQ(grid->GetRow(), 4);
    const TWO_TONE_CONTACT_INFO& c = env.Contact(3);
    // Tones are stored in tenths of a hertz: 500.0 becomes 5000.
    EXPECT_EQ(c.firstTone, 5000);
    EXPECT_EQ(c.secondTone, 10000);
    EXPECT_EQ(c.callFormat, 0);
    EXPECT_EQ(c.system, 2);
    EXPECT_EQ(c.number, 3);
    // The record number and the display row are separate: contact 3 fills the gap in the table but
    // is shown after contact 4, in row 4.
    EXPECT_EQ(env.OrderRow(3), 4u);
}

TEST_F(TwoToneContactPage, DeleteRenumbersTheOrderWithoutGapsAndHandsTheKeysOn) {
    env.UseContacts({1, 2, 3, 4});
    // Mode 4 marks a key that calls a two-tone contact, and the target is the contact's number.
    // Both keys on contact 2 have to be handed on when it goes.
    env.Keys().oneTouchMode[2] = 4;
    env.Keys().oneTouchTarget[2] = 2;
    env.Keys().shortCutMode[0] = 4;
    env.Keys().shortCutTarget[0] = 2;
    env.Keys().shortCutMode[1] = 5; // a DTMF call of the same number stays
    env.Keys().shortCutTarget[1] = 2;
    Open();
    ClickCell(grid, 2, 0);
    grid->SetRow(2);
    Press(C::kDelete);

    ASSERT_EQ(Rows(), 3);
    // A deleted contact holds 0xFFFF both as its number and as its row. The other records stay
    // where they are: contact 3 keeps its number and only its row drops from 3 to 2.
    EXPECT_EQ(env.Contact(2).number, 0xFFFF);
    EXPECT_EQ(env.OrderRow(2), 0xFFFFu);
    EXPECT_EQ(env.OrderRow(1), 1u);
    EXPECT_EQ(env.OrderRow(3), 2u);
    EXPECT_EQ(env.OrderRow(4), 3u);
    EXPECT_EQ(Cell(2, C::kNumber), "3");
    // Column 0 counts the rows shown, whatever contact stands there: row 3 now holds contact 4.
    EXPECT_EQ(Cell(3, 0), "3");
    EXPECT_EQ(grid->GetRow(), 2); // the row that took its place
    // The keys that called contact 2 now call contact 1.
    EXPECT_EQ(env.Keys().oneTouchTarget[2], 1);
    EXPECT_EQ(env.Keys().shortCutTarget[0], 1);
    EXPECT_EQ(env.Keys().shortCutTarget[1], 2);

    grid->SetRow(3);
    Press(C::kDelete); // the last row: the new last row is selected
    EXPECT_EQ(grid->GetRow(), 2);
}

TEST_F(TwoToneContactPage, TheLastContactCannotBeDeleted) {
    // The only contact has number 3 but stands in row 1, so the row to delete is not the contact's
    // number.
    env.UseContacts({3});
    Open();
    grid->SetRow(1);
    Press(C::kDelete);
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(env.Contact(3).number, 3);
}

TEST_F(TwoToneContactPage, ABrokenStoredOrderIsShownRepairedAndWrittenBackAfterAnEdit) {
    env.UseContacts({1, 2, 3, 4});
    env.SetOrderRow(1, 2);
    env.SetOrderRow(2, 2); // a duplicate row
    env.SetOrderRow(3, 9); // a gap
    env.SetOrderRow(4, 0); // no row
    env.SetOrderRow(7, 1); // a free contact with a row
    Open();
    // All four contacts in use appear once each, and free contact 7 does not appear in spite of
    // its stored row.
    EXPECT_EQ(
        (QStringList{Cell(1, C::kNumber), Cell(2, C::kNumber), Cell(3, C::kNumber), Cell(4, C::kNumber)}),
        (QStringList{"1", "2", "3", "4"}));
    // Opening repairs the order in the grid only; the image still holds the gap and the stray row.
    EXPECT_EQ(env.OrderRow(3), 9u); // nothing written yet
    EXPECT_EQ(env.OrderRow(7), 1u);

    // One edit of a tone is enough to write the whole repaired order, including the rows of
    // contacts that were not edited.
    TypeCell(3, C::kFirstTone, "600");
    EXPECT_EQ(env.Contact(3).firstTone, 6000);
    EXPECT_EQ(env.OrderRow(1), 1u);
    EXPECT_EQ(env.OrderRow(2), 2u);
    EXPECT_EQ(env.OrderRow(3), 3u);
    EXPECT_EQ(env.OrderRow(4), 4u);
    // 0xFFFF is the mark of a contact without a row, so the stray row of contact 7 is gone.
    EXPECT_EQ(env.OrderRow(7), 0xFFFFu);
}

TEST_F(TwoToneContactPage, TheSearchRowHidesAndRestoresRowsWithTheirRecordNumbers) {
    env.UseContacts({1, 2, 3, 12});
    Open();
    auto* search = Ui::ById<QLineEdit>(page, CGridFind::kSearchEditId);
    ASSERT_NE(search, nullptr);
    // The text may stand anywhere in the name: "Call 1" is part of "2Tone Call 1" and of "2Tone
    // Call 12", but not of the names of contacts 2 and 3.
    QTest::keyClicks(search, "Call 1");
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(1, C::kNumber), "1");
    EXPECT_EQ(Cell(2, C::kNumber), "12");

    TypeCell(2, C::kFirstTone, "700"); // an edit in the filtered grid goes to contact 12
    EXPECT_EQ(env.Contact(12).firstTone, 7000);
    // Contact 2 stands in row 2 of the unfiltered grid. Its tone would have changed if the
    // filtered row had been taken for the record.
    EXPECT_EQ(env.Contact(2).firstTone, 5000);

    search->clear();
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(Cell(4, C::kNumber), "12");
}

TEST_F(TwoToneContactPage, NoRowBeyondTheLimit) {
    env.fixture.Image().FillArea(TWO_TONE_CONTACT_TABLE, 0xFF);
    // Each contact gets its number, a system and a row of its own, so the order is already valid
    // and all 512 rows are filled.
    for (int n = 1; n <= 512; ++n) {
        env.Contact(n).number = static_cast<uint16_t>(n);
        env.Contact(n).system = 1;
        env.SetOrderRow(n, static_cast<unsigned>(n));
    }
    Open();
    EXPECT_EQ(Rows(), 512);
    EXPECT_FALSE(Ui::ById<QPushButton>(page, C::kAdd)->isEnabled());
    // The greyed button takes no click, so the handler is called directly to reach its own check
    // of the limit.
    page->OnAdd();
    EXPECT_EQ(env.Messages(), QStringList{Lang(3605)});
    EXPECT_EQ(Rows(), 512);
}

TEST_F(TwoToneContactPage, FrequenciesAreClampedAndStoredInTenths) {
    env.UseContacts({1});
    Open();
    // 4000 is brought down to 3106.0 Hz and stored as 31060, 200 is raised to 288.5 Hz and stored
    // as 2885. The second decimal of 1234.56 is cut, not rounded, which gives 12345 and not 12346.
    const std::pair<const char*, int> cases[] = {{"4000", 31060}, {"200", 2885}, {"1234.56", 12345}};
    for (const auto& [typed, stored] : cases) {
        TypeCell(1, C::kFirstTone, typed);
        EXPECT_EQ(env.Contact(1).firstTone, stored) << typed;
    }
    EXPECT_EQ(Cell(1, C::kFirstTone), "1234.5");
}

TEST_F(TwoToneContactPage, TheFirstToneOnlyModeLocksTheSecondToneCell) {
    env.UseContacts({1, 2});
    Open();
    ChooseCell(1, C::kToneMode, 1);
    EXPECT_EQ(env.Contact(1).callFormat, 1);
    // The colour is asked for the current cell, so row and column must be set first.
    grid->SetRow(1);
    grid->SetCol(C::kSecondTone);
    EXPECT_EQ(grid->GetCellBackColor(), 0xFFC0C0C0u);
    ClickCell(grid, 1, C::kSecondTone);
    // The grey cell opens no editor, even on a direct click.
    EXPECT_FALSE(Editor()->isVisible());

    // Going back to the first mode unlocks the cell again.
    ChooseCell(1, C::kToneMode, 0);
    ClickCell(grid, 1, C::kSecondTone);
    EXPECT_TRUE(Editor()->isVisible());
}

TEST_F(TwoToneContactPage, TabMovesToTheNextEditableCell) {
    env.UseContacts({1, 2});
    Open();
    ChooseCell(1, C::kToneMode, 1); // row 1: its second tone is locked
    ClickCell(grid, 1, C::kFirstTone);
    // Tab is sent to the control that lies over the cell: the edit field for names and tones, the
    // combo box for the two list columns.
    QTest::keyClick(Editor(), Qt::Key_Tab);
    EXPECT_TRUE(List()->isVisible()); // the tone mode, past the locked second tone
    EXPECT_EQ(grid->GetCol(), C::kToneMode);
    QTest::keyClick(List(), Qt::Key_Tab);
    EXPECT_EQ(grid->GetCol(), C::kSystem); // the hidden option column is passed over
    // The system is the last editable column, so the next stop is the name in row 2.
    QTest::keyClick(List(), Qt::Key_Tab);
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_EQ(grid->GetCol(), C::kName);
    EXPECT_TRUE(Editor()->isVisible());
}

TEST_F(TwoToneContactPage, TheSystemIsStoredByItsNumberNotItsName) {
    env.UseSystem(2, "Same");
    env.UseSystem(5, "Same");
    env.UseContacts({1});
    Open();
    ClickCell(grid, 1, C::kSystem);
    // The list holds system 1 and the two systems named "Same".
    ASSERT_EQ(List()->count(), 3);
    ChooseCell(1, C::kSystem, 2); // the second "Same": system 5
    EXPECT_EQ(env.Contact(1).system, 5);
    ChooseCell(1, C::kSystem, 1);
    EXPECT_EQ(env.Contact(1).system, 2);
}

TEST_F(TwoToneContactPage, NamesAreCheckedAgainstTheOtherRows) {
    env.UseContacts({1, 2, 3});
    Open();
    struct Case {
        int row;
        const char* typed;
        QString message; // empty: accepted
    };
    // The cases run on one page and build on each other: row 3 becomes "Gate" in the fourth, which
    // is why row 2 is refused the same name in the fifth. The number in the message is that of the
    // row being edited, not of the row that already has the name.
    const Case cases[] = {
        {3, "", Lang(80029)},
        {3, "2Tone Call 7", Lang(80031)}, // the default form with a number above its own
        {3, "2Tone Call 1", QStringLiteral("%1 3 %2").arg(Lang(90018), Lang(80020))},
        {3, "Gate", {}},
        {2, "Gate", QStringLiteral("%1 2 %2").arg(Lang(90018), Lang(80020))},
        {2, "2Tone Call 1x", {}},
        {1, "2Tone Call 0", {}}, // the default form with a lower number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Messages from the previous case would otherwise be counted with this one.
        env.fixture.Prompts().Clear();
        // Read before typing, because a refused name has to leave the stored one as it was.
        const QString before = env.ContactName(c.row);
        TypeCell(c.row, C::kName, c.typed);
        EXPECT_EQ(env.Messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(env.ContactName(c.row), c.message.isEmpty() ? QString::fromLatin1(c.typed) : before);
        // Accepted or refused, the cell ends up showing what is stored.
        EXPECT_EQ(Cell(c.row, C::kName), env.ContactName(c.row));
        Ui::FocusOut(Editor());
    }
}

// Equal or missing list texts in the language file change nothing that is stored, and the hidden option keeps
// a value the list does not offer.
TEST_F(TwoToneContactPage, StoredValuesDoNotDependOnTheTextsShown) {
    // The language file is changed before the page opens, so that the lists are built from the
    // changed texts.
    QString texts = QString::fromUtf8(env.fixture.Folder().ReadFile(QStringLiteral("language(410).sys")));
    QStringList lines = texts.split(u'\n');
    lines.removeIf([](const QString& l) { return l.startsWith(u"202604=") || l.startsWith(u"202605="); });
    for (QString& line : lines) {
        if (line.startsWith(u"202601=") || line.startsWith(u"202602=")) {
            // The first seven characters are the six-digit key and its equals sign; only the text
            // after them is replaced.
            line = line.left(7) + QStringLiteral("Same");
        }
    }
    env.fixture.Folder().WriteText(QStringLiteral("language(410).sys"), lines.join(u'\n'));
    env.UseContacts({1, 2});
    env.Contact(1).callOption = 7;
    Open();

    // Where two items read alike, a lookup by text would end at the first. The value stored has to
    // come from the item's place.
    ChooseCell(1, C::kToneMode, 1);
    EXPECT_EQ(env.Contact(1).callFormat, 1);
    ChooseCell(1, C::kToneMode, 0);
    EXPECT_EQ(env.Contact(1).callFormat, 0);
    TypeCell(1, C::kFirstTone, "800");
    ChooseCell(1, C::kSystem, 0);
    // Edits in three other columns have gone through the same record by now, and the hidden value
    // 7 is still there.
    EXPECT_EQ(env.Contact(1).callOption, 7);
    EXPECT_EQ(env.Contact(1).firstTone, 8000);
}
