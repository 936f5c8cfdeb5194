#include "pages/general/GenSaveFrm.h"
#include "common/controls/UfAppUi.h"

#include "common/Globals.h"
#include "common/UfApp.h"
#include "pages/general/PageForm.h"

#include <QComboBox>

CGenSaveFrm::CGenSaveFrm() : CGenFieldPage(859_txt, 92010_txt) {
    CPageForm form(this);
    form.Group(1905);
    form.Combo(kMode, 1875);
    form.SpinEdit(kDelay, kDelaySpin, kDelayLabel);
    form.Buttons();
    const size_t a = GENERAL_MISC_SETTINGS.offset;
    m_fields = {
        // A mode that is no item's data shows (and saves) the first item.
        {.offset = a + 5, .kind = FieldKind::ItemData, .control = kMode},
        // Shown in seconds, stored in units of five seconds (the remainder dropped).
        {.offset = a + 6,
         .kind = FieldKind::Number,
         .control = kDelay,
         .spin = kDelaySpin,
         .min = 5,
         .max = 75,
         .step = 5,
         .factor = 0.2,
         .truncate = true},
    };
    connect(Ctrl<QComboBox>(kMode), &QComboBox::currentIndexChanged, this, &CGenSaveFrm::OnSelChangeMode);
}

void CGenSaveFrm::InitControls() {
    PageText::SetCaptions(
        this,
        {{1905, 859_txt}, {1875, 994_txt}, {kDelayLabel, 995_txt}, {1894, 90008_txt}, {1043, 90040_txt}});
    CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kMode), 996_txt);
    InitFields();
}

void CGenSaveFrm::OnSelChangeMode() {
    PageText::Enable(this, {kDelay, kDelaySpin, kDelayLabel}, Ctrl<QComboBox>(kMode)->currentIndex() != 0);
}
