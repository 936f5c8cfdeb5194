#pragma once

#include "ui/FieldPage.h"

// The radio-wide five-tone options: the sequence time-out, the wait for an acknowledge, the telegram resend
// count and the automatic reset time. The record's other options (user mode, carrier timing, periodic
// telegram repetition, authorization requests, missed-call list, call answer time) have no control here:
// their bytes pass through unchanged.
class CSignal5TFrm : public CFieldPage {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1903,
        kSequenceTimeout = 1043, // this page's Help button is 1068
        kSequenceTimeoutSpin = 1044,
        kSequenceTimeoutLabel = 1045,
        kWaitAnswer = 1048,
        kWaitAnswerSpin = 1049,
        kWaitAnswerLabel = 1047,
        kResendCount = 1054,
        kResendCountSpin = 1055,
        kResendCountLabel = 1053,
        kResetTime = 1028,
        kResetTimeSpin = 1111,
        kResetTimeLabel = 1027,
        kOk = 1067,
        kHelp = 1068,
    };

    CSignal5TFrm();
};
