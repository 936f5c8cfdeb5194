#pragma once

#include "ui/AreaViewer.h"
#include "ui/SettingsPage.h"

class CMSHFlexGrid;

// The analog calls the radio can place, read only, in one grid: the MDC1200 calls, then (on the two-tone
// sets) the two-tone contacts and the DTMF calls, each table in record order. The grid follows changes of
// those tables while the page is open.
class CCallListFrm : public CSettingsPage, public CAreaViewer {
    Q_OBJECT
public:
    static constexpr int kGrid = 1189;
    static constexpr int kOk = 1066;

    CCallListFrm();

    CMSHFlexGrid* Grid() const { return m_pGrid; }
    void ReloadCallList();
    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void InitControls() override;
    void LoadControls() override;

private:
    void SetupCallListGrid();

    CMSHFlexGrid* m_pGrid = nullptr;
};
