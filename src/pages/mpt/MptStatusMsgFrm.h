#pragma once

#include "ui/FieldPage.h"

class CGridCellEditor;
class CGridFind;
class CMSHFlexGrid;

// The status messages of the current MPT system as a grid: a text of at most 35 characters and a status
// number 0..31 that no other message uses, with a search row above the grid. A refused number is replaced by
// the next free one; each committed row is written into the image at once. The last message stays.
class CMptStatusMsgFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kGrid = 1899;
    static constexpr int kEdit = 1047;
    static constexpr int kOk = 1066;
    static constexpr int kCancel = 1088;
    static constexpr int kAdd = 1053;
    static constexpr int kDelete = 1007;
    enum Column : int { kText = 1, kNumber, kRecord };

    CMptStatusMsgFrm();

    CMSHFlexGrid* Grid() const { return m_pGrid; }

protected:
    void PageRules(PageStep step) override;

private:
    void SetupGrid();
    // renumber: the row list of the records is rewritten to follow the grid (after Add and Delete).
    void FillGrid(bool renumber = false);
    void OnGridClick();
    void OnEditKillFocus();
    void WriteRow(int row);
    int NextFree(int row, int self) const;
    void OnAdd();
    void OnDelete();
    void OnSearchChanged();
    // Whether a search text narrows the grid.
    bool Filtered() const;
    // The messages of the table (the grid may show fewer while a search narrows it).
    int MessageCount() const;

    CMSHFlexGrid* m_pGrid = nullptr;
    CGridCellEditor* m_pEditor = nullptr;
    CGridFind* m_pFind = nullptr;
};
