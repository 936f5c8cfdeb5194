#pragma once

#include "ui/AreaViewer.h"
#include "ui/FieldPage.h"

class CMSHFlexGrid;
class CSubEdit;

// The ten DMR quick texts as the fixed rows of a grid. A click on a text opens its edit; leaving the edit
// stores the text trimmed of surrounding blanks at once. An emptied text clears the call keys and one-touch
// operations that send it; the last text that is not empty cannot be emptied.
class CDigitalQuickTextMsgFrm : public CFieldPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int { kGrid = 1189, kEdit = 1047, kOk = 1066 };
    enum Column : int { kText = 1 };

    CDigitalQuickTextMsgFrm();

    CMSHFlexGrid* Grid() const { return m_pGrid; }
    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void PageRules(PageStep step) override;

private:
    void SetupGrid();
    void FillGrid();
    void OnGridClick();
    void OnEditKillFocus();
    void HideEdit();

    CMSHFlexGrid* m_pGrid = nullptr;
    CSubEdit* m_pEdit = nullptr;
    int m_nEditRow = 0; // the text whose edit is open; 0 when none
};
