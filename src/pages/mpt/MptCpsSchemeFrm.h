#pragma once

#include "ui/FieldPage.h"

class CMSHFlexGrid;
class QComboBox;

// The CPS dial schemes of the current MPT system: the preset of the dial rule, shown as a grid, with the one
// choice whether the numbering starts at 1 or at 2. A choice is written into the image at once.
class CMptCpsSchemeFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kGrid = 1189;
    static constexpr int kList = 1049;
    static constexpr int kOk = 1066;
    static constexpr int kCancel = 1088;

    CMptCpsSchemeFrm();

    CMSHFlexGrid* Grid() const { return m_pGrid; }

protected:
    void PageRules(PageStep step) override;

private:
    void SetupGrid();
    void FillGrid();
    void OnGridClick();
    void OnStartChosen(int item);

    CMSHFlexGrid* m_pGrid = nullptr;
    QComboBox* m_pList = nullptr;
};
