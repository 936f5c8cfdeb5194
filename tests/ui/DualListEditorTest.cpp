// The paired available and member lists as a user drives them: Add and Delete by button, the search edit
// typed into, sorted and appended insertion, the member limit, the fixed first entry and the move buttons.
#include "ui/DualListEditor.h"
#include "support/widgets/PageFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using E = CDualListEditor;

// The tests pass these ids as plain numbers: 4 and 6 are the two lists, 7 adds, 8 deletes, 10 and
// 11 move a member up and down.
constexpr E::Ids kIds{.searchLabel = 1,
                      .search = 2,
                      .availableLabel = 3,
                      .available = 4,
                      .membersLabel = 5,
                      .members = 6,
                      .add = 7,
                      .remove = 8,
                      .removeAll = 9,
                      .moveUp = 10,
                      .moveDown = 11};

// No value equals its row (Bravo is row 1 but value 3), so code that confuses the two gives a
// wrong result.
std::vector<E::Entry> Offered() {
    return {{1, "Alpha"}, {3, "Bravo"}, {5, "Charlie"}, {7, "Delta"}, {0x2001, "Echo group"}};
}

struct Editor {
    explicit Editor(E::Options options) : editor(std::make_unique<E>(kIds, std::move(options))) {
        editor->SetOffered(Offered());
        // The editor has to be shown, since the tests click into it and ask whether a child is
        // visible.
        editor->show();
    }
    QStringList Texts(int id) {
        QStringList texts;
        auto* list = Ui::ById<QListWidget>(editor.get(), id);
        for (int i = 0; i < list->count(); ++i) {
            texts << list->item(i)->text();
        }
        return texts;
    }
    void Press(int id) { QTest::mouseClick(Ui::ById<QPushButton>(editor.get(), id), Qt::LeftButton); }
    bool Enabled(int id) { return Ui::ById<QWidget>(editor.get(), id)->isEnabled(); }
    // Clicks go to the viewport because that is the widget of an item view which receives the
    // mouse. Rows are those on screen, so a fixed first entry counts as row 0.
    void Pick(int listId, int row) {
        auto* list = Ui::ById<QListWidget>(editor.get(), listId);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    std::unique_ptr<E> editor;
};

} // namespace

TEST(DualListEditor, SortedInsertionKeepsMembersAscendingWhateverTheOrderOfAdding) {
    Editor e({.insertion = E::Insertion::Sorted, .limit = 15, .fixedText = "Selected"});
    e.editor->Show(true);
    EXPECT_EQ(e.Texts(6), QStringList{"Selected"});
    // The fixed entry alone gives Delete nothing to remove.
    EXPECT_FALSE(e.Enabled(8));
    // Each added entry leaves the available list, so the rows shift: without Delta and Bravo, row
    // 1 is Charlie.
    for (int row : {3, 1, 1}) { // Delta, Bravo, then Charlie
        e.Pick(4, row);
        e.Press(7);
    }
    EXPECT_EQ(e.editor->MemberValues(), (std::vector<uint32_t>{3, 5, 7}));
    EXPECT_EQ(e.Texts(6), (QStringList{"Selected", "Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(e.Texts(4), (QStringList{"Alpha", "Echo group"}));

    // Delete with the fixed entry selected takes the first member; the entry goes back to its place.
    e.Pick(6, 0);
    e.Press(8);
    EXPECT_EQ(e.editor->MemberValues(), (std::vector<uint32_t>{5, 7}));
    EXPECT_EQ(e.Texts(4), (QStringList{"Alpha", "Bravo", "Echo group"}));
    // Row 0 is still the fixed entry; it carries the value 0 and is not among the member values.
    EXPECT_EQ(e.editor->RowEntry(0).value, 0u);
}

// The caption is built from a position that counts from 0, so the member at position 0 reads "CH
// 1". Captions must follow the position while the values travel with their entries.
TEST(DualListEditor, AppendedMembersRenumberAndMoveWithTheirValues) {
    Editor e({.insertion = E::Insertion::Appended,
              .limit = 128,
              .memberText = [](int position, const E::Entry& entry) {
                  return QStringLiteral("CH %1: %2").arg(position + 1).arg(entry.name);
              }});
    // The loaded order 7, 1, 3 is kept as given, not sorted.
    e.editor->Show(true, {{7, "Delta"}, {1, "Alpha"}, {3, "Bravo"}});
    EXPECT_EQ(e.Texts(6), (QStringList{"CH 1: Delta", "CH 2: Alpha", "CH 3: Bravo"}));
    EXPECT_EQ(e.Texts(4), (QStringList{"Charlie", "Echo group"}));

    e.Pick(6, 1);
    e.Press(10); // move up
    EXPECT_EQ(e.Texts(6), (QStringList{"CH 1: Alpha", "CH 2: Delta", "CH 3: Bravo"}));
    // The selection follows the moved member, which lets the two presses of move down below carry
    // the same one on.
    EXPECT_EQ(e.editor->SelectedRow(), 0);
    EXPECT_FALSE(e.Enabled(10));
    EXPECT_TRUE(e.Enabled(11));
    e.Press(11);
    e.Press(11); // to the bottom
    // Alpha went from row 0 to row 2, passing Delta and then Bravo.
    EXPECT_EQ(e.editor->MemberValues(), (std::vector<uint32_t>{7, 3, 1}));
    EXPECT_TRUE(e.Enabled(10));
    EXPECT_FALSE(e.Enabled(11));

    e.Pick(6, 0);
    e.Press(8); // the later members renumber
    EXPECT_EQ(e.Texts(6), (QStringList{"CH 1: Bravo", "CH 2: Alpha"}));
    // Delta is on offer again, yet row 0 is still Charlie, whose value 5 ends up last.
    e.Pick(4, 0);
    e.Press(7); // appended at the end
    EXPECT_EQ(e.editor->MemberValues(), (std::vector<uint32_t>{3, 1, 5}));
}

TEST(DualListEditor, TheLimitStopsAddAndALoadedListAboveItIsShownWhole) {
    struct Case {
        int limit;
        int adds;
        size_t members;
        bool addEnabled;
    };
    // With a limit of 2, one add leaves the button enabled and the second disables it; in the last
    // case the third and fourth presses change nothing.
    for (const Case& c : {Case{2, 1, 1, true}, Case{2, 2, 2, false}, Case{2, 4, 2, false}}) {
        Editor e({.limit = c.limit});
        e.editor->Show(true);
        for (int i = 0; i < c.adds; ++i) {
            // No entry is picked first, so Add must find one to take by itself.
            e.Press(7);
        }
        EXPECT_EQ(e.editor->Members().size(), c.members) << c.adds;
        EXPECT_EQ(e.Enabled(7), c.addEnabled) << c.adds;
    }
    Editor e({.limit = 2});
    e.editor->Show(true, {{1, "Alpha"}, {3, "Bravo"}, {5, "Charlie"}});
    EXPECT_EQ(e.Texts(6).size(), 3);
    EXPECT_FALSE(e.Enabled(7));
    // The direct call gets past the disabled button, so Add has to check the limit itself.
    EXPECT_FALSE(e.editor->Add());
}

// Charlie is a member from the start and so must be missing from every result, even where the
// typed text matches its name.
TEST(DualListEditor, SearchFiltersTheAvailableListByNameWithoutRegardToCase) {
    Editor e({});
    e.editor->Show(true, {{5, "Charlie"}});
    const std::pair<QString, QStringList> cases[] = {
        {"", {"Alpha", "Bravo", "Delta", "Echo group"}},
        {"  a ", {"Alpha", "Bravo", "Delta"}},
        {"ECHO", {"Echo group"}},
        {"char", {}}, // a member is never on offer
        {"zulu", {}},
    };
    auto* search = Ui::ById<QLineEdit>(e.editor.get(), 2);
    for (const auto& [typed, shown] : cases) {
        // Typing adds to what the edit holds, so the previous case's text has to go first.
        search->clear();
        Ui::Type(search, typed);
        EXPECT_EQ(e.Texts(4), shown) << typed.toStdString();
        EXPECT_EQ(e.Enabled(7), !shown.isEmpty()) << typed.toStdString();
    }
    // Adding from the filtered list takes the entry the user sees.
    search->clear();
    Ui::Type(search, "del");
    // Delta is the only row left. Taking row 0 of the unfiltered list would add Alpha, value 1,
    // instead.
    e.Press(7);
    EXPECT_EQ(e.editor->MemberValues(), (std::vector<uint32_t>{5, 7}));
}

TEST(DualListEditor, MembersNotOnOfferStayUntilRemovedAndNeverJoinTheAvailableList) {
    Editor e({});
    // 0x2005 is not among the offered entries, so its name comes only from the list loaded here.
    e.editor->Show(true, {{0x2005, "Group five"}, {1, "Alpha"}});
    EXPECT_EQ(e.editor->MemberValues(), (std::vector<uint32_t>{0x2005, 1}));
    e.Pick(6, 0);
    e.Press(8);
    EXPECT_EQ(e.editor->MemberValues(), (std::vector<uint32_t>{1}));
    // A removed member returns to the available list only if it was offered; this one is gone from
    // both.
    EXPECT_FALSE(e.Texts(4).contains("Group five"));
}

TEST(DualListEditor, AGuardCanKeepAMemberAndSwitchedOffAllIsEmptyAndDisabled) {
    bool allow = false;
    // The guard reads the flag by reference, so changing it later affects the editor already
    // built.
    Editor e({.mayRemove = [&allow](const E::Entry&) { return allow; }});
    e.editor->Show(true, {{1, "Alpha"}});
    e.Press(8);
    // The press was refused: the guard returned false and Alpha stayed.
    EXPECT_EQ(e.editor->Members().size(), 1u);
    allow = true;
    e.Press(8);
    EXPECT_TRUE(e.editor->Members().empty());
    EXPECT_FALSE(e.Enabled(8));

    e.editor->Show(false);
    EXPECT_TRUE(e.Texts(4).isEmpty());
    EXPECT_TRUE(e.Texts(6).isEmpty());
    // Remove all, id 9, is left out because it is checked below for being hidden.
    for (int id : {2, 4, 6, 7, 8, 10, 11}) {
        EXPECT_FALSE(e.Enabled(id)) << id;
    }
    EXPECT_FALSE(Ui::ById<QWidget>(e.editor.get(), 9)->isVisible());
}
