#pragma once

#include "codeplug/rules/AreaSet.h"

class CMachineData;

// The rules that keep the DTMF tables and the records that name them consistent. DTMF systems are named by
// their number 1..8, calls by their entry number 1..512. Each rule returns the areas it changed.
//
// References move only when the record they name goes away: a system or call switched on keeps every record
// that still names it.
namespace tablerules {

inline constexpr int kDtmfSystems = 8;
inline constexpr int kDtmfCalls = 512;

bool DtmfSystemInUse(const CMachineData& data, int system);
// The number of the lowest system in use; 0 when none is.
int LowestDtmfSystem(const CMachineData& data);
bool DtmfCallInUse(const CMachineData& data, int call);

// System n went away: the analog channels that used it use none, and every call (in use or not) and every
// five-tone telegram in use whose telephone system it was names the lowest system still in use (none is
// re-pointed when no system is left in use). Nothing changes while n is in use.
CAreaSet DtmfSystemRemoved(CMachineData& data, int system);

// Call n went away: every call key and one-touch operation of the DTMF kind that named it names the first
// other call in use, in record order, or is cleared when there is none, and the decode entries that answered
// with it answer with none (0). Nothing changes while n is in use.
CAreaSet DtmfCallRemoved(CMachineData& data, int call);

} // namespace tablerules
