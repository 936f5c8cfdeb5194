/*
 * Pins down how the grid counts its cells and how the helpers in CUfAppUi work on them. Row 0 and
 * column 0 are the titles, so grid cell (r, c) is (r - 1, c - 1) in the Qt model, and GetRows is
 * one more than the number of data rows. SetRow and SetCol choose a current cell; the cell colour
 * and font calls, the renumbering and the Tab helper all start from it, so the tests set it first.
 * Fill and Column write and read the data rows below the title.
 */
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/UfAppUi.h"

#include "common/UfApp.h"
#include "common/controls/UiHelpers.h"
#include "support/widgets/PageFixture.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A grid of rows 1..n holding the texts in column 1, numbered in column 0.
void Fill(CMSHFlexGrid& grid, const QStringList& column1, int cols = 3) {
    // The extra row is the title row. A second call on the same grid resizes it and overwrites
    // columns 0 and 1; later columns are not written.
    grid.SetCols(cols);
    grid.SetRows(static_cast<int>(column1.size()) + 1);
    for (int r = 1; r <= column1.size(); ++r) {
        grid.SetTextMatrix(r, 0, QString::number(r));
        grid.SetTextMatrix(r, 1, column1[r - 1]);
    }
}

QStringList Column(const CMSHFlexGrid& grid, int col) {
    QStringList texts;
    for (int r = 1; r < grid.GetRows(); ++r) {
        texts << grid.GetTextMatrix(r, col);
    }
    return texts;
}

TEST(MSHFlexGrid, RowZeroAndColumnZeroAreTheFixedTitles) {
    PageFixture fixture;
    CMSHFlexGrid grid;
    grid.SetCols(3);
    grid.SetRows(4);
    EXPECT_EQ(grid.GetRows(), 4);
    EXPECT_EQ(grid.GetCols(), 3);
    grid.SetTextMatrix(0, 1, "Name");
    grid.SetTextMatrix(2, 0, "2");
    grid.SetTextMatrix(2, 2, "x");
    grid.SetTextMatrix(0, 0, "No.");
    EXPECT_EQ(grid.GetTextMatrix(0, 1), "Name");
    EXPECT_EQ(grid.GetTextMatrix(2, 0), "2");
    EXPECT_EQ(grid.GetTextMatrix(2, 2), "x");
    EXPECT_EQ(grid.GetTextMatrix(0, 0), "No.");
    EXPECT_EQ(grid.GetTextMatrix(1, 0), ""); // no numbering of its own
    grid.SetColWidth(1, 2900);
    grid.SetRowHeight(2, 320);
    EXPECT_EQ(grid.GetColWidth(1), 2900);
    EXPECT_EQ(grid.GetRowHeight(2), 320);
    grid.SetRow(2);
    grid.SetCol(1);
    grid.SetCellBackColor(qRgb(192, 192, 192));
    grid.SetCellFontBold(true);
    // The mask drops the alpha byte that qRgb sets; 192 is 0xC0.
    EXPECT_EQ(grid.GetCellBackColor() & 0xFFFFFF, 0xC0C0C0u);
    EXPECT_TRUE(grid.GetCellFontBold());
    // The format belongs to the one cell that was current: its neighbour in the same row still
    // reads white.
    grid.SetCol(2);
    EXPECT_EQ(grid.GetCellBackColor() & 0xFFFFFF, 0xFFFFFFu);
    // The tab parts the columns from column 0 on, so "9" is the row's number and "added" lands in
    // column 1. The old row 2 with its "x" moves to row 3, and comes back when the new row is
    // removed.
    grid.AddItem("9\tadded", 2);
    EXPECT_EQ(grid.GetRows(), 5);
    EXPECT_EQ(grid.GetTextMatrix(2, 1), "added");
    EXPECT_EQ(grid.GetTextMatrix(3, 2), "x");
    grid.RemoveItem(2);
    EXPECT_EQ(grid.GetTextMatrix(2, 2), "x");
}

// A shown column is at least as wide as its title, whichever comes first, and after a change of font; its
// width reads as shown, a column wide enough as given, and a hidden column stays hidden.
TEST(MSHFlexGrid, AColumnIsWideEnoughForItsTitle) {
    PageFixture fixture;
    CMSHFlexGrid grid;
    grid.SetCols(4);
    grid.SetColWidth(1, 300);
    grid.SetTextMatrix(0, 1, "TX Frequency");
    grid.SetTextMatrix(0, 2, "RX Frequency (MHz)");
    grid.SetColWidth(2, 300);
    grid.SetTextMatrix(0, 3, "Hidden Column");
    grid.SetColWidth(3, 0);
    const QHeaderView* header = grid.horizontalHeader();
    // The header has no section for column 0, so grid column col is section col - 1; the section 2
    // checked below is the hidden grid column 3.
    const auto fits = [&](int col) {
        return header->sectionSize(col - 1) >=
               header->fontMetrics().horizontalAdvance(grid.GetTextMatrix(0, col));
    };
    EXPECT_TRUE(fits(1));
    EXPECT_TRUE(fits(2));
    EXPECT_EQ(header->sectionSize(2), 0);
    // The 300 asked for was too little for the title, so the width read back is that of the
    // section in pixels, turned into twips.
    EXPECT_EQ(grid.GetColWidth(1), UiHelpers::PixelsToTwipsX(header->sectionSize(0)));
    EXPECT_GT(grid.GetColWidth(2), 300);
    grid.SetColWidth(1, 3000);
    EXPECT_EQ(grid.GetColWidth(1), 3000);
    EXPECT_EQ(grid.GetColWidth(3), 0);
    // No width or title is set after this, so the grid has to widen the columns on the change of
    // font alone.
    QFont larger = grid.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    grid.setFont(larger);
    EXPECT_TRUE(fits(1));
    EXPECT_TRUE(fits(2));
    EXPECT_EQ(header->sectionSize(2), 0);
}

TEST(MSHFlexGrid, ClicksReportTheCellAndScrollingIsSignalled) {
    PageFixture fixture;
    CMSHFlexGrid grid;
    // Forty rows do not fit into a height of 200, which leaves room to scroll row 10 to the top.
    Fill(grid, QStringList(40, "a"));
    grid.resize(300, 200);
    grid.show();
    int clicks = 0;
    int scrolls = 0;
    QObject::connect(&grid, &CMSHFlexGrid::Click, [&] { ++clicks; });
    QObject::connect(&grid, &CMSHFlexGrid::Scroll, [&] { ++scrolls; });
    grid.SetRow(2);
    grid.SetCol(2);
    // Model index (2, 1) is grid row 3, column 2, so the click has to move the current cell down
    // from row 2.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(2, 1)).center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(grid.GetRow(), 3);
    EXPECT_EQ(grid.GetCol(), 2);
    grid.SetTopRow(10);
    EXPECT_EQ(grid.GetTopRow(), 10);
    EXPECT_GE(scrolls, 1);
}

TEST(GridHelpers, AppendRespectsTheLimitCountingTheTitleRow) {
    PageFixture fixture;
    CMSHFlexGrid grid;
    Fill(grid, QStringList(15, "x"));
    ASSERT_EQ(grid.GetRows(), 16);
    // The limit is held against the rows before the append: 16 is still accepted and gives 17, and
    // 17 is refused. The grid thus ends with 16 data rows, the last numbered 16.
    EXPECT_TRUE(CUfAppUi::AppendGridRow(&grid, 16));
    EXPECT_EQ(grid.GetRows(), 17);
    EXPECT_EQ(grid.GetTextMatrix(16, 0), "16");
    EXPECT_FALSE(CUfAppUi::AppendGridRow(&grid, 16));
    EXPECT_EQ(grid.GetRows(), 17);
    // Drawing must be on again even after a refused append.
    EXPECT_TRUE(grid.GetRedraw());
}

TEST(GridHelpers, InsertAtARowMovesTheRowsBelowDown) {
    PageFixture fixture;
    CMSHFlexGrid grid;
    Fill(grid, {"A", "B", "C"});
    // The new row takes number 2 and the rows below are numbered on, so column 0 stays without a
    // gap or a repeat.
    ASSERT_TRUE(CUfAppUi::InsertGridRowAt(&grid, 100, 2));
    EXPECT_EQ(Column(grid, 1), QStringList({"A", "", "B", "C"}));
    EXPECT_EQ(Column(grid, 0), QStringList({"1", "2", "3", "4"}));
    // The selection runs from column 0 to 2, the last of three, so the whole new row is marked.
    EXPECT_EQ(grid.GetRow(), 2);
    EXPECT_EQ(grid.GetCol(), 0);
    EXPECT_EQ(grid.GetColSel(), 2);
    EXPECT_TRUE(grid.GetRedraw());
}

TEST(GridHelpers, RenumberAndFindUnusedNumber) {
    PageFixture fixture;
    CMSHFlexGrid grid;
    Fill(grid, {"A", "B", "C", "D"});
    grid.SetRow(2);
    // Rows below the current one get their row less one: 3 becomes 2 and 4 becomes 3, while row 2
    // keeps its own. The numbers run 1, 2, 3 once row 2 is taken out.
    CUfAppUi::RenumberGridRowsBelow(&grid);
    EXPECT_EQ(Column(grid, 0), QStringList({"1", "2", "2", "3"}));

    Fill(grid, {"1", "2", "4", "", "3"});
    EXPECT_EQ(CUfAppUi::FindUnusedGridNumber(&grid, 1, 1), 3); // the 3 below the empty cell is not seen
    Fill(grid, {"1", "2", "3"});
    // -1 means that no number is free: 1, 2, 3 fill their three rows, and the grid cut down to its
    // title below has no rows to number.
    EXPECT_EQ(CUfAppUi::FindUnusedGridNumber(&grid, 1, 1), -1);
    grid.SetRows(1);
    EXPECT_EQ(CUfAppUi::FindUnusedGridNumber(&grid, 1, 1), -1);
}

// Tab moves to the next cell that is not grey, else to column 1 of the next row, and row 1 after the last;
// the page's click handling runs on the new cell.
TEST(GridHelpers, TabGoesToTheNextEditableCell) {
    PageFixture fixture;
    CMSHFlexGrid grid;
    Fill(grid, {"a", "b"}, 4);
    grid.SetRow(1);
    grid.SetCol(3);
    // Only row 1 gets the grey cell; column 3 of row 2 stays white. Painting needs the cell to be
    // current, so the start cell is set again afterwards.
    grid.SetCellBackColor(qRgb(212, 208, 200));
    grid.SetRow(1);
    grid.SetCol(1);
    int clicks = 0;
    QObject::connect(&grid, &CMSHFlexGrid::Click, [&] { ++clicks; });
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // 1 tells the caller that the key was used up, and 0, as for the letter at the end, that it
    // was not.
    ASSERT_EQ(CUfAppUi::TabToNextGridCell(&tab, &grid), 1);
    EXPECT_EQ(std::make_pair(grid.GetRow(), grid.GetCol()), std::make_pair(1, 2));
    CUfAppUi::TabToNextGridCell(&tab, &grid); // column 3 is grey
    EXPECT_EQ(std::make_pair(grid.GetRow(), grid.GetCol()), std::make_pair(2, 1));
    grid.SetCol(3);
    CUfAppUi::TabToNextGridCell(&tab, &grid); // last cell of the last row
    EXPECT_EQ(std::make_pair(grid.GetRow(), grid.GetCol()), std::make_pair(1, 1));
    // One Click for each Tab, though no mouse was used.
    EXPECT_EQ(clicks, 3);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(CUfAppUi::TabToNextGridCell(&other, &grid), 0);
}

TEST(GridHelpers, TheCellPositionPlacesAnEditorOverTheCell) {
    PageFixture fixture;
    QWidget page;
    page.resize(600, 400);
    auto* grid = new CMSHFlexGrid(&page);
    grid->setGeometry(30, 50, 500, 300);
    Fill(*grid, {"a", "b", "c"});
    grid->SetColWidth(1, 1500);
    page.show();
    grid->SetRow(2);
    grid->SetCol(2);
    const int left = CUfAppUi::GetGridCellLeft(grid, 0, 1);
    const int top = CUfAppUi::GetGridCellTop(grid, 0, 1);
    // Model index (1, 1) is the current grid cell (2, 2). Its corner is mapped to the page, since
    // that is where an editor would be placed.
    const QRect inViewport = grid->visualRect(grid->model()->index(1, 1));
    const QRect cell(grid->viewport()->mapTo(&page, inViewport.topLeft()), inViewport.size());
    EXPECT_EQ(left, cell.left());
    // The top given is one pixel below the cell's own, while the left matches it exactly.
    EXPECT_EQ(top, cell.top() + 1);
}

} // namespace
