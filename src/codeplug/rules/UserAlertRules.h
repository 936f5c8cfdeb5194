#pragma once

#include "codeplug/rules/AreaSet.h"

class CMachineData;

// The rule that keeps the records naming a user-defined alert tone consistent. Alerts are numbered 1..8; the
// alarm clocks name alert a by ring tone 7 + a (0..7 are the built-in tones), the two-tone and DTMF decode
// entries by their alert tone byte a (0 is none).
namespace tablerules {

inline constexpr int kUserAlerts = 8;
inline constexpr int kAlarmClocks = 4;
inline constexpr int kBuiltInRingTones = 8; // ring tones 0..7; 8 + k names user alert k + 1

bool UserAlertInUse(const CMachineData& data, int alert);

// Alert a went away: alarm clocks ringing it ring the first built-in tone, decode entries sounding it sound
// none. Nothing changes while a is in use.
CAreaSet UserAlertRemoved(CMachineData& data, int alert);

} // namespace tablerules
