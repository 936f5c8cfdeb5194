#pragma once

#include "ui/AreaViewer.h"
#include "ui/RecordPage.h"

// The 512 DTMF calls: a name, the DTMF number to dial and the DTMF system whose timing is used. Call keys,
// one-touch operations and the auto-answer of the DTMF decode entries name a call by its number; a call
// switched off hands its keys to the first other call in use. The system list offers the systems in use and
// follows that table while the page is open. The transmit channel and the tone strip have no control here:
// their bytes pass through.
class CDtmfCallListFrm : public CRecordPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1929,
        kName = 1741,
        kNameLabel = 1740,
        kNumber = 1743,
        kNumberLabel = 1742,
        kSystem = 1616,
        kSystemLabel = 1615,
    };

    CDtmfCallListFrm();

    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void InitControls() override;
    void LoadControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordRemoved(int number) override;
    void ApplyRules() override;
    void SaveOwnFields(int index, uint8_t* record) override;

private:
    void FillSystemList();
};
