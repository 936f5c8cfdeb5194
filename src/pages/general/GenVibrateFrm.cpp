#include "pages/general/GenVibrateFrm.h"

#include "common/Globals.h"
#include "pages/general/PageForm.h"

#include <QCheckBox>

CGenVibrateFrm::CGenVibrateFrm() : CGenFieldPage(806_txt, 92003_txt) {
    CPageForm form(this);
    form.Group(1899);
    for (int id : {kVibrate, kCallReminder, kIncoming, kMessage, kEmergency}) {
        form.Check(id);
    }
    form.Buttons();
    const size_t a = GENERAL_VIBRATE_SETTINGS.offset;
    m_fields = {
        {.offset = a + 0, .kind = FieldKind::Check, .control = kVibrate},
        {.offset = a + 1, .kind = FieldKind::Check, .control = kCallReminder},
        {.offset = a + 2, .kind = FieldKind::Check, .control = kIncoming},
        {.offset = a + 3, .kind = FieldKind::Check, .control = kMessage},
        {.offset = a + 4, .kind = FieldKind::Check, .control = kEmergency},
    };
    connect(Ctrl<QCheckBox>(kVibrate), &QCheckBox::clicked, this, &CGenVibrateFrm::OnVibrate);
}

void CGenVibrateFrm::InitControls() {
    PageText::SetCaptions(this, {{1899, 877_txt},
                                 {kVibrate, 1105_txt},
                                 {kCallReminder, 878_txt},
                                 {kIncoming, 879_txt},
                                 {kMessage, 880_txt},
                                 {kEmergency, 990_txt},
                                 {1894, 90008_txt},
                                 {1043, 90040_txt}});
    InitFields();
}

void CGenVibrateFrm::OnVibrate() {
    const bool on = Ctrl<QCheckBox>(kVibrate)->isChecked();
    for (int id : {kCallReminder, kIncoming, kMessage, kEmergency}) {
        auto* box = Ctrl<QCheckBox>(id);
        box->setEnabled(on);
        if (!on) {
            box->setChecked(false);
        }
    }
}
