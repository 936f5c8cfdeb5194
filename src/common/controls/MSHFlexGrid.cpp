/*
 * Presents a QTableWidget as a grid in which row 0 and column 0 are the fixed header cells, so
 * that data cell (r, c) is table item (r - 1, c - 1). Callers set the current cell with SetRow and
 * SetCol and then read or change it through the cell methods; clicks on cells and headers move the
 * same pair before Click goes out. Sizes are exchanged in twips, and m_colTwips keeps the widths
 * asked for, from which the shown widths are worked out. The event filters at the top handle Tab,
 * Enter and Escape in the grid's editors.
 */
#include "common/controls/MSHFlexGrid.h"

#include "common/UfApp.h"
#include "common/controls/UfAppUi.h"
#include "common/controls/UiHelpers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>

namespace {
// 64 and 16 pixels at 96 pixels per inch, where a pixel is 15 twips.
constexpr int kDefaultColTwips = 960;
constexpr int kDefaultRowTwips = 240;
constexpr int kTwipsRole = Qt::UserRole + 1;

// Turns a plain Tab in the watched widget into a move to the next grid cell. The event is eaten
// when the helper moved; otherwise the widget gets it as usual.
class TabFilter : public QObject {
public:
    TabFilter(CMSHFlexGrid* grid, QObject* parent) : QObject(parent), m_pGrid(grid) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            return CUfAppUi::TabToNextGridCell(static_cast<QKeyEvent*>(event), m_pGrid) != 0;
        }
        return false;
    }

private:
    CMSHFlexGrid* m_pGrid;
};

bool IsCellKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
}

// Enter commits a cell editor and Escape drops the entry. While the editor is hidden the keys pass
// through. The editor is the parent, so the filter lives as long as it does.
class EditorKeys : public QObject {
public:
    EditorKeys(CMSHFlexGrid* grid, QWidget* editor, std::function<void()> giveUp)
        : QObject(editor), m_pGrid(grid), m_pEditor(editor), m_giveUp(std::move(giveUp)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !IsCellKey(static_cast<QKeyEvent*>(event)) ||
            m_pEditor->isHidden()) {
            return false;
        }
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            GiveUp();
        } else {
            Commit();
        }
        return true;
    }

private:
    void Commit() {
        auto* list = qobject_cast<QComboBox*>(m_pEditor);
        if (list && !list->isEditable()) {
            if (list->currentIndex() >= 0) { // a list that shows no item chooses nothing
                // Announces the shown item as if the user had picked it. The handler may close the
                // editor itself, so whether it is hidden is asked again afterwards.
                emit list->activated(list->currentIndex());
            }
            if (!m_pEditor->isHidden()) {
                GiveUp(); // committed: what is left is closing it
            }
        } else {
            // Other editors commit on losing the focus, so moving it is enough.
            m_pGrid->setFocus(Qt::OtherFocusReason);
        }
        if (m_pEditor->isHidden()) {
            m_pGrid->setFocus(Qt::OtherFocusReason);
        }
    }
    void GiveUp() {
        // The editor and its line are silent while the focus leaves them: their focus loss commits.
        auto* list = qobject_cast<QComboBox*>(m_pEditor);
        const QSignalBlocker quiet(m_pEditor);
        const QSignalBlocker quietLine(list ? static_cast<QObject*>(list->lineEdit()) : nullptr);
        m_giveUp();
        // The blockers last to the end of the function, so this focus change is covered as well.
        m_pGrid->setFocus(Qt::OtherFocusReason);
    }

    CMSHFlexGrid* m_pGrid;
    QWidget* m_pEditor;
    std::function<void()> m_giveUp;
};
} // namespace

void CMSHFlexGrid::HandleTabIn(QWidget* w) {
    w->installEventFilter(new TabFilter(this, w));
}

void CMSHFlexGrid::HandleEditorKeys(QWidget* editor, std::function<void()> giveUp) {
    auto* keys = new EditorKeys(this, editor, std::move(giveUp));
    editor->installEventFilter(keys);
    // An editable combo box has a line edit of its own, so the same filter watches both.
    if (auto* list = qobject_cast<QComboBox*>(editor); list && list->lineEdit()) {
        list->lineEdit()->installEventFilter(keys);
    }
}

CMSHFlexGrid::CMSHFlexGrid(QWidget* parent) : QTableWidget(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        h->setMinimumSectionSize(0);
        h->setHighlightSections(false);
    }
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(UiHelpers::TwipsToPixelsY(kDefaultRowTwips));
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Starts with one header and one data row and column. SetCols gives m_colTwips its size, so it
    // has to come before SetColWidth writes there.
    SetCols(2);
    SetRows(2);
    SetColWidth(0, kDefaultColTwips);

    // The table counts from 0 without headers, hence the + 1. In all four click handlers the
    // current cell is set before the signal, so a receiver that reads it sees the clicked cell;
    // header clicks give row 0 or column 0.
    connect(this, &QTableWidget::cellClicked, this, [this](int r, int c) {
        m_nRow = r + 1;
        m_nCol = c + 1;
        emit Click();
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        m_nRow = r + 1;
        m_nCol = c + 1;
        emit DblClick();
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        m_nRow = 0;
        m_nCol = c + 1;
        emit Click();
    });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int r) {
        m_nRow = r + 1;
        m_nCol = 0;
        emit Click();
    });
    // Follows moves made without a click, such as by the arrow keys. Moves from SyncCurrent and
    // the -1 of a table without a current cell are left out.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int r, int c) {
        if (!m_bSyncing && r >= 0 && c >= 0) {
            m_nRow = r + 1;
            m_nCol = c + 1;
        }
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CMSHFlexGrid::Scroll);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CMSHFlexGrid::Scroll);
}

QRgb CMSHFlexGrid::ButtonFace() {
    return qRgb(240, 240, 240);
}

// The count includes the header, so 5 means 4 table rows, and less than 1 is taken as 1. A current
// row past the new end moves to the last one.
void CMSHFlexGrid::SetRows(int rows) {
    const int old = rowCount();
    setRowCount(std::max(rows, 1) - 1);
    for (int r = old; r < rowCount(); ++r) {
        setRowHeight(r, verticalHeader()->defaultSectionSize());
        CellItem(r + 1, 0, true); // an empty number cell, not the view's own numbering
    }
    m_nRow = std::min(m_nRow, rowCount());
}

void CMSHFlexGrid::SetCols(int cols) {
    const int old = columnCount();
    setColumnCount(std::max(cols, 1) - 1);
    m_colTwips.resize(columnCount() + 1);
    m_colAlign.resize(columnCount() + 1);
    m_fixedAlign.resize(columnCount() + 1);
    // The old table count is also the index of the last old grid column, so growing from 1 to 3
    // sets up columns 2 and 3.
    for (int c = old + 1; c <= columnCount(); ++c) {
        m_colAlign[c] = 1;
        m_fixedAlign[c] = 4;
        SetColWidth(c, kDefaultColTwips);
        CellItem(0, c, true);
    }
    m_nCol = std::min(m_nCol, columnCount());
}

// Header cells have no index in the table, so for them its current cell stays as it was. NoUpdate
// leaves the selection alone, and m_bSyncing makes the currentCellChanged handler ignore the move.
void CMSHFlexGrid::SyncCurrent() {
    if (m_nRow >= 1 && m_nCol >= 1 && m_nRow <= rowCount() && m_nCol <= columnCount()) {
        m_bSyncing = true;
        setCurrentCell(m_nRow - 1, m_nCol - 1, QItemSelectionModel::NoUpdate);
        m_bSyncing = false;
    }
}

void CMSHFlexGrid::SetRow(int row) {
    m_nRow = std::clamp(row, 0, rowCount());
    SyncCurrent();
}

void CMSHFlexGrid::SetCol(int col) {
    m_nCol = std::clamp(col, 0, columnCount());
    SyncCurrent();
}

void CMSHFlexGrid::SetColSel(int col) {
    m_nColSel = std::clamp(col, 0, columnCount());
    clearSelection();
    // In the header row the call only clears the selection. Column 0 cannot be selected: with
    // m_nCol 0 and col 4, grid columns 1 to 4 are.
    if (m_nRow >= 1 && m_nColSel >= 1) {
        const int from = std::max(std::min(m_nCol, m_nColSel), 1);
        setRangeSelected(QTableWidgetSelectionRange(m_nRow - 1, from - 1, m_nRow - 1, m_nColSel - 1), true);
    }
}

// Codes 0 to 8 run in groups of three, left, centre and right, and inside a group top, middle,
// bottom. So 4 is centred both ways and 6 is right and top; other values give left and middle.
Qt::Alignment CMSHFlexGrid::AlignmentOf(int value) const {
    Qt::Alignment h = Qt::AlignLeft;
    if (value >= 3 && value <= 5) {
        h = Qt::AlignHCenter;
    } else if (value >= 6 && value <= 8) {
        h = Qt::AlignRight;
    }
    Qt::Alignment v = Qt::AlignVCenter;
    if (value >= 0 && value <= 8 && value % 3 == 0) {
        v = Qt::AlignTop;
    } else if (value >= 0 && value <= 8 && value % 3 == 2) {
        v = Qt::AlignBottom;
    }
    return h | v;
}

const QTableWidgetItem* CMSHFlexGrid::CellItem(int row, int col) const {
    // The last grid row equals rowCount(), hence > and not >=. The corner has no item; its text is
    // kept in m_strCorner.
    if (row < 0 || col < 0 || row > rowCount() || col > columnCount() || (row == 0 && col == 0)) {
        return nullptr;
    }
    if (row == 0) {
        return horizontalHeaderItem(col - 1);
    }
    if (col == 0) {
        return verticalHeaderItem(row - 1);
    }
    return item(row - 1, col - 1);
}

// With create set, a cell without an item gets one with its column's alignment, and the table then
// owns it. Out of range or at the corner the result is null even so.
QTableWidgetItem* CMSHFlexGrid::CellItem(int row, int col, bool create) {
    auto* found = const_cast<QTableWidgetItem*>(std::as_const(*this).CellItem(row, col));
    if (found || !create || row < 0 || col < 0 || row > rowCount() || col > columnCount() ||
        (row == 0 && col == 0)) {
        return found;
    }
    auto* made = new QTableWidgetItem();
    if (row == 0) {
        made->setTextAlignment(AlignmentOf(m_fixedAlign.value(col, 4)));
        setHorizontalHeaderItem(col - 1, made);
    } else if (col == 0) {
        made->setTextAlignment(AlignmentOf(m_fixedAlign.value(0, 4)));
        setVerticalHeaderItem(row - 1, made);
    } else {
        made->setTextAlignment(AlignmentOf(m_colAlign.value(col, 1)));
        setItem(row - 1, col - 1, made);
    }
    return made;
}

QString CMSHFlexGrid::GetTextMatrix(int row, int col) const {
    if (row == 0 && col == 0) {
        return m_strCorner;
    }
    const QTableWidgetItem* it = CellItem(row, col);
    return it ? it->text() : QString();
}

void CMSHFlexGrid::SetTextMatrix(int row, int col, const QString& text) {
    if (row == 0 && col == 0) {
        m_strCorner = text;
        return;
    }
    if (QTableWidgetItem* it = CellItem(row, col, true)) {
        it->setText(text);
    }
    if (row == 0 && col >= 1) {
        SetColWidth(col, m_colTwips.value(col, 0)); // wide enough for the new title
    }
}

int CMSHFlexGrid::GetColWidth(int col) const {
    const int twips = m_colTwips.value(col, 0);
    if (col < 1 || col > columnCount()) {
        return twips;
    }
    // The width given, unless the column is shown wider (for its title, or dragged by the user).
    const int shown = columnWidth(col - 1);
    // Compared in pixels, so a width that is no whole number of pixels, such as 1000 twips at 96
    // pixels per inch, comes back as it was given.
    return shown == UiHelpers::TwipsToPixelsX(twips) ? twips : UiHelpers::PixelsToTwipsX(shown);
}

void CMSHFlexGrid::SetColWidth(int col, int twips) {
    if (col < 0 || col > columnCount()) {
        return;
    }
    // Keeps the width asked for, not the one shown, so that a later title or font change can start
    // again from it.
    m_colTwips[col] = twips;
    const int px = UiHelpers::TwipsToPixelsX(twips);
    if (col == 0) {
        // Column 0 is the vertical header and not a table column; a width of 0 hides it.
        verticalHeader()->setFixedWidth(px);
        verticalHeader()->setVisible(px > 0);
    } else {
        // A hidden column (0) stays hidden; a shown one never cuts its title.
        setColumnWidth(col - 1, px > 0 ? std::max(px, TitleWidth(col)) : 0);
    }
}

int CMSHFlexGrid::TitleWidth(int col) const {
    const QTableWidgetItem* title = horizontalHeaderItem(col - 1);
    if (!title || title->text().isEmpty()) {
        return 0;
    }
    const QFontMetrics metrics(horizontalHeader()->font());
    int widest = 0;
    for (const QString& line : title->text().split(u'\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const int margin =
        horizontalHeader()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    // The widest line counts: 40 pixels with a margin of 4 needs 50.
    return widest + 2 * margin + 2; // the margins on both sides and the section's lines
}

void CMSHFlexGrid::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Title widths depend on font and style, so the shown widths are worked out again from the
        // stored twips.
        for (int c = 1; c <= columnCount(); ++c) {
            SetColWidth(c, m_colTwips.value(c, 0));
        }
    }
}

int CMSHFlexGrid::GetRowHeight(int row) const {
    if (row == 0) {
        return m_nHeaderTwips > 0 ? m_nHeaderTwips : UiHelpers::PixelsToTwipsY(horizontalHeader()->height());
    }
    const QTableWidgetItem* h = verticalHeaderItem(row - 1);
    // The twips stored by SetRowHeight win over the pixel height, which would bring in a rounding
    // error.
    if (h && h->data(kTwipsRole).isValid()) {
        return h->data(kTwipsRole).toInt();
    }
    return UiHelpers::PixelsToTwipsY(rowHeight(row - 1));
}

void CMSHFlexGrid::SetRowHeight(int row, int twips) {
    const int px = UiHelpers::TwipsToPixelsY(twips);
    if (row == 0) {
        m_nHeaderTwips = twips;
        horizontalHeader()->setFixedHeight(px);
        return;
    }
    if (row < 1 || row > rowCount()) {
        return;
    }
    CellItem(row, 0, true)->setData(kTwipsRole, twips);
    setRowHeight(row - 1, px);
}

int CMSHFlexGrid::GetTopRow() const {
    // Scrolling is per item, so the scroll bar's value is the index of the first table row shown;
    // 0 stands for no data rows.
    return rowCount() == 0 ? 0 : verticalScrollBar()->value() + 1;
}

void CMSHFlexGrid::SetTopRow(int row) {
    if (row >= 1 && row <= rowCount()) {
        verticalScrollBar()->setValue(row - 1);
    }
}

QRgb CMSHFlexGrid::GetCellBackColor() const {
    const QTableWidgetItem* it = CellItem(m_nRow, m_nCol);
    if (it && it->background().style() != Qt::NoBrush) {
        return it->background().color().rgb();
    }
    // Without a colour of its own a fixed cell reads as ButtonFace and a data cell as white.
    return (m_nRow == 0 || m_nCol == 0) ? ButtonFace() : qRgb(255, 255, 255);
}

void CMSHFlexGrid::SetCellBackColor(QRgb color) {
    SetCellBackColorAt(m_nRow, m_nCol, color);
}

void CMSHFlexGrid::SetCellBackColorAt(int row, int col, QRgb color) {
    if (QTableWidgetItem* it = CellItem(row, col, true)) {
        it->setBackground(QColor(color));
    }
}

bool CMSHFlexGrid::GetCellFontBold() const {
    const QTableWidgetItem* it = CellItem(m_nRow, m_nCol);
    return it && it->font().bold();
}

void CMSHFlexGrid::SetCellFontBold(bool bold) {
    if (QTableWidgetItem* it = CellItem(m_nRow, m_nCol, true)) {
        QFont f = it->font();
        f.setBold(bold);
        it->setFont(f);
    }
}

int CMSHFlexGrid::ColumnLeft(int col) const {
    const QPoint viewportOrigin = viewport()->mapTo(this, QPoint(0, 0));
    if (col <= 0) {
        return verticalHeader()->isVisible() ? verticalHeader()->mapTo(this, QPoint(0, 0)).x()
                                             : viewportOrigin.x();
    }
    return viewportOrigin.x() + columnViewportPosition(col - 1);
}

// The rectangle of the current cell in the grid's own pixels. The viewport holds only data cells,
// so row 0 and column 0 are measured on the header widgets.
QRect CMSHFlexGrid::CellRect() const {
    const QPoint viewportOrigin = viewport()->mapTo(this, QPoint(0, 0));
    int x = 0;
    int w = 0;
    if (m_nCol == 0) {
        x = ColumnLeft(0);
        w = verticalHeader()->width();
    } else {
        x = viewportOrigin.x() + columnViewportPosition(m_nCol - 1);
        w = columnWidth(m_nCol - 1);
    }
    int y = 0;
    int h = 0;
    if (m_nRow == 0) {
        y = horizontalHeader()->mapTo(this, QPoint(0, 0)).y();
        h = horizontalHeader()->height();
    } else {
        y = viewportOrigin.y() + rowViewportPosition(m_nRow - 1);
        h = rowHeight(m_nRow - 1);
    }
    return QRect(x, y, w, h);
}

int CMSHFlexGrid::GetCellLeft() const {
    return UiHelpers::PixelsToTwipsX(CellRect().left());
}

int CMSHFlexGrid::GetCellTop() const {
    return UiHelpers::PixelsToTwipsY(CellRect().top());
}

int CMSHFlexGrid::GetCellWidth() const {
    return UiHelpers::PixelsToTwipsX(CellRect().width());
}

int CMSHFlexGrid::GetCellHeight() const {
    return UiHelpers::PixelsToTwipsY(CellRect().height());
}

void CMSHFlexGrid::SetColAlignment(int col, int alignment) {
    if (col < 0 || col > columnCount()) {
        return;
    }
    // Remembered for items made later by CellItem; the loop brings the existing ones in line.
    m_colAlign[col] = alignment;
    if (col == 0) {
        return;
    }
    for (int r = 0; r < rowCount(); ++r) {
        if (QTableWidgetItem* it = item(r, col - 1)) {
            it->setTextAlignment(AlignmentOf(alignment));
        }
    }
}

void CMSHFlexGrid::SetFixedAlignment(int col, int alignment) {
    if (col < 0 || col > columnCount()) {
        return;
    }
    m_fixedAlign[col] = alignment;
    if (col == 0) {
        verticalHeader()->setDefaultAlignment(AlignmentOf(alignment));
    } else if (QTableWidgetItem* it = horizontalHeaderItem(col - 1)) {
        it->setTextAlignment(AlignmentOf(alignment));
    }
}

void CMSHFlexGrid::AddItem(const QString& text, int index) {
    if (index < 1 || index > rowCount() + 1) {
        index = rowCount() + 1;
    }
    insertRow(index - 1);
    setRowHeight(index - 1, verticalHeader()->defaultSectionSize());
    CellItem(index, 0, true);
    // Fields go in from column 0 on, and an empty one is passed over: the fields 7, A, empty and B
    // fill columns 0, 1 and 3. Fields beyond the last column are dropped.
    const QStringList cells = text.split(u'\t');
    for (int c = 0; c < cells.size() && c <= columnCount(); ++c) {
        if (!cells[c].isEmpty()) {
            SetTextMatrix(index, c, cells[c]);
        }
    }
}

void CMSHFlexGrid::RemoveItem(int index) {
    // The header row cannot be removed. Afterwards the current row is pulled back if it lay past
    // the new end.
    if (index >= 1 && index <= rowCount()) {
        removeRow(index - 1);
        m_nRow = std::min(m_nRow, rowCount());
    }
}
