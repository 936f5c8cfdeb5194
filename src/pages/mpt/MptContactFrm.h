#pragma once

#include "codeplug/rules/AreaSet.h"
#include "ui/AreaViewer.h"
#include "ui/FieldPage.h"

#include <vector>

class CGridCellEditor;
class CMSHFlexGrid;

// The contacts of the current MPT system as a grid: name, call type and the address parts of the system's
// dial rule. Each committed cell writes its row into the image at once; a deleted contact leaves the groups,
// the group slots and the standby group by the table rules. Contact 1 always exists and stays a group call.
class CMptContactFrm : public CFieldPage, public CAreaViewer {
    Q_OBJECT
public:
    static constexpr int kGrid = 1189;
    static constexpr int kEdit = 1047;
    static constexpr int kList = 1049;
    static constexpr int kAdd = 1053;
    static constexpr int kDelete = 1007;
    static constexpr int kCancel = 1088;
    enum Column : int { kName = 1, kType, kPrefix, kFleet, kNumber, kAttribute };

    CMptContactFrm();

    CMSHFlexGrid* Grid() const { return m_pGrid; }
    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void PageRules(PageStep step) override;

private:
    void SetupGrid();
    void FillGrid();
    void FillRow(int row);
    void ShadeRow(int row, int type);
    void EnableButtons();
    void OnGridClick();
    void OnEditKillFocus();
    void OnListActivated(int item);
    void ApplyTypeDefaults(int row, int type);
    void CommitRow(int row);
    void OnAdd();
    void OnDelete();
    void Changed(const CAreaSet& areas);
    int RowType(int row) const;
    bool Shaded(int row, int col) const;

    CMSHFlexGrid* m_pGrid = nullptr;
    CGridCellEditor* m_pEditor = nullptr;
    // By grid row: the call type and the attribute the row's list cells stand for (attribute 2 where the
    // cell is empty). The row is stored from these, not from the captions.
    std::vector<int> m_types;
    std::vector<int> m_attributes;
};
