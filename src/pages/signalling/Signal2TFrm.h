#pragma once

#include "ui/FieldPage.h"

// The options the analog signalling systems share: which call kinds are encoded, the polite wait time and
// the automatic reset time. The record's other options (basic selective call, power-on status, three alert
// tones) have no control here: their bytes pass through unchanged.
class CSignal2TFrm : public CFieldPage {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1903,
        kCallAlert = 1017,
        kSelectiveCall = 1018,
        kRadioCheck = 1019,
        kRemoteMonitor = 1020,
        kEmergencyMonitor = 1021,
        kMessage = 1023,
        kStatus = 1024,
        kPoliteWait = 1026,
        kPoliteWaitLabel = 1016,
        kResetTime = 1028,
        kResetTimeSpin = 1029,
        kResetTimeLabel = 1027,
        kOk = 1066,
    };

    CSignal2TFrm();

protected:
    void PageRules(PageStep step) override;
};
