#pragma once

#include "codeplug/rules/MptRules.h"
#include "ui/FieldPage.h"

#include <vector>

class CGridCellEditor;
class CMSHFlexGrid;

// The MPT1343 dial schemes of the current MPT system: blocks of fleet numbers, each with its first fleet
// number, size and call type. A typed value must fit between the neighbouring blocks. After every accepted
// change, Add and Delete the table is rewritten from the rows (records 1, 2, 3 ... in row order) and the grid
// shown anew from it.
class CMpt1343SchemeFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kGrid = 1189;
    static constexpr int kEdit = 1047;
    static constexpr int kList = 1049;
    static constexpr int kOk = 1066;
    static constexpr int kAdd = 1053;
    static constexpr int kDelete = 1007;
    static constexpr int kCancel = 1088;
    enum Column : int { kFirstFleet = 1, kFirstNumber, kSize, kType, kRecord };

    CMpt1343SchemeFrm();

    CMSHFlexGrid* Grid() const { return m_pGrid; }

protected:
    void PageRules(PageStep step) override;

private:
    void SetupGrid();
    void FillGrid();
    std::vector<tablerules::SchemeRow> GridRows() const;
    void Store(const std::vector<tablerules::SchemeRow>& rows);
    void OnGridClick();
    void OnEditKillFocus();
    void OnListActivated(int item);
    void OnAdd();
    void OnDelete();

    CMSHFlexGrid* m_pGrid = nullptr;
    CGridCellEditor* m_pEditor = nullptr;
    // The rows the grid shows, as read from the table: the call type of a row is taken from here, not from
    // its caption.
    std::vector<tablerules::SchemeRow> m_rows;
};
