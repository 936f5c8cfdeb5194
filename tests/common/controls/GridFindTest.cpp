#include "common/controls/GridFind.h"

#include "common/controls/MSHFlexGrid.h"
#include "support/widgets/PageFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// Records: position p holds name "Name<p>" and tag; positions 2 and 5 are free.
QString Cell(int position, int column) {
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
    EXPECT_EQ(grid->GetTextMatrix(3, 0), "3");
    EXPECT_EQ(grid->GetTextMatrix(3, 1), "Name3");

    find.SearchEdit(1)->setText(" ODD ");
    EXPECT_EQ(changes, 1);
    find.Refresh();
    ASSERT_EQ(grid->GetRows(), 4);
    EXPECT_EQ(grid->GetTextMatrix(1, 1), "Name1");
    EXPECT_EQ(grid->GetTextMatrix(3, 1), "Name7");
    grid->SetRow(0);
    grid->SetCol(1);
    EXPECT_TRUE(grid->GetCellFontBold());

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
    taken->setData(Qt::UserRole, 4);
    CGridFind find;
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
    find.FilterGridRows();
    EXPECT_EQ(grid->GetRows(), 1);
}

} // namespace
