#pragma once

#include "pages/signalling/MdcMessageFrm.h"

// The 64 MDC1200 short messages, each with the alert tone label (1..8) the receiver sounds. Call keys and
// one-touch operations of the MDC1200 kind send short message n as 128 + n: a message switched off hands them
// to the lowest other short message in use, or clears them.
class CMdcShortFrm : public CMdcMessageFrm {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1923,
        kText = 1045,
        kTextLabel = 1044,
        kAlertLabel = 1017,
        kAlertLabelLabel = 1010,
    };

    CMdcShortFrm();

protected:
    void InitControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordRemoved(int number) override;
};
