#include "pages/general/GenSaveFrm.h"

#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/UfAppUi.h"
#include "ui/PageForm.h"

#include <QComboBox>

CGenSaveFrm::CGenSaveFrm() : CFieldPage(859_txt, 92010_txt, {GENERAL_SETTINGS_BLOCK}) {
    using M = GENERAL_MISC_INFO;
    CPageForm form(this);
    form.Group(1905, 859_txt);
    // A mode that is no item's data shows (and saves) the first item.
    form.Combo(kMode, 1875, 994_txt, Bind::ItemRef(VORL_FIELD(M, batterySaveMode)));
    // Shown in seconds, stored in units of five seconds (the remainder dropped).
    form.SpinEdit(kDelay, kDelaySpin, kDelayLabel, 995_txt,
                  Bind::SecondsInSteps(VORL_FIELD(M, batterySaveDelay), 5, 75, 5));
    form.Buttons();
    connect(Ctrl<QComboBox>(kMode), &QComboBox::currentIndexChanged, this, &CGenSaveFrm::OnSelChangeMode);
}

void CGenSaveFrm::PageRules(PageStep step) {
    if (step == PageStep::Init) {
        CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kMode), 996_txt);
    } else if (step == PageStep::Loaded) {
        OnSelChangeMode();
    }
}

void CGenSaveFrm::OnSelChangeMode() {
    PageText::Enable(this, {kDelay, kDelaySpin, kDelayLabel}, Ctrl<QComboBox>(kMode)->currentIndex() != 0);
}
