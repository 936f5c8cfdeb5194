#pragma once

#include "codeplug/rules/AreaSet.h"

class CMachineData;

// The rules that keep the DTMF tables and the records that name them consistent. DTMF systems are named by
// their number 1..8. Each rule returns the areas it changed.
namespace tablerules {

inline constexpr int kDtmfSystems = 8;

bool DtmfSystemInUse(const CMachineData& data, int system);
// The number of the lowest system in use; 0 when none is.
int LowestDtmfSystem(const CMachineData& data);

// System n was switched on or off: every call (in use or not) that names it names the lowest system in use
// (n itself when it is that). Nothing changes when no system is in use.
CAreaSet DtmfSystemChanged(CMachineData& data, int system);

} // namespace tablerules
