#pragma once

#include "pages/general/KeySetEntryPage.h"

// The radio's six one-touch call keys: each calls nothing, a DMR contact (with a quick text or status message
// on the call with a message), an MDC1200 status or message, a two-tone contact or a DTMF call list entry.
// The list pages reach the open page to rebuild its lists (ReloadKeys) or its previews.
class CKeySetCallKeyFrm : public CKeySetEntryPage {
    Q_OBJECT
public:
    static constexpr int kKeys = 6;
    CKeySetCallKeyFrm();

    void ReloadKeys() { ReloadEntries(); }
};
