#pragma once

#include "pages/pdt/PdtKeyPage.h"

// The PDT keys of the portable radios: TK, SK1 and SK2.
class CPdtBaseKeyFrm : public CPdtKeyPage {
    Q_OBJECT
public:
    CPdtBaseKeyFrm();
};
