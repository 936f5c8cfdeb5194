#pragma once

#include "pages/signalling/MdcMessageFrm.h"

// The 64 MDC1200 status messages. Call keys and one-touch operations of the MDC1200 kind send a status by its
// number: a status switched off hands them to the lowest other status in use, or clears them.
class CMdcStatusFrm : public CMdcMessageFrm {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1924,
        kText = 1008,
        kTextLabel = 1007,
    };

    CMdcStatusFrm();

protected:
    CAreaSet RecordRemoved(int number) override;
};
