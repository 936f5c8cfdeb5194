#pragma once

#include "pages/general/KeySetEntryPage.h"

// The radio's nine one-touch operations: the entries of the call keys, with the five-tone telegrams on the
// five-tone signalling variant and four further private call types (radio check, remote monitor, radio
// enable and stun). The list pages reach the open page to rebuild its lists or its previews.
class CKeySetShortCutFrm : public CKeySetEntryPage {
    Q_OBJECT
public:
    static constexpr int kEntries = 9;
    CKeySetShortCutFrm();
};
