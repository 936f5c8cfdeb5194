#include "pages/general/GenTemperatureProtectionFrm.h"

#include "common/Globals.h"
#include "pages/general/PageForm.h"

// The page has no help topic: its Help button does nothing.
CGenTemperatureProtectionFrm::CGenTemperatureProtectionFrm() : CGenFieldPage(945_txt, 0) {
    CPageForm form(this);
    form.Group(0);
    form.Check(kProtection);
    form.Buttons(kOk);
    m_fields = {
        {.offset = At(GENERAL_MISC_SETTINGS, 0x0D), .kind = FieldKind::Check, .control = kProtection}};
}

void CGenTemperatureProtectionFrm::InitControls() {
    PageText::SetCaptions(this, {{kOk, 90008_txt}, {1043, 90040_txt}, {kProtection, 945_txt}});
    InitFields(kOk);
}
