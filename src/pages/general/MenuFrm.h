#pragma once

#include "pages/general/MenuPageBase.h"

// The radio menu page of the models other than the plain portables' menu: one group of menu items, bytes 1
// to 51 (52 and 53 are not touched). The mobiles hide keypad lock, VOX, vibrate and playback.
class CMenuFrm : public CMenuPageBase {
    Q_OBJECT
public:
    enum { kGroup = 1908 };
    CMenuFrm();

    const std::vector<DependencyRule>& Rules() const override;

protected:
    void ApplyVisibility() override;
};
