#pragma once

#include "ui/FieldPage.h"

// The display: backlight type and time, brightness and the indicator lights. Further display bytes (power-on
// text and picture switches, display options, a language list) sit in controls that are never shown; they
// are loaded and saved all the same.
class CGenLcdFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kZoneAliasLength = 1063,
        kOption1 = 1029,
        kBacklightType = 1030,
        kOption3 = 1031,
        kBrightness = 1032,
        kBacklightTime = 1033,
        kTimeOption = 1034,
        kPowerOnText = 1145,
        kCustomScreen = 1055,
        kPictureFile = 1036,
        kIndicatorsOff = 1869,
        kLanguage = 1333,
    };
    CGenLcdFrm();
    void OnBacklightType();

protected:
    void PageRules(PageStep step) override;

private:
    int m_nLoadedTimeOption = -1;
};
