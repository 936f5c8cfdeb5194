#include "pages/general/GenKeyLockFrm.h"

#include "common/Globals.h"
#include "pages/general/PageForm.h"

#include <QCheckBox>
#include <QComboBox>

CGenKeyLockFrm::CGenKeyLockFrm() : CGenFieldPage(1454_txt, 92009_txt) {
    CPageForm form(this);
    form.Group(1904);
    form.Check(kAutoLock);
    form.Combo(kDelay, kDelayLabel)->addItems({"5", "10", "30", "60"});
    form.Buttons();
    m_fields = {
        {.offset = At(GENERAL_MISC_SETTINGS, 3), .kind = FieldKind::Check, .control = kAutoLock},
        // Any other delay shows 5 and is saved as 5.
        {.offset = At(GENERAL_MISC_SETTINGS, 4),
         .kind = FieldKind::ValueItem,
         .control = kDelay,
         .values = {5, 10, 30, 60},
         .defaultItem = 0},
    };
    connect(Ctrl<QCheckBox>(kAutoLock), &QCheckBox::clicked, this, &CGenKeyLockFrm::OnAutoLock);
}

void CGenKeyLockFrm::InitControls() {
    PageText::SetCaptions(this, {{1894, 90008_txt},
                                 {1043, 90040_txt},
                                 {1904, 1454_txt},
                                 {kAutoLock, 933_txt},
                                 {kDelayLabel, 934_txt}});
    InitFields();
}

void CGenKeyLockFrm::OnAutoLock() {
    PageText::Enable(this, {kDelayLabel, kDelay}, Ctrl<QCheckBox>(kAutoLock)->isChecked());
}
