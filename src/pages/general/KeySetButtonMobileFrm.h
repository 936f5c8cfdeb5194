#pragma once

#include "pages/general/KeySetButtonPage.h"

// The buttons of the mobile radios: P1 to P4 with their short and long presses; the TK key's functions are
// shown but fixed. The radio's picture stands below the keys.
class CKeySetButtonMobileFrm : public CKeySetButtonPage {
    Q_OBJECT
public:
    CKeySetButtonMobileFrm();
};
