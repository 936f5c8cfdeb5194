#pragma once

#include <QString>

// The radio models a codeplug image serves and the conditions that choose which areas take part.

// The nine codeplug models: the portables XR410, XR420, XR620, NB305D and the mobiles XM530, YM520, XM530H,
// YM520H, XM560.
bool IsCodeplugModel(const QString& model);
// The five mobiles; only they carry the accessory settings.
bool IsCodeplugMobile(const QString& model);
// The trunking condition for the current model and sub-type: XR410, XR420, XR620, XM530, XM530H or XM560
// with a sub-type of 16 or more, or NB305D with any sub-type.
bool IsTrunkingCodeplug(const QString& model, int subType);
bool IsTrunkingCodeplug(); // for g_strRadioModel and g_bySubType
// Signalling set 2 (five-tone); every other value is the MDC, two-tone and DTMF set.
bool IsFiveToneSet(); // g_nSubTypeLow == 2
