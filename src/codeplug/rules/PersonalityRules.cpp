/*
 * Finds which personality templates are in use and moves channels from a removed template to the
 * highest one remaining.
 */
#include "codeplug/rules/PersonalityRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/Personalities.h"

namespace tablerules {

// A stored 0 means in use; the range test guards the record access.
bool PersonalityInUse(const CMachineData& data, int personality) {
    return personality >= 1 && personality <= kPersonalities &&
           data.At<PERSONALITY_INFO>(PERSONALITY_TABLE.Record(static_cast<size_t>(personality - 1)))->inUse ==
               0;
}

int HighestPersonalityInUse(const CMachineData& data) {
    for (int p = kPersonalities; p >= 1; --p) {
        if (PersonalityInUse(data, p)) {
            return p;
        }
    }
    return 0;
}

CAreaSet PersonalityRemoved(CMachineData& data, int personality) {
    // The removed template must already be marked unused, or it could be found as the highest
    // itself. With 1, 2 and 5 in use and 5 removed, its channels move to 2.
    const int highest = HighestPersonalityInUse(data);
    if (highest == 0 || personality < 1 || personality > kPersonalities) {
        return {};
    }
    bool changed = false;
    for (size_t n = 1; n <= CHANNEL_TABLE.Count(); ++n) {
        CHANNEL_INFO* channel = ChannelRecord(data, static_cast<int>(n));
        if (channel && channel->InUse() && channel->personality == personality) {
            channel->personality = static_cast<uint8_t>(highest);
            changed = true;
        }
    }
    return changed ? CAreaSet{CHANNEL_TABLE} : CAreaSet{};
}

} // namespace tablerules
