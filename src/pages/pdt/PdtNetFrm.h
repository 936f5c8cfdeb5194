#pragma once

#include "ui/FieldPage.h"

#include <QString>

class CMSHFlexGrid;
class CSubEdit;

// The radio's PDT home network (standard layout): network type and ID, provincial ID, area-code length (LA),
// regional and local site IDs, control-channel and roaming type, and the 14-digit system code composed from
// them. The ranges of the IDs follow the network type and LA; a code part that does not fit is left out of
// the code until its edit is left and corrected. With the marker "TT3.txt" a grid edits the ten acquisition
// authorisation codes (four digits each); without it they pass through.
class CPdtNetFrm : public CFieldPage {
    Q_OBJECT
public:
    static constexpr int kNetworkType = 15301;
    static constexpr int kNetworkId = 15302; // each edit's spin has the next id
    static constexpr int kProvincialId = 15304;
    static constexpr int kAreaBits = 15306;
    static constexpr int kRegionalId = 15308;
    static constexpr int kLocalId = 15310;
    static constexpr int kSystemCode = 15312;
    static constexpr int kControlType = 15313;
    static constexpr int kRoamingType = 15314;
    static constexpr int kClose = 15315;
    static constexpr int kAuthGrid = 15316; // shown with the program folder's marker "TT3.txt"
    static constexpr int kAuthEdit = 15317;

    CPdtNetFrm();

    CMSHFlexGrid* Grid() const { return m_pGrid; }

protected:
    void PageRules(PageStep step) override;

private:
    void SetAreaRanges(int type, int areaBits);
    void OnTypeChosen();
    void OnAreaBitsEdited();
    void RebuildCode();
    void SetupGrid();
    void LoadGrid();
    void OnGridClick();
    void CommitCode();
    void CloseEdit();

    bool m_bLoading = true;
    bool m_bControlTypeChosen = false;
    QString m_strLoadedCode; // the stored code as loaded: its bytes stay while the code is not rebuilt
    CMSHFlexGrid* m_pGrid = nullptr;
    CSubEdit* m_pEdit = nullptr;
    int m_nEditRow = 0; // the authorisation row whose editor is open; 0 when none
};
