#pragma once

#include "ui/AreaViewer.h"
#include "ui/FieldPage.h"

class CMSHFlexGrid;
class QComboBox;

// The five telemetry entries, each naming a DMR contact and a digital channel that can transmit, as the rows
// of a grid, and the pulse time. A click on a cell (or Tab) opens its list; the chosen item's number (an
// option, a contact number, a channel number) is stored in the entry at once. The entries' other bytes pass
// through.
class CTelemtryFrm : public CFieldPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int {
        kGrid = 1189,
        kList = 1049,
        kPulseTime = 3647,
        kPulseTimeSpin = 3648,
        kPulseTimeLabel = 3646,
        kOk = 1066,
    };
    enum Column : int { kName = 1, kFirstOption, kSecondOption, kContact, kChannel };

    CTelemtryFrm();

    CMSHFlexGrid* Grid() const { return m_pGrid; }
    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void PageRules(PageStep step) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupGrid();
    void LoadTelemetry();
    QString CellText(int entry, int column) const;
    int StoredValue(int entry, int column) const;
    void FillCellList(int column);
    void OnGridClick();
    void OpenList(int row, int col);
    // Tab: the list of the next cell to the right, else of the first list column of the next row.
    void TabToNextCell();
    void OnListActivated(int item);
    void HideList();

    CMSHFlexGrid* m_pGrid = nullptr;
    QComboBox* m_pList = nullptr;
    int m_nEditRow = 0; // the cell whose list is open; 0 when none
    int m_nEditCol = 0;
};
