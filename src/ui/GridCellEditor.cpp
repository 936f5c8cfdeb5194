/*
 * Lays one edit, and optionally one combo box, over a cell of a grid and signals the owner when
 * the user leaves the edit or picks an item. A nonzero m_nRow marks an open cell, so row 0 cannot
 * be edited, and m_bList tells which control is in use. After EditLeft the owner can fetch a
 * changed text with TakeEdit, which also closes the editor.
 */
#include "ui/GridCellEditor.h"

#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "ui/FieldTable.h"

#include <QComboBox>

CGridCellEditor::CGridCellEditor(CMSHFlexGrid* grid, int editId, int listId) : QObject(grid), m_pGrid(grid) {
    m_pEdit = new CSubEdit(grid->viewport());
    m_pEdit->setObjectName(QString::number(editId));
    m_pEdit->hide();
    connect(m_pEdit, &CSubEdit::KillFocus, this, [this] {
        if (EditOpen()) {
            emit EditLeft();
        }
    });
    if (listId != 0) {
        m_pList = new QComboBox(grid->viewport());
        m_pList->setObjectName(QString::number(listId));
        m_pList->hide();
        connect(m_pList, &QComboBox::activated, this, [this](int item) {
            if (m_nRow != 0 && m_bList) {
                emit ListChosen(item);
            }
        });
    }
    // The editor does not move with its cell, so scrolling commits and closes it. Close does no
    // harm if a handler has already closed it.
    connect(grid, &CMSHFlexGrid::Scroll, this, [this] {
        CommitOpen();
        Close();
    });
    grid->HandleEditorKeys(m_pEdit, [this] { Close(); });
    if (m_pList) {
        grid->HandleEditorKeys(m_pList, [this] { Close(); });
    }
}

bool CGridCellEditor::EditOpen() const {
    // isHidden reports only an explicit hide, so an edit whose page is out of view still counts as
    // open.
    return m_nRow != 0 && !m_bList && !m_pEdit->isHidden();
}

QRect CGridCellEditor::CellRect() const {
    // The controls are children of the viewport, so its position is taken off: a cell at (30, 20)
    // with the viewport at (1, 1) gives (29, 19).
    return m_pGrid->CellRect().translated(-m_pGrid->viewport()->pos());
}

void CGridCellEditor::OpenEdit(int row, int col, const QString& text, int maxChars, const QString& allowed,
                               const QMargins& inset) {
    Close();
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(col);
    m_nRow = row;
    m_nCol = col;
    m_pEdit->SetAllowedChars(allowed, !allowed.isEmpty());
    m_pEdit->setMaxLength(maxChars);
    FieldBinding::SetTextFitting(m_pEdit, text); // a stored text longer than the limit is shown whole
    m_pEdit->setGeometry(CellRect().marginsRemoved(inset));
    m_pEdit->show();
    m_pEdit->setFocus();
    m_pEdit->selectAll();
}

// Needs the combo box, so the constructor must have been given a nonzero listId.
void CGridCellEditor::OpenList(int row, int col, const std::vector<std::pair<QString, int>>& items,
                               int current) {
    Close();
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(col);
    m_nRow = row;
    m_nCol = col;
    m_bList = true;
    m_pList->clear();
    for (const auto& [text, data] : items) {
        m_pList->addItem(text, data);
    }
    // Filling and selecting from code does not emit activated, so opening a list never counts as a
    // choice.
    FieldBinding::ShowItem(m_pList, current);
    m_pList->setGeometry(CellRect());
    m_pList->show();
    m_pList->setFocus();
}

void CGridCellEditor::Close() {
    // The cell is let go first: an edit that loses the focus as it hides is not left.
    m_nRow = 0;
    m_nCol = 0;
    m_bList = false;
    m_pEdit->hide();
    if (m_pList) {
        m_pList->hide();
    }
}

bool CGridCellEditor::TakeEdit(int& row, int& col, QString& text) {
    if (!EditOpen()) {
        return false;
    }
    // setText in OpenEdit resets the modified flag, so only typing since then counts. The output
    // arguments stay untouched when the result is false.
    if (!m_pEdit->isModified()) {
        Close();
        return false;
    }
    // Copied out before Close, which resets both members to 0.
    row = m_nRow;
    col = m_nCol;
    text = m_pEdit->text();
    Close();
    return true;
}

void CGridCellEditor::CommitOpen() {
    if (m_nRow == 0) {
        return;
    }
    if (m_bList) {
        if (m_pList->currentIndex() >= 0) { // a list that shows no item chooses nothing
            emit ListChosen(m_pList->currentIndex());
        }
    } else if (EditOpen()) {
        emit EditLeft();
    }
}
