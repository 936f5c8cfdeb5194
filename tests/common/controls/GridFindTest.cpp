/*
 * Checks the search helper in three set-ups: over a grid filled from a cell callback, over a list
 * that leaves out the records already chosen, and over a grid that holds its own rows. The tests
 * set text in a search edit, call Refresh, or FilterGridRows for the grid filtered in place, and
 * then read the rows. Cell is the record source of all but the in-place test.
 */
#include "common/controls/GridFind.h"

#include "common/controls/MSHFlexGrid.h"
#include "support/widgets/PageFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Records: position p holds name "Name<p>" and tag; positions 2 and 5 are free.
QString Cell(int position, int column) {
    // A free position still answers "x" in the other columns, so only its empty column 2 tells it
    // apart; a helper that looked elsewhere would show it as a record.
    if (position == 2 || position == 5) {
        return column == 2 ? QString() : QStringLiteral("x");
    }
    switch (column) {
    case 0:
        return QStringLiteral("Name%1").arg(position);
    case 1:
        return position % 2 ? QStringLiteral("odd") : QStringLiteral("even");
    default:
        return QString::number(position + 1);
    }
}

TEST(CGridFind, GridSearchEditsFilterTheRecordsShown) {
    PageFixture fixture;
    QWidget view;
    view.resize(700, 400);
    auto* grid = new CMSHFlexGrid(&view);
    grid->setGeometry(20, 60, 600, 300);
    grid->SetCols(4);
    grid->SetColWidth(1, 1500);
    grid->SetColWidth(2, 300); // too narrow for a usable edit
    grid->SetColWidth(3, 1500);
    CGridFind find;
    ASSERT_TRUE(find.AttachGrid(&view, grid, 2, 8, Cell));
    ASSERT_EQ(find.SearchEditCount(), 3);
    EXPECT_EQ(find.SearchEdit(0)->objectName(), "30000");
    EXPECT_EQ(find.SearchEdit(0)->y(), 60 - 26);
    EXPECT_FALSE(find.SearchEdit(1)->isVisibleTo(&view));
    EXPECT_NE(Ui::ById(&view, 0xFFFF), nullptr);

    int changes = 0;
    QObject::connect(&find, &CGridFind::SearchChanged, [&] { ++changes; });
    find.Refresh();
    ASSERT_EQ(grid->GetRows(), 7); // 6 records in use
    // Column 0 numbers the rows shown, not the records: position 2 is free, so row 3 holds
    // position 3, although Cell's own number for that is 4.
    EXPECT_EQ(grid->GetTextMatrix(3, 0), "3");
    EXPECT_EQ(grid->GetTextMatrix(3, 1), "Name3");

    // Blanks around the text and the case of its letters do not count. Positions 1, 3 and 7 are
    // odd and in use, which with the title row makes 4 rows. The edit filters although it is
    // hidden over its narrow column.
    find.SearchEdit(1)->setText(" ODD ");
    EXPECT_EQ(changes, 1);
    find.Refresh();
    ASSERT_EQ(grid->GetRows(), 4);
    EXPECT_EQ(grid->GetTextMatrix(1, 1), "Name1");
    EXPECT_EQ(grid->GetTextMatrix(3, 1), "Name7");
    grid->SetRow(0);
    grid->SetCol(1);
    EXPECT_TRUE(grid->GetCellFontBold());

    // No name contains this text, so only the title row is left.
    find.SearchEdit(0)->setText("nothing");
    find.Refresh();
    EXPECT_EQ(grid->GetRows(), 1);
}

TEST(CGridFind, ListSearchLeavesOutChosenRecords) {
    PageFixture fixture;
    QWidget view;
    auto* search = new QLineEdit(&view);
    auto* result = new QListWidget(&view);
    auto* chosen = new QListWidget(&view);
    auto* taken = new QListWidgetItem("Name3", chosen);
    // The user data is the position plus one, as in Cell's last column: 4 goes with Name3 here,
    // and 5 with Name4 in the result.
    taken->setData(Qt::UserRole, 4);
    CGridFind find;
    // Positions 0 to 7, less the free 2 and 5 and the chosen 3, leave five names. The lambda maps
    // the list's second column to Cell's column 2, which also marks the free positions.
    find.SetupList(&view, search, result, chosen, 2, 8,
                   [](int p, int c) { return c == 0 ? Cell(p, 0) : Cell(p, 2); });
    search->setText("name");
    find.Refresh();
    QStringList names;
    for (int i = 0; i < result->count(); ++i) {
        names << result->item(i)->text();
    }
    EXPECT_EQ(names, QStringList({"Name0", "Name1", "Name4", "Name6", "Name7"}));
    EXPECT_EQ(result->item(2)->data(Qt::UserRole).toInt(), 5);
}

TEST(CGridFind, InPlaceFilteringRemovesRowsThatDoNotMatch) {
    PageFixture fixture;
    QWidget view;
    auto* grid = new CMSHFlexGrid(&view);
    grid->SetCols(3);
    grid->SetRows(6);
    for (int r = 1; r <= 5; ++r) {
        grid->SetTextMatrix(r, 1, QStringLiteral("ch%1").arg(r));
    }
    CGridFind find;
    find.AttachGridInPlace(&view, grid, 2);
    find.SearchEdit(0)->setText("zzz");
    find.Refresh(); // no records of its own: no data rows change
    EXPECT_EQ(grid->GetRows(), 6);
    // Here the grid's own rows are removed: none of ch1 to ch5 contains "zzz", so all five go and
    // the title stays.
    find.FilterGridRows();
    EXPECT_EQ(grid->GetRows(), 1);
}

// The search edits stand over their columns as the shown grid lays them out, and follow a horizontal scroll:
// an edit whose column left the view is hidden.
TEST(CGridFind, GridSearchEditsFollowTheColumnsAsShown) {
    PageFixture fixture;
    QWidget view;
    view.resize(400, 300);
    auto* grid = new CMSHFlexGrid(&view);
    grid->setGeometry(20, 60, 360, 200);
    grid->SetCols(5);
    grid->SetRows(3);
    grid->SetColWidth(0, 500);
    for (int c = 1; c < 5; ++c) {
        grid->SetColWidth(c, 1500);
    }
    CGridFind find;
    ASSERT_TRUE(find.AttachGrid(&view, grid, 2, 8, Cell));
    view.show();
    // Qt hands on showing and resizing through events, so positions are read only after these have
    // been processed.
    PageFixture::ProcessEvents();
    // Worked out anew at each call, since a scroll moves the columns, and mapped to the view, in
    // whose coordinates the edits stand.
    auto columnLeft = [&](int c) { return grid->mapTo(&view, QPoint(grid->ColumnLeft(c), 0)).x(); };
    // Edit i belongs to grid column i + 1, as column 0 has no edit. It may start up to 5 pixels
    // inside its column.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(find.SearchEdit(i)->isVisible()) << i;
        EXPECT_GE(find.SearchEdit(i)->x(), columnLeft(i + 1)) << i;
        EXPECT_LE(find.SearchEdit(i)->x(), columnLeft(i + 1) + 5) << i;
    }
    EXPECT_FALSE(find.SearchEdit(3)->isVisible()); // beyond the right edge

    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    PageFixture::ProcessEvents();
    EXPECT_FALSE(find.SearchEdit(0)->isVisible()); // scrolled out at the left
    EXPECT_TRUE(find.SearchEdit(3)->isVisible());
    EXPECT_GE(find.SearchEdit(3)->x(), columnLeft(4));
}

} // namespace
