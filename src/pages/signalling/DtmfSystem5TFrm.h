#pragma once

#include "pages/signalling/DtmfSystemFrm.h"

// The DTMF systems as the five-tone radios show them: the digit duration, the inter-digit interval, the pause
// time and the time added to "*" and "#". The other fields have no control here; their bytes pass through,
// and a system switched on gets their defaults.
class CDtmfSystem5TFrm : public CDtmfSystemFrm {
    Q_OBJECT
public:
    CDtmfSystem5TFrm() : CDtmfSystemFrm(true) {}
};
