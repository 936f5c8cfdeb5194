#pragma once

#include "codeplug/rules/AreaSet.h"

class CMachineData;

// The rules of the zones, scan lists and roam lists as their pages edit them. A list that becomes free is
// unnamed everywhere by the channel rules (ClearZoneReferences, ClearScanListReferences,
// ClearRoamListReferences); these rules cover what a single member's removal changes.
namespace tablerules {

// Channel (or trunking entry) member left zone (1..254): each (zone, channel) pair of the channel settings
// that names exactly that zone and member no longer names either.
CAreaSet ClearZoneMemberReferences(CMachineData& data, int zone, int member);

} // namespace tablerules
