/*
 * Binds a main vibration switch and four switches for single events to the general settings block,
 * with one handler that makes the four follow the main one.
 */
#include "pages/general/GenVibrateFrm.h"

#include "codeplug/areas/GeneralSettings.h"
#include "common/Globals.h"
#include "ui/PageForm.h"

#include <QCheckBox>

CGenVibrateFrm::CGenVibrateFrm() : CFieldPage(806_txt, 92003_txt, {GENERAL_SETTINGS_BLOCK}) {
    using R = GENERAL_VIBRATE_INFO;
    CPageForm form(this);
    form.Group(1899, 877_txt);
    form.Check(kVibrate, 1105_txt, Bind::Check(VORL_FIELD(R, vibrate)));
    form.Check(kCallReminder, 878_txt, Bind::Check(VORL_FIELD(R, callAlert)));
    form.Check(kIncoming, 879_txt, Bind::Check(VORL_FIELD(R, incomingCall)));
    form.Check(kMessage, 880_txt, Bind::Check(VORL_FIELD(R, message)));
    form.Check(kEmergency, 990_txt, Bind::Check(VORL_FIELD(R, emergencyAlarm)));
    form.Buttons();
    // Qt emits clicked for a user's action and not for setChecked, so loading does not clear
    // stored switches.
    connect(Ctrl<QCheckBox>(kVibrate), &QCheckBox::clicked, this, &CGenVibrateFrm::OnVibrate);
}

void CGenVibrateFrm::OnVibrate() {
    const bool on = Ctrl<QCheckBox>(kVibrate)->isChecked();
    for (int id : {kCallReminder, kIncoming, kMessage, kEmergency}) {
        auto* box = Ctrl<QCheckBox>(id);
        box->setEnabled(on);
        // Switching off clears all four boxes; switching on again only enables them and does not
        // bring their ticks back.
        if (!on) {
            box->setChecked(false);
        }
    }
}
