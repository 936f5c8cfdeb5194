#pragma once

#include <QTableWidget>
#include <QVector>

#include <functional>

// The settings pages' grid, with the interface of the flex grid they were written against: row 0 is the fixed
// title row and column 0 the fixed row-number column (both stay in view while the data scrolls), data rows
// and columns count from 1, widths and heights are in twips, and "the current cell" (Row, Col) is what the
// cell properties (text, colour, bold, position) act on. The grid itself never edits a cell: pages place
// their own editors over the current cell when Click() is emitted.
class CMSHFlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit CMSHFlexGrid(QWidget* parent = nullptr);

    int GetRows() const { return rowCount() + 1; }
    void SetRows(int rows);
    int GetCols() const { return columnCount() + 1; }
    void SetCols(int cols);

    int GetRow() const { return m_nRow; }
    void SetRow(int row);
    int GetCol() const { return m_nCol; }
    void SetCol(int col);
    int GetColSel() const { return m_nColSel; }
    // Selects the current row from the current column to col.
    void SetColSel(int col);

    QString GetTextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);

    // The width the column is shown at: the width given, or more where its title needs it (a shown column is
    // never narrower than its title) or the user widened it.
    int GetColWidth(int col) const;
    void SetColWidth(int col, int twips);
    int GetRowHeight(int row) const;
    void SetRowHeight(int row, int twips);

    // The first data row in view.
    int GetTopRow() const;
    void SetTopRow(int row);

    // Properties of the current cell.
    QRgb GetCellBackColor() const;
    void SetCellBackColor(QRgb color);
    // The colour of the cell at (row, col), the current cell left where it is: moving the current cell lays
    // out the grid, which a page filling row after row cannot afford.
    void SetCellBackColorAt(int row, int col, QRgb color);
    bool GetCellFontBold() const;
    void SetCellFontBold(bool bold);
    int GetCellLeft() const;   // twips from the grid's left edge
    int GetCellTop() const;    // twips from the grid's top edge
    int GetCellWidth() const;  // twips
    int GetCellHeight() const; // twips
    // The current cell's rectangle in pixels, in the grid's own coordinates.
    QRect CellRect() const;
    // The left edge of a column in pixels, in the grid's own coordinates.
    int ColumnLeft(int col) const;

    // Alignment values of the grid: 0..8 = left/centre/right by top/centre/bottom; 4 is centred.
    static constexpr int kCentred = 4;
    void SetColAlignment(int col, int alignment);
    void SetFixedAlignment(int col, int alignment);

    // Inserts a row at index (Rows appends); the text's tab-separated parts fill the columns from 0.
    void AddItem(const QString& text, int index = -1);
    void RemoveItem(int index);

    void SetRedraw(bool redraw) { setUpdatesEnabled(redraw); }
    bool GetRedraw() const { return updatesEnabled(); }

    // The Tab key in w (the grid itself or an editor placed over it) moves to the next editable cell.
    void HandleTabIn(QWidget* w);
    // The keys of an editor the page places over a cell, the same in every grid: Return (and Enter) commits
    // the cell, an edit as leaving it does (the grid takes the focus), a drop-down list by choosing the item
    // it shows (its activated signal; a list that shows no item chooses nothing and closes); Esc gives the
    // cell up: giveUp closes the editor and nothing is committed, not even by the focus the editor loses. The
    // grid then has the focus; an edit whose text the page refused stays open. Neither key reaches the page
    // or dialog behind: no default button, no Cancel.
    void HandleEditorKeys(QWidget* editor, std::function<void()> giveUp);

    // The colour of the title cells.
    static QRgb ButtonFace();

signals:
    void Click();
    void DblClick();
    void Scroll();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The pixels the title of the column needs to be read whole.
    int TitleWidth(int col) const;
    QTableWidgetItem* CellItem(int row, int col, bool create);
    const QTableWidgetItem* CellItem(int row, int col) const;
    void SyncCurrent();
    Qt::Alignment AlignmentOf(int value) const;

    int m_nRow = 0;
    int m_nCol = 0;
    int m_nColSel = 0;
    bool m_bSyncing = false;
    QString m_strCorner;
    QVector<int> m_colTwips;
    QVector<int> m_colAlign;
    QVector<int> m_fixedAlign;
    int m_nHeaderTwips = 0;
};
