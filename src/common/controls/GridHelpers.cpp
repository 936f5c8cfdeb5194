// The grid row and cell helpers of the helper object.
#include "common/UfApp.h"
#include "common/controls/UfAppUi.h"

#include "common/StdConvert.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/UiHelpers.h"

#include <QKeyEvent>

namespace {

// The height of every data row: 22 pixels, in twips.
int DataRowTwips() {
    // At 96 pixels per inch a pixel is 15 twips, which gives 330.
    return static_cast<int>(1440.0 / g_nPixelsPerInchY * 22);
}

bool IsGreyCell(QRgb color) {
    // Colours read from a brush carry an alpha byte, as in 0xFF808080, which has to go before
    // comparing.
    const QRgb rgb = color & 0xFFFFFF;
    return rgb == 0x808080 || rgb == 0xC0C0C0 || rgb == 0xD4D0C8;
}

// The window that many levels above the grid (1 = its parent); the top window when there are fewer.
QWidget* ReferenceWindow(CMSHFlexGrid* grid, int level) {
    QWidget* w = grid;
    const int levels = level == 1 ? 1 : (level == 2 ? 2 : 3);
    for (int i = 0; i < levels && w->parentWidget(); ++i) {
        w = w->parentWidget();
    }
    return w;
}

QPoint CellCornerIn(CMSHFlexGrid* grid, int level) {
    QWidget* ref = ReferenceWindow(grid, level);
    const QPoint origin = ref == grid ? QPoint(0, 0) : grid->mapTo(ref, QPoint(0, 0));
    const int left = UiHelpers::TwipsToPixelsX(grid->GetCellLeft());
    const int top = UiHelpers::TwipsToPixelsY(grid->GetCellTop());
    return origin + QPoint(left, top);
}

} // namespace

// Returns 1 when the Tab was used up and 0 when it should go on to others. The search runs right
// from the current cell past grey cells; at the end of the row it goes to column 1 of the next
// row, and from the last row back to row 1.
int CUfAppUi::TabToNextGridCell(QKeyEvent* event, CMSHFlexGrid* grid) {
    if (!event || !grid || event->type() != QEvent::KeyPress || event->key() != Qt::Key_Tab ||
        grid->GetRows() < 2 || grid->GetCols() < 2) {
        return 0;
    }
    int r = std::max(grid->GetRow(), 1);
    int c = grid->GetCol() + 1;
    grid->SetRow(r);
    for (; c < grid->GetCols(); ++c) {
        // GetCellBackColor() reads the current cell, so the column is moved before asking.
        grid->SetCol(c);
        if (!IsGreyCell(grid->GetCellBackColor())) {
            break;
        }
    }
    if (c >= grid->GetCols()) {
        r = r >= grid->GetRows() - 1 ? 1 : r + 1;
        c = 1;
    }
    grid->SetRow(r);
    grid->SetCol(c);
    grid->scrollToItem(grid->item(r - 1, c - 1));
    // The grid takes the focus first, so that an open editor commits to its own cell, and then the page's
    // click handling runs on the new cell as if the user had clicked it.
    grid->setFocus(Qt::TabFocusReason);
    emit grid->Click();
    return 1;
}

// Both position getters measure the current cell, so the caller sets row and column first; the
// result is in pixels of the window chosen by level.
int CUfAppUi::GetGridCellLeft(CMSHFlexGrid* grid, int, int level) {
    return CellCornerIn(grid, level).x();
}

int CUfAppUi::GetGridCellTop(CMSHFlexGrid* grid, int, int level) {
    return CellCornerIn(grid, level).y() + 1;
}

bool CUfAppUi::AppendGridRow(CMSHFlexGrid* grid, int maxRows) {
    grid->SetRedraw(false);
    const int n = grid->GetRows();
    // GetRows() counts the header: with maxRows 16, a grid of 16 data rows has n = 17 and is full.
    if (n > maxRows) {
        grid->SetRedraw(true);
        return false;
    }
    grid->AddItem(QString(), n);
    grid->SetTextMatrix(n, 0, QString::number(n));
    grid->SetRowHeight(n, DataRowTwips());
    grid->SetRedraw(true);
    return true;
}

namespace {

// Adds an empty row at the bottom and moves the texts down, so column 0 keeps its running numbers;
// colours and heights stay where they are. With r = 0 no text moves.
bool InsertRow(CMSHFlexGrid* grid, int maxRows, int r, bool select) {
    grid->SetRedraw(false);
    const int n = grid->GetRows();
    if (n > maxRows) {
        grid->SetRedraw(true);
        return false;
    }
    grid->AddItem(QString(), n);
    grid->SetTextMatrix(n, 0, QString::number(n));
    grid->SetRowHeight(n, DataRowTwips());
    if (r >= 1) {
        // From the bottom up, or row r would be copied into all the rows below it. With n = 5 and
        // r = 2 the copies are 4 to 5, 3 to 4 and 2 to 3.
        for (int i = n - 1; i >= r; --i) {
            for (int j = 1; j < grid->GetCols(); ++j) {
                grid->SetTextMatrix(i + 1, j, grid->GetTextMatrix(i, j));
            }
        }
        for (int j = 1; j < grid->GetCols(); ++j) {
            grid->SetTextMatrix(r, j, QString());
        }
    }
    if (select) {
        grid->SetCol(0);
        grid->SetRow(r);
        grid->SetTopRow(r);
        grid->SetColSel(grid->GetCols() - 1);
    }
    grid->SetRedraw(true);
    return true;
}

} // namespace

bool CUfAppUi::InsertGridRowAtCurrent(CMSHFlexGrid* grid, int maxRows) {
    return InsertRow(grid, maxRows, grid->GetRow(), false);
}

bool CUfAppUi::InsertGridRowAt(CMSHFlexGrid* grid, int maxRows, int row) {
    return InsertRow(grid, maxRows, row, true);
}

void CUfAppUi::RenumberGridRowsBelow(CMSHFlexGrid* grid) {
    grid->SetRedraw(false);
    const int r = grid->GetRow();
    if (r != 0 && grid->GetRows() > 1) {
        for (int i = r + 1; i < grid->GetRows(); ++i) {
            // The number the row will have once the current row is removed: with row 3 current,
            // row 4 becomes 3.
            grid->SetTextMatrix(i, 0, QString::number(i - 1));
        }
    }
    grid->SetRedraw(true);
}

int CUfAppUi::FindUnusedGridNumber(CMSHFlexGrid* grid, int column, int first) {
    const int rows = grid->GetRows();
    if (rows <= 1) {
        return -1;
    }
    // As many candidates as data rows: 3 rows and first 1 try 1 to 3, and -1 means all are taken.
    for (int v = first; v <= first + rows - 2; ++v) {
        bool taken = false;
        for (int r = 1; r < rows && !taken; ++r) {
            const QString cell = grid->GetTextMatrix(r, column).trimmed();
            if (cell.isEmpty()) {
                // An empty cell ends the scan, so filled cells are expected above the empty ones.
                break;
            }
            taken = StdConvert::TextToLong(cell) == v;
        }
        if (!taken) {
            return v;
        }
    }
    return -1;
}
