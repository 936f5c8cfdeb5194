/*
 * Narrows a grid or a list box to the records that match the search edits. An Attach or Setup call
 * comes first and stores the widgets and the cell callback. Typing in the edits made for a grid
 * emits SearchChanged, and it is left to the owner to call Refresh or FilterGridRows. Refresh
 * picks the filter from what was set up; the matching is done by the GridFind functions and the
 * result is written back to the widget. PlaceEdits keeps the edits over their columns as the grid
 * is resized or scrolled.
 */
#include "common/controls/GridFind.h"

#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include <set>

namespace {

// The UserRole numbers of the chosen list's rows, handed to the list filters; a null list gives an
// empty set.
std::set<int> ChosenData(QListWidget* chosen) {
    std::set<int> data;
    for (int i = 0; chosen && i < chosen->count(); ++i) {
        data.insert(chosen->item(i)->data(Qt::UserRole).toInt());
    }
    return data;
}

void FillResult(QListWidget* result, const std::vector<GridFind::ListItem>& items) {
    result->clear();
    for (const auto& item : items) {
        // Built with the list as parent, the item appends itself and belongs to the list, so
        // clear() frees it at the next fill.
        auto* row = new QListWidgetItem(item.name, result);
        row->setData(Qt::UserRole, item.itemData);
    }
}

} // namespace

CGridFind::CGridFind(QObject* parent) : QObject(parent) {}

CGridFind::~CGridFind() {
    delete m_pLabel;
}

bool CGridFind::AttachGrid(QWidget* owner, CMSHFlexGrid* grid, int mode, int recordCount,
                           GridFind::CellCallback cell) {
    m_pOwner = owner;
    m_pGrid = grid;
    m_nMode = mode;
    m_nRecordCount = recordCount;
    m_cell = std::move(cell);
    // Column 0 gets no edit, so edit i stands over column i + 1: a grid of 5 columns gets 4 edits.
    // The size check stops at 32.
    for (int i = 1; i < grid->GetCols() && m_edits.size() < 32; ++i) {
        auto* edit = new QLineEdit(owner);
        edit->setObjectName(QString::number(kSearchEditId));
        connect(edit, &QLineEdit::textChanged, this, &CGridFind::SearchChanged);
        m_edits << edit;
    }
    m_pLabel = new QLabel(CUfApp::GetLangText(90053_txt), owner);
    m_pLabel->setObjectName(QString::number(kLabelId));
    m_pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLabel->show();
    PlaceEdits();
    grid->installEventFilter(this);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, &CGridFind::PlaceEdits);
    connect(grid->verticalHeader(), &QHeaderView::geometriesChanged, this, &CGridFind::PlaceEdits);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &CGridFind::PlaceEdits);
    return true;
}

// Each search edit over its column as the grid shows it now; an edit whose column is scrolled out of a shown
// grid is hidden with it.
void CGridFind::PlaceEdits() {
    if (!m_pGrid || !m_pOwner) {
        return;
    }
    const QPoint gridTopLeft = m_pGrid->mapTo(m_pOwner, QPoint(0, 0));
    // With an edit height of 20 this leaves 6 pixels above the grid: for a grid at y 100 the edits
    // reach from 74 to 94.
    const int top = gridTopLeft.y() - 26;
    const QWidget* viewport = m_pGrid->viewport();
    const int viewLeft = viewport->mapTo(m_pOwner, QPoint(0, 0)).x();
    const int viewRight = viewLeft + viewport->width();
    for (int i = 0; i < m_edits.size(); ++i) {
        const int column = i + 1;
        const int x = gridTopLeft.x() + m_pGrid->ColumnLeft(column);
        const GridFind::EditExtent extent = GridFind::SearchEditExtent(x, m_pGrid->GetColWidth(column));
        // Until the grid is visible the scroll test is passed over. After that a column cut by
        // either edge of the viewport loses its edit.
        const bool inView = !m_pGrid->isVisible() || (extent.left >= viewLeft && extent.right <= viewRight);
        m_edits[i]->setGeometry(extent.left, top, std::max(0, extent.right - extent.left), 20);
        m_edits[i]->setVisible(extent.right > extent.left && inView);
    }
    if (m_pLabel) {
        m_pLabel->setGeometry(viewLeft - 52, top + 5, 50, 20);
    }
}

bool CGridFind::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pGrid && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                               event->type() == QEvent::LayoutRequest)) {
        PlaceEdits();
    }
    return QObject::eventFilter(watched, event);
}

bool CGridFind::AttachGridInPlace(QWidget* owner, CMSHFlexGrid* grid, int mode) {
    // With no records and no callback FilterGrid stops after the header, and narrowing is left to
    // FilterGridRows on the rows already there.
    return AttachGrid(owner, grid, mode, 0, nullptr);
}

void CGridFind::SetupList(QWidget* owner, QLineEdit* search, QListWidget* result, QListWidget* chosen,
                          int mode, int recordCount, GridFind::CellCallback cell) {
    m_pOwner = owner;
    m_edits = {search};
    m_pResult = result;
    m_pChosen = chosen;
    m_nMode = mode;
    m_nRecordCount = recordCount;
    m_cell = std::move(cell);
}

void CGridFind::SetupKindList(QWidget* owner, QLineEdit* search, QListWidget* result, QListWidget* chosen,
                              int kind1, int kind2, int kind3, GridFind::KindCellCallback cell) {
    m_pOwner = owner;
    m_edits = {search};
    m_pResult = result;
    m_pChosen = chosen;
    m_kindCounts[0] = kind1;
    m_kindCounts[1] = kind2;
    m_kindCounts[2] = kind3;
    m_kindCell = std::move(cell);
}

QStringList CGridFind::SearchTexts() const {
    QStringList texts;
    for (QLineEdit* edit : m_edits) {
        // A missing edit still adds an empty text, which keeps the index of each text in step with
        // its column.
        texts << (edit ? edit->text() : QString());
    }
    return GridFind::NormalizeSearchTexts(texts);
}

void CGridFind::Refresh() {
    if (m_pGrid) {
        FilterGrid();
    } else if (m_kindCell) {
        FilterKindList();
    } else if (m_pResult) {
        FilterList();
    }
}

void CGridFind::FilterGrid() {
    if (!m_pGrid) {
        return;
    }
    CMSHFlexGrid* grid = m_pGrid;
    const int cols = grid->GetCols();
    // Colour and bold act on the current cell, so the header is styled by stepping the current
    // cell through row 0.
    grid->SetRow(0);
    for (int c = 0; c < cols; ++c) {
        grid->SetCol(c);
        grid->SetCellBackColor(CMSHFlexGrid::ButtonFace());
    }
    if (m_nRecordCount <= 0 || !m_cell) {
        return; // the in-place mode: the view filters its own rows
    }
    const auto rows = GridFind::FilterGrid(m_nRecordCount, cols, m_cell, SearchTexts());
    grid->SetRedraw(false);
    grid->SetRows(1 + static_cast<int>(rows.size()));
    for (int shown = 1; shown <= static_cast<int>(rows.size()); ++shown) {
        grid->SetRowHeight(shown, 320);
        // Rows are numbered by their place among the matches, not by record, and cells[0] goes to
        // column 1.
        grid->SetTextMatrix(shown, 0, QString::number(shown));
        const QStringList& cells = rows[static_cast<size_t>(shown - 1)].cells;
        for (int j = 0; j < cells.size() && j + 1 < cols; ++j) {
            grid->SetTextMatrix(shown, j + 1, cells[j]);
        }
    }
    if (grid->GetRows() >= 2) {
        grid->SetTopRow(1);
    }
    const int row = grid->GetRow();
    const int col = grid->GetCol();
    grid->SetRow(0);
    for (int c = 0; c < cols; ++c) {
        grid->SetCol(c);
        grid->SetCellFontBold(true);
    }
    grid->SetRow(row);
    grid->SetCol(col);
    grid->SetRedraw(true);
}

void CGridFind::FilterList() {
    if (!m_pResult || !m_cell) {
        return;
    }
    const QString search = m_edits.isEmpty() || !m_edits[0] ? QString() : m_edits[0]->text();
    FillResult(m_pResult, GridFind::FilterList(m_nRecordCount, m_cell, GridFind::NormalizeSearchText(search),
                                               ChosenData(m_pChosen)));
}

void CGridFind::FilterKindList() {
    if (!m_pResult || !m_kindCell) {
        return;
    }
    const QString search = m_edits.isEmpty() || !m_edits[0] ? QString() : m_edits[0]->text();
    FillResult(m_pResult,
               GridFind::FilterKindList(m_kindCounts, g_bySubType, m_kindCell,
                                        GridFind::NormalizeSearchText(search), ChosenData(m_pChosen)));
}

// Works on the rows in the grid and really removes them, so after a shorter search text the owner
// has to refill the grid before calling this.
void CGridFind::FilterGridRows() {
    if (!m_pGrid) {
        return;
    }
    std::vector<QStringList> rows;
    for (int r = 1; r < m_pGrid->GetRows(); ++r) {
        QStringList cells;
        for (int c = 0; c < m_pGrid->GetCols(); ++c) {
            cells << m_pGrid->GetTextMatrix(r, c);
        }
        rows.push_back(cells);
    }
    // rows[0] is grid row 1, hence the + 1 below. Rows are removed from the last to the first, so
    // the indices still to come stay valid: for 0 and 2, grid row 3 goes before row 1. This needs
    // the list in ascending order.
    const std::vector<int> remove = GridFind::RowsToRemove(rows, SearchTexts());
    m_pGrid->SetRedraw(false);
    for (auto it = remove.rbegin(); it != remove.rend(); ++it) {
        m_pGrid->RemoveItem(*it + 1);
    }
    if (m_pGrid->GetRows() >= 2) {
        m_pGrid->SetTopRow(1);
    }
    m_pGrid->SetRedraw(true);
}
