#pragma once

#include "codeplug/rules/AreaSet.h"

class CMachineData;

// The rules of the personality templates that analog channels name by number 1..64 (0: none). Each rule
// returns the areas it changed.
namespace tablerules {

inline constexpr int kPersonalities = 64;

bool PersonalityInUse(const CMachineData& data, int personality);
// The number of the highest template in use; 0 when none is.
int HighestPersonalityInUse(const CMachineData& data);

// Template n went away: every channel in use that named it names the highest template still in use. Nothing
// changes when no template is left in use. A template switched on takes no channel from another template.
CAreaSet PersonalityRemoved(CMachineData& data, int personality);

} // namespace tablerules
