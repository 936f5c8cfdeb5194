#include "pages/general/GenKeyLockFrm.h"

#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "ui/PageForm.h"

#include <QComboBox>

CGenKeyLockFrm::CGenKeyLockFrm() : CFieldPage(1454_txt, 92009_txt, {GENERAL_SETTINGS_BLOCK}) {
    using M = GENERAL_MISC_INFO;
    CPageForm form(this);
    form.Group(1904, 1454_txt);
    form.Check(kAutoLock, 933_txt, Bind::Check(VORL_FIELD(M, autoKeypadLock))).Enables({kDelayLabel, kDelay});
    // Any other delay shows no item and is kept until the user chooses one.
    form.Combo(kDelay, kDelayLabel, 934_txt, Bind::Values(VORL_FIELD(M, keypadLockDelay), {5, 10, 30, 60}))
        .As<QComboBox>()
        ->addItems({"5", "10", "30", "60"});
    form.Buttons();
}
