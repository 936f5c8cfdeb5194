#include "pages/general/GenTemperatureProtectionFrm.h"

#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "ui/PageForm.h"

// The page has no help topic: its Help button does nothing.
CGenTemperatureProtectionFrm::CGenTemperatureProtectionFrm()
    : CFieldPage(945_txt, 0, {GENERAL_SETTINGS_BLOCK}) {
    CPageForm form(this);
    form.Group(0);
    form.Check(kProtection, 945_txt, Bind::Check(VORL_FIELD(GENERAL_MISC_INFO, temperatureProtection)));
    form.Buttons(kOk);
}
