#pragma once

#include "ui/FieldPage.h"

// The lone-worker alarm: backup, pre-alert tone, response and pre-alert times. Its baseline covers the
// lone-worker and the man-down bytes.
class CGenLoneWorkFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kLoneWorker = 1164,
        kBackup = 1165,
        kPreAlertTone = 1179,
        kResponse = 1185,
        kResponseSpin = 1184,
        kPreAlert = 1186,
        kPreAlertSpin = 1187,
        kInquiry = 1167,
        kInquirySpin = 1168,
    };
    CGenLoneWorkFrm();
};
