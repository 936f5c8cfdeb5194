/*
 * Builds a page with a single combo box bound to the speaker field and fills its list in the Init
 * step.
 */
#include "pages/general/MonitorChannelFrm.h"

#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "common/controls/UfAppUi.h"
#include "ui/PageForm.h"

#include <QComboBox>

CMonitorChannelFrm::CMonitorChannelFrm() : CFieldPage(1487_txt, 92055_txt, {MONITOR_CHANNEL_SETTINGS}) {
    CPageForm form(this);
    form.Group(1900, 1487_txt);
    form.Combo(kSpeaker, kSpeakerLabel, 1106_txt, Bind::ItemRef(VORL_FIELD(MONITOR_CHANNEL_INFO, speaker)));
    form.Buttons();
}

void CMonitorChannelFrm::PageRules(PageStep step) {
    auto* combo = Ctrl<QComboBox>(kSpeaker);
    if (step == PageStep::Init) {
        // Other steps leave the combo alone, so its selection is left to the field binding.
        CUfAppUi::FillComboFromLangText(combo, 1107_txt);
    }
}
