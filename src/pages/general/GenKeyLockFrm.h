#pragma once

#include "ui/FieldPage.h"

// The automatic keypad lock and its delay.
class CGenKeyLockFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids { kAutoLock = 1283, kDelay = 1866, kDelayLabel = 1202 };
    CGenKeyLockFrm();
};
