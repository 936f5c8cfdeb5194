/*
 * Declares a settings page that needs no rules beyond its constructor.
 */
#pragma once

#include "ui/FieldPage.h"

// The temperature protection switch.
class CGenTemperatureProtectionFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids { kProtection = 3487, kOk = 1066 };
    CGenTemperatureProtectionFrm();
};
