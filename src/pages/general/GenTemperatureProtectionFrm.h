#pragma once

#include "pages/general/GenFieldPage.h"

// The temperature protection switch.
class CGenTemperatureProtectionFrm : public CGenFieldPage {
    Q_OBJECT
public:
    enum Ids { kProtection = 3487, kOk = 1066 };
    CGenTemperatureProtectionFrm();

protected:
    void InitControls() override;
};
