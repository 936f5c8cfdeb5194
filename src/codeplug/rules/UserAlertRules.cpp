/*
 * Tells whether a user-defined alert is switched on and, once one is off, resets the alarm clocks
 * and the two-tone and DTMF decode entries that name it to 0. The alert must already be disabled,
 * since UserAlertRemoved does nothing while it is in use.
 */
#include "codeplug/rules/UserAlertRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/TwoTone.h"

namespace tablerules {

bool UserAlertInUse(const CMachineData& data, int alert) {
    return alert >= 1 && alert <= kUserAlerts &&
           data.Area(USER_ALERT_TONE_TABLE)[alert - 1] == 0; // the disabled bytes come first
}

CAreaSet UserAlertRemoved(CMachineData& data, int alert) {
    if (alert < 1 || alert > kUserAlerts || UserAlertInUse(data, alert)) {
        return {};
    }
    CAreaSet changed;
    GENERAL_TIME_INFO& time = GeneralTime(data);
    for (int k = 0; k < kAlarmClocks; ++k) {
        uint8_t& ring = Alarm(time, k).ringTone;
        // Alarms number user alerts behind the built-in tones: alert 2 is ring tone 8 - 1 + 2 = 9.
        // The reset to 0 selects the first built-in tone.
        if (ring == kBuiltInRingTones - 1 + alert) {
            ring = 0;
            changed.Add(GENERAL_TIME_SETTINGS);
        }
    }
    for (size_t i = 0; i < TWO_TONE_DECODE_TABLE.Count(); ++i) {
        auto* entry = data.At<TWO_TONE_DECODE_INFO>(TWO_TONE_DECODE_TABLE.Record(i));
        // Decode entries hold the alert number itself, without the offset the alarms use.
        if (entry->alertTone == alert) {
            entry->alertTone = 0;
            changed.Add(TWO_TONE_DECODE_TABLE);
        }
    }
    for (size_t i = 0; i < DTMF_DECODE_TABLE.Count(); ++i) {
        auto* entry = data.At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.Record(i));
        if (entry->alertTone == alert) {
            entry->alertTone = 0;
            changed.Add(DTMF_DECODE_TABLE);
        }
    }
    return changed;
}

} // namespace tablerules
