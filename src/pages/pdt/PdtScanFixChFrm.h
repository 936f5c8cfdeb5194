#pragma once

#include "ui/RecordGridPage.h"

class CSubEdit;

// The PDT fixed channel plan: two base frequencies and a channel offset, up to 200 fixed channels in slot
// order (Add, Delete, Up, Down) and the ten home base stations in their own grid. A channel's frequencies
// are the bases plus channel number x 12.5 kHz; changing a base moves every fixed channel (the home base
// stations keep theirs until their channel number is edited). Up and Down exchange two channels' contents;
// each record keeps its slot number.
class CPdtScanFixChFrm : public CRecordGridPage {
    Q_OBJECT
public:
    enum Column : int { kChannel = 1, kReceive, kTransmit, kNumberA, kKind, kNumberB, kName, kSlot };
    static constexpr int kReceiveBase = 15401;
    static constexpr int kTransmitBase = 15402;
    static constexpr int kChannelOffset = 15403; // its spin has the next id
    static constexpr int kUp = 15405;
    static constexpr int kDown = 15406;
    static constexpr int kHomeGrid = 15407;
    static constexpr int kHomeEdit = 15408;
    static constexpr int kHomeGroup = 15409;
    static constexpr int kFixedCaption = 15410;

    CPdtScanFixChFrm();

    CMSHFlexGrid* HomeGrid() const { return m_pHome; }
    void RefreshFromImage(int topic) override;

protected:
    QString CellText(int index, int column) const override;
    void CommitText(int index, int column, const QString& text) override;
    CAreaSet InitNewRecord(int index) override;
    bool CanDelete() const override;
    void InitControls() override;
    void LoadControls() override;
    void SaveControls() override;

private:
    void LoadHeader();
    void LoadHome();
    void ApplyBase(int id);
    void ApplyChannelOffset();
    void Move(int step);
    void OnHomeClick();
    void CommitHome();
    void CloseHomeEdit();

    CMSHFlexGrid* m_pHome = nullptr;
    CSubEdit* m_pHomeEdit = nullptr;
    int m_nHomeRow = 0; // the home cell whose editor is open; 0 when none
    int m_nHomeCol = 0;
};
