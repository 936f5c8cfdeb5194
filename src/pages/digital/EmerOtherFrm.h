#pragma once

#include "ui/FieldPage.h"

// The lone-worker settings of the emergency pages: backup, pre-alert tone, response and pre-alert times, and
// on radios of the five-tone signalling set the safety-query pre-alert time. The switch itself is never
// shown and keeps its byte; the man-down bytes that follow belong to the man-down page.
class CEmerOtherFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kBackup = 1165,
        kPreAlertTone = 1179,
        kResponse = 1185,
        kResponseSpin = 1184,
        kResponseLabel = 1175,
        kPreAlert = 1186,
        kPreAlertSpin = 1187,
        kPreAlertLabel = 1177,
        kInquiry = 1167,
        kInquirySpin = 1168,
        kInquiryLabel = 1166,
        kOk = 1066,
    };
    CEmerOtherFrm();

protected:
    void PageRules(PageStep step) override;
};
