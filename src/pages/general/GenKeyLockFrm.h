#pragma once

#include "pages/general/GenFieldPage.h"

// The automatic keypad lock and its delay.
class CGenKeyLockFrm : public CGenFieldPage {
    Q_OBJECT
public:
    enum Ids { kAutoLock = 1283, kDelay = 1866, kDelayLabel = 1202 };
    CGenKeyLockFrm();
    void OnAutoLock();

protected:
    void InitControls() override;
    void ApplyRules() override { OnAutoLock(); }
};
