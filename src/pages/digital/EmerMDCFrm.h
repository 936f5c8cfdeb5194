#pragma once

#include "pages/digital/EmergencyPage.h"

// The 32 MDC1200 emergency systems: the analog revert channel, alarm type and mode, transmit counts, cycles,
// the microphone (on the mobile models) and the PTT ID in hexadecimal.
class CEmerMDCFrm : public CEmergencyPage {
    Q_OBJECT
public:
    CEmerMDCFrm();
};
