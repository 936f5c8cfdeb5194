#pragma once

#include <QMargins>
#include <QObject>
#include <QString>

#include <utility>
#include <vector>

class CMSHFlexGrid;
class CSubEdit;
class QComboBox;

// The in-place editors of a grid page that edits its cells itself: an edit and, on pages with list columns,
// a drop-down list, both placed over the grid's current cell. It remembers the cell of the open editor and
// tells the page when the edit is left (it lost the focus while open) and when an item of the list is chosen.
// When the grid scrolls under an open editor, the editor is committed as leaving it would commit it.
// Closing an editor never commits it. Return and Esc in an open editor act as in every grid
// (CMSHFlexGrid::HandleEditorKeys): Return commits the cell, Esc gives it up.
class CGridCellEditor : public QObject {
    Q_OBJECT
public:
    // listId 0: the page has no list.
    CGridCellEditor(CMSHFlexGrid* grid, int editId, int listId = 0);

    CSubEdit* Edit() const { return m_pEdit; }
    QComboBox* List() const { return m_pList; }
    // The cell of the open editor; 0 when none is open.
    int Row() const { return m_nRow; }
    int Col() const { return m_nCol; }
    // The edit is open over a cell (shown, though the page itself may be hidden).
    bool EditOpen() const;

    // Makes (row, col) the current cell and opens the edit over it with the text selected; an empty allowed
    // set takes every character. inset: pixels kept free of the cell's edges (left, top, right, bottom).
    void OpenEdit(int row, int col, const QString& text, int maxChars, const QString& allowed,
                  const QMargins& inset = QMargins(1, 2, 1, 1));
    // Makes (row, col) the current cell and opens the list over it with items (text, item data), showing the
    // item whose data is current (the value the cell stands for); a value no item carries shows no item
    // (FieldBinding::ShowItem), and leaving the list then chooses nothing.
    void OpenList(int row, int col, const std::vector<std::pair<QString, int>>& items, int current);
    void Close();
    // The open edit's cell and text, the editors closed; false when no edit is open (nothing closed) or the
    // user typed nothing in it (the editors closed: a cell only passed through keeps what it stores).
    bool TakeEdit(int& row, int& col, QString& text);
    // The open editor committed as leaving it would: the edit is left, the list's current item chosen (a list
    // that shows no item chooses nothing).
    void CommitOpen();

signals:
    void EditLeft();
    void ListChosen(int item);

private:
    QRect CellRect() const;

    CMSHFlexGrid* m_pGrid;
    CSubEdit* m_pEdit;
    QComboBox* m_pList = nullptr;
    int m_nRow = 0;
    int m_nCol = 0;
    bool m_bList = false; // the open editor is the list
};
