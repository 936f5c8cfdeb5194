#pragma once

#include "pages/digital/EmergencyPage.h"

// The 32 five-tone emergency systems: alarm type and mode, durations, side tone, LED and the telegram sent.
class CEmer5TFrm : public CEmergencyPage {
    Q_OBJECT
public:
    CEmer5TFrm();
};
