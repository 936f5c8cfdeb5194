#pragma once

#include "codeplug/rules/AreaSet.h"

class CMachineData;

// The rules that keep the MDC1200 tables and the records that name them consistent. MDC1200 systems are named
// by their number 1..8. Each rule returns the areas it changed.
namespace tablerules {

inline constexpr int kMdcSystems = 8;

bool MdcSystemInUse(const CMachineData& data, int system);
// The number of the lowest system in use; 0 when none is.
int LowestMdcSystem(const CMachineData& data);

// System n was switched on or off: every call, short message and status message (in use or not) that names
// it names the lowest system in use (n itself when it is that). Nothing changes when no system is in use.
CAreaSet MdcSystemChanged(CMachineData& data, int system);

} // namespace tablerules
