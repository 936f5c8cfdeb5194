#pragma once

#include "ui/AreaViewer.h"
#include "ui/RecordPage.h"

// The 128 five-tone encode telegrams: up to three encode sequences sent one after another, the carrier hold
// time, the acknowledgement expected and the resend option (the telephone system and dial mode have no
// visible control and travel unchanged). Personalities, emergency systems, contacts, auto-acknowledge
// entries and keys name telegrams; a telegram switched off leaves none of them naming it.
class C5TEncodeTelFrm : public CRecordPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1932,
        kSequence1 = 1608,
        kSequence1Label = 1605,
        kSequence2 = 1609,
        kSequence2Label = 1606,
        kSequence3 = 1604,
        kSequence3Label = 1607,
        kExpectAck = 1614,
        kExpectAckLabel = 1613,
        kCarrierHold = 1611,
        kCarrierHoldSpin = 1612,
        kCarrierHoldLabel = 1610,
        kResend = 1283,
        kTelephoneSystem = 1616,
        kTelephoneSystemLabel = 1615,
        kDialMode = 1618,
        kDialModeLabel = 1617,
    };

    C5TEncodeTelFrm();

    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void InitControls() override;
    void LoadControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordRemoved(int number) override;

private:
    void FillLists();
};
