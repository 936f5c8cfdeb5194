#pragma once

#include "pages/pdt/PdtKeyPage.h"

// The PDT keys of the mobile radios: TK and SK1 to SK4.
class CPdtBaseMobileKeyFrm : public CPdtKeyPage {
    Q_OBJECT
public:
    CPdtBaseMobileKeyFrm();
};
