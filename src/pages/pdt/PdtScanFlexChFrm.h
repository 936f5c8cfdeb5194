#pragma once

#include "ui/RecordGridPage.h"

class QCheckBox;

// The PDT flexible control channels: up to 100 channels in slot order, each a channel number (unique), a
// receive and a transmit frequency within the radio's receive band and an on/off state, and one switch for
// the flexible plan as a whole. No file and no radio carries this table: the page says so, and New and Open
// erase it.
class CPdtScanFlexChFrm : public CRecordGridPage {
    Q_OBJECT
public:
    enum Column : int { kChannel = 1, kReceive, kTransmit, kState, kSlot };
    static constexpr int kPlan = 15451;
    static constexpr int kNote = 15452;

    CPdtScanFlexChFrm();

protected:
    QString CellText(int index, int column) const override;
    void FillCellList(int index, int column, QComboBox* list) const override;
    int CellItemData(int index, int column) const override;
    void CommitText(int index, int column, const QString& text) override;
    void CommitItem(int index, int column, int itemData) override;
    bool RecordListed(int index) const override;
    CAreaSet InitNewRecord(int index) override;
    bool CanDelete() const override;
    void InitControls() override;
    void LoadControls() override;

private:
    QCheckBox* m_pPlan = nullptr;
};
