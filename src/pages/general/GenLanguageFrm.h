#pragma once

#include "ui/FieldPage.h"

// The language of the radio's own display, and the way to the radio's character-string table. The language
// lives in g_nRadioLanguage and is mirrored in the last byte of RADIO_INFO, the page's baseline.
class CGenLanguageFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids { kLanguage = 1333, kCharacterStrings = 3566 };
    CGenLanguageFrm();
    void OnCharacterStrings();

protected:
    void PageRules(PageStep step) override;

private:
    int m_nLoaded = -1;
};
