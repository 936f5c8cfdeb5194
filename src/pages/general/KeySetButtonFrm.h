#pragma once

#include "pages/general/KeySetButtonPage.h"

// The buttons of the portable radios: TK, SK1 and SK2 with their short and long presses, and the radio's
// picture to the right of the keys.
class CKeySetButtonFrm : public CKeySetButtonPage {
    Q_OBJECT
public:
    CKeySetButtonFrm();
};
