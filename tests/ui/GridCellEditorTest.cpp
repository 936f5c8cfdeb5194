// The in-place editors of a grid as the keyboard meets them: Return commits the cell as leaving it does and
// closes the editor, Esc closes it and commits nothing.
#include "ui/GridCellEditor.h"

#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "support/widgets/PageFixture.h"

#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

struct Grid {
    Grid() {
        grid.SetRows(3);
        grid.SetCols(3);
        grid.resize(400, 200);
        grid.show();
        QObject::connect(&editor, &CGridCellEditor::EditLeft, [this] {
            int row = 0;
            int col = 0;
            QString text;
            if (editor.TakeEdit(row, col, text)) {
                grid.SetTextMatrix(row, col, text);
            }
        });
        QObject::connect(&editor, &CGridCellEditor::ListChosen, [this](int item) {
            grid.SetTextMatrix(editor.Row(), editor.Col(), editor.List()->itemText(item));
            editor.Close();
        });
        PageFixture::ProcessEvents();
    }
    CMSHFlexGrid grid;
    CGridCellEditor editor{&grid, 1047, 1049};
};

const std::vector<std::pair<QString, int>> kItems = {{"Low", 0}, {"Middle", 1}, {"High", 2}};

} // namespace

TEST(GridCellEditor, ReturnCommitsTheCellAndEscGivesItUp) {
    PageFixture fixture;
    Grid g;
    g.grid.SetTextMatrix(1, 1, "old");
    g.editor.OpenEdit(1, 1, "old", 16, QString());
    QTest::keyClicks(g.editor.Edit(), "new");
    QTest::keyClick(g.editor.Edit(), Qt::Key_Return);
    EXPECT_FALSE(g.editor.EditOpen());
    EXPECT_EQ(g.grid.GetTextMatrix(1, 1), "new");

    g.editor.OpenEdit(1, 1, "new", 16, QString());
    QTest::keyClicks(g.editor.Edit(), "typed");
    QTest::keyClick(g.editor.Edit(), Qt::Key_Escape);
    EXPECT_FALSE(g.editor.EditOpen());
    EXPECT_EQ(g.editor.Row(), 0);
    EXPECT_EQ(g.grid.GetTextMatrix(1, 1), "new");

    g.grid.SetTextMatrix(2, 2, "Low");
    g.editor.OpenList(2, 2, kItems, 0);
    g.editor.List()->setCurrentIndex(2);
    QTest::keyClick(g.editor.List(), Qt::Key_Escape);
    EXPECT_TRUE(g.editor.List()->isHidden());
    EXPECT_EQ(g.grid.GetTextMatrix(2, 2), "Low");
    g.editor.OpenList(2, 2, kItems, 0);
    g.editor.List()->setCurrentIndex(1);
    QTest::keyClick(g.editor.List(), Qt::Key_Return);
    EXPECT_TRUE(g.editor.List()->isHidden());
    EXPECT_EQ(g.grid.GetTextMatrix(2, 2), "Middle");
}

// A stored text longer than the edit's limit is shown whole, so leaving the cell keeps it; the next cell's
// edit has its own limit again.
TEST(GridCellEditor, AStoredTextLongerThanTheLimitIsShownWholeAndKept) {
    PageFixture fixture;
    Grid g;
    g.grid.SetTextMatrix(1, 1, "Seventeen letters");
    g.editor.OpenEdit(1, 1, "Seventeen letters", 16, QString());
    EXPECT_EQ(g.editor.Edit()->text(), "Seventeen letters");
    QTest::keyClick(g.editor.Edit(), Qt::Key_Return);
    EXPECT_EQ(g.grid.GetTextMatrix(1, 1), "Seventeen letters");
    g.editor.OpenEdit(2, 1, "", 16, QString());
    EXPECT_EQ(g.editor.Edit()->maxLength(), 16);
}

// An edit left without a key typed in it (Return, the focus gone, the grid scrolled) gives nothing to store,
// though it shows the value otherwise than the cell holds it; the editor closes all the same.
TEST(GridCellEditor, AnEditLeftWithoutTypingGivesNothingToStore) {
    PageFixture fixture;
    Grid g;
    const std::vector<std::pair<const char*, std::function<void()>>> leaves = {
        {"Return", [&] { QTest::keyClick(g.editor.Edit(), Qt::Key_Return); }},
        {"the focus gone", [&] { Ui::FocusOut(g.editor.Edit()); }},
        {"the grid scrolled", [&] { emit g.grid.Scroll(); }},
    };
    for (const auto& [how, leave] : leaves) {
        SCOPED_TRACE(how);
        g.grid.SetTextMatrix(1, 1, "stored");
        g.editor.OpenEdit(1, 1, "shown", 16, QString());
        PageFixture::ProcessEvents();
        leave();
        PageFixture::ProcessEvents();
        EXPECT_FALSE(g.editor.EditOpen());
        EXPECT_EQ(g.grid.GetTextMatrix(1, 1), "stored");
    }
    g.editor.OpenEdit(1, 1, "shown", 16, QString());
    QTest::keyClick(g.editor.Edit(), Qt::Key_End);
    QTest::keyClicks(g.editor.Edit(), "s");
    QTest::keyClick(g.editor.Edit(), Qt::Key_Return);
    EXPECT_EQ(g.grid.GetTextMatrix(1, 1), "showns");
}

// A list opened over a value none of its items carries shows no item, and leaving it (Esc, the grid
// scrolled, the page storing its open editor) chooses nothing; an item the user picks is chosen.
TEST(GridCellEditor, AListOverAValueItDoesNotOfferShowsNoItemAndLeavingItChoosesNothing) {
    PageFixture fixture;
    Grid g;
    std::vector<int> chosen;
    QObject::connect(&g.editor, &CGridCellEditor::ListChosen,
                     [&chosen](int item) { chosen.push_back(item); });
    g.grid.SetTextMatrix(2, 2, "7");

    g.editor.OpenList(2, 2, kItems, 7);
    EXPECT_EQ(g.editor.List()->currentIndex(), -1);
    EXPECT_EQ(g.editor.List()->currentText(), "");
    QTest::keyClick(g.editor.List(), Qt::Key_Escape);
    EXPECT_TRUE(g.editor.List()->isHidden());

    g.editor.OpenList(2, 2, kItems, 7);
    g.editor.CommitOpen(); // as the page's OK or Save stores an open editor
    g.editor.Close();
    g.editor.OpenList(2, 2, kItems, 7);
    emit g.grid.Scroll();
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(g.grid.GetTextMatrix(2, 2), "7");

    g.editor.OpenList(2, 2, kItems, 7);
    Ui::Focus(g.editor.List());
    QTest::keyClick(g.editor.List(), Qt::Key_Down); // the first item below no selection
    QTest::keyClick(g.editor.List(), Qt::Key_Return);
    EXPECT_EQ(chosen, std::vector<int>{0});
    EXPECT_EQ(g.grid.GetTextMatrix(2, 2), "Low");
}
