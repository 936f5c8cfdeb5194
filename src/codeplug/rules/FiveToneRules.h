#pragma once

#include "codeplug/rules/AreaSet.h"

class CMachineData;

// The rules that keep the five-tone tables and the records that name them consistent. Five-tone systems are
// named by their 0-based index (system n is index n - 1). Each rule returns the areas it changed.
namespace tablerules {

inline constexpr int kFiveToneSystems = 8;

bool FiveToneSystemInUse(const CMachineData& data, int system);
// The index of the lowest system in use; -1 when none is.
int LowestFiveToneSystemIndex(const CMachineData& data);

// System n went away: every decode definition and every five-tone encode sequence that named it names the
// lowest system still in use (sequences of the telephone-digit kind keep theirs). Nothing changes when no
// system is left in use.
CAreaSet FiveToneSystemRemoved(CMachineData& data, int system);

inline constexpr int kFiveToneAutoAcks = 16;

// Auto-acknowledge entry n (1..16) was switched off: every decode definition's automatic and call-forward
// acknowledge that named it is cleared (0: none).
CAreaSet FiveToneAutoAckRemoved(CMachineData& data, int entry);

} // namespace tablerules
