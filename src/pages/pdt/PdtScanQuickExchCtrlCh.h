#pragma once

#include "ui/FieldPage.h"

class CGridCellEditor;
class CMSHFlexGrid;

// The PDT quick-switch control channels: 32 fixed entries of a channel number (1..3200), a three-digit
// number, a code (1..4095) and a short name. An empty channel number empties its entry; a channel number
// typed into an empty entry fills the other columns with it. No file and no radio carries this table: the
// page says so, and New and Open erase it. Each cell left is stored at once.
class CPdtScanQuickExchCtrlCh : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kGrid = 1189;
    static constexpr int kEdit = 1047;
    static constexpr int kClose = 1148;
    static constexpr int kNote = 15471;
    enum Column : int { kChannel = 1, kNumber, kCode, kName };

    CPdtScanQuickExchCtrlCh();

    CMSHFlexGrid* Grid() const { return m_pGrid; }

protected:
    void PageRules(PageStep step) override;

private:
    void SetupGrid();
    void LoadGrid();
    void OnGridClick();
    void Commit();

    CMSHFlexGrid* m_pGrid = nullptr;
    CGridCellEditor* m_pEditor = nullptr;
};
