#pragma once

#include "pages/general/MenuPageBase.h"

// The radio menu page of the XR410, XR420, XR620 and NB305D: the menu items in groups by menu level, bytes 1
// to 53, the radio information items (not stored) showing what radio information shows.
class CMenuQelFrm : public CMenuPageBase {
    Q_OBJECT
public:
    enum {
        kFirstLevel = 1378,
        kContactsGroup = 1379,
        kScanGroup = 1380,
        kSettingsGroup = 1383,
        kRadioSettingsGroup = 1381,
        kRadioInfoGroup = 1382,
        kApplicationsGroup = 2013,
        kAdvancedGroup = 2014,
        kGpsGroup = 2011,
    };
    CMenuQelFrm();

    const std::vector<DependencyRule>& Rules() const override;

protected:
    void ApplyVisibility() override;
};
