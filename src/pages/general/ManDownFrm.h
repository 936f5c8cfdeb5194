#pragma once

#include "ui/FieldPage.h"

// The man-down (tilt) alarm and, on the NB305D, the motionless alarm. Its baseline covers the lone-worker and
// the man-down bytes.
class CManDownFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kManDown = 1879,
        kDelay = 1170,
        kDelaySpin = 1171,
        kPreAlert = 1173,
        kPreAlertSpin = 1174,
        kAngle = 1952,
        kMotionless = 3524,
        kMotionDelay = 1175,
        kMotionDelaySpin = 1176,
        kMotionPreAlert = 1177,
        kMotionPreAlertSpin = 1178,
    };
    CManDownFrm();

protected:
    void PageRules(PageStep step) override;
};
