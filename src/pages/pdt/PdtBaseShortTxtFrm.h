#pragma once

#include "ui/AreaViewer.h"
#include "ui/FieldPage.h"

class CMSHFlexGrid;
class CSubEdit;

// The ten PDT quick texts as the fixed rows of a grid, in the layout the program folder's marker chooses
// (standard: 23 characters typed into a 70-unit field; regional: 92 characters filling a 92-unit field). A
// click on a text opens its edit; leaving the edit, or the page, stores it at once. An emptied text erases
// its record; the last text that is not empty cannot be emptied.
class CPdtBaseShortTxtFrm : public CFieldPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int { kGrid = 1189, kEdit = 1047, kClose = 1148 };
    enum Column : int { kText = 1 };

    CPdtBaseShortTxtFrm();

    CMSHFlexGrid* Grid() const { return m_pGrid; }
    bool Regional() const { return m_bRegional; }
    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void PageRules(PageStep step) override;

private:
    void SetupGrid();
    void FillGrid();
    void OnGridClick();
    void OnEditKillFocus();
    void HideEdit();

    bool m_bRegional;
    CMSHFlexGrid* m_pGrid = nullptr;
    CSubEdit* m_pEdit = nullptr;
    int m_nEditRow = 0; // the text whose edit is open; 0 when none
};
