#pragma once

#include "codeplug/rules/AreaSet.h"

class CMachineData;

// The rules that keep the two-tone tables and the records that name them consistent. Each rule returns the
// areas it changed; the view reloads the open pages that show them.
namespace tablerules {

inline constexpr int kTwoToneSystems = 8;
inline constexpr int kTwoToneContacts = 512;

bool TwoToneSystemInUse(const CMachineData& data, int system);
// The number of the lowest system in use; 0 when none is.
int LowestTwoToneSystemInUse(const CMachineData& data);
bool TwoToneContactInUse(const CMachineData& data, int contact);

// System n went away: the analog channels that used it use none, and every contact that named it names the
// lowest system still in use (none is re-pointed when no system is left in use). Nothing changes while n is
// in use.
CAreaSet TwoToneSystemRemoved(CMachineData& data, int system);

// Contact n went away: every call key and one-touch operation of the two-tone kind that named it names the
// first other contact in use, in record order, or is cleared when there is none.
CAreaSet TwoToneContactRemoved(CMachineData& data, int contact);

// The record of a new contact n: its default name, 500.0 and 1000.0 Hz, both tones, the lowest system in use
// (system 1 when none is). The display row is the list's business.
CAreaSet InitTwoToneContact(CMachineData& data, int contact);

} // namespace tablerules
