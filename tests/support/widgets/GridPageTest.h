#pragma once

// A record grid page under test as a user meets it: cells clicked, typed into and left, buttons pressed.

#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "support/widgets/PageFixture.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

inline QString Lang(int text) {
    return CUfApp::GetLangText(text);
}

// Clicks a grid cell (row and column from 1) as a user does.
inline void ClickCell(CMSHFlexGrid* grid, int row, int col) {
    grid->scrollToItem(grid->item(row - 1, col - 1));
    const QRect r = grid->visualRect(grid->model()->index(row - 1, col - 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// The fixture of a grid page test: Env holds the image and the page fixture and opens pages (Open<Page>()).
template <class Page, class Env>
class GridPageTest : public ::testing::Test {
protected:
    Page* Open() {
        page = env.template Open<Page>();
        grid = page->Grid();
        return page;
    }
    QString Cell(int row, int col) { return grid->GetTextMatrix(row, col); }
    int Rows() { return grid->GetRows() - 1; }
    void Press(int id) { QTest::mouseClick(Ui::ById<QPushButton>(page, id), Qt::LeftButton); }
    CSubEdit* Editor() { return Ui::ById<CSubEdit>(page, Page::kEdit); }
    // Types into the cell's editor and leaves it.
    void TypeCell(int row, int col, const QString& text) {
        ClickCell(grid, row, col);
        ASSERT_TRUE(Editor()->isVisible());
        Editor()->selectAll();
        QTest::keyClick(Editor(), Qt::Key_Delete);
        QTest::keyClicks(Editor(), text);
        Ui::FocusOut(Editor());
    }

    Env env;
    Page* page = nullptr;
    CMSHFlexGrid* grid = nullptr;
};
