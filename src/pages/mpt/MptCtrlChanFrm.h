#pragma once

#include "ui/FieldPage.h"

#include <array>
#include <cstdint>

class CGridCellEditor;
class CMSHFlexGrid;

// The control channels of the current MPT system: 128 rows of a channel number and its kind. A channel above
// the last channel the hunt settings search is refused. The rows are stored when the page is left; an empty
// row stays an erased record in its place; the byte after a record's kind is not the page's and is kept.
class CMptCtrlChanFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kGrid = 1189;
    static constexpr int kEdit = 1047;
    static constexpr int kList = 1049;
    static constexpr int kClose = 1148;
    enum Column : int { kChannel = 1, kKind };

    CMptCtrlChanFrm();

    CMSHFlexGrid* Grid() const { return m_pGrid; }

protected:
    void PageRules(PageStep step) override;

private:
    void SetupGrid();
    void LoadGrid();
    void StoreGrid();
    void OnGridClick();
    void OnEditKillFocus();
    void OnListActivated(int item);

    CMSHFlexGrid* m_pGrid = nullptr;
    CGridCellEditor* m_pEditor = nullptr;
    // The kind byte of each row (0xFF: none shown), kept beside its caption and stored from here.
    std::array<uint8_t, 128> m_kinds{};
};
