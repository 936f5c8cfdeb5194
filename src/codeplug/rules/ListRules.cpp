/*
 * Takes a removed zone member out of the two watch pairs and the power-on pair of the general
 * settings, and reports the areas it touched.
 */
#include "codeplug/rules/ListRules.h"

#include "codeplug/AreaMap.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/rules/ChannelRules.h"

#include <cstdint>

namespace tablerules {

CAreaSet ClearZoneMemberReferences(CMachineData& data, int zone, int member) {
    // Zone 255 cannot be told from "no zone" in the settings' zone bytes.
    if (zone < 1 || zone >= kNoZone || member < 1 || member >= kNoChannel) {
        // A member number of kNoChannel or more is refused as well, since it could match a pair
        // that names no channel.
        return {};
    }
    CAreaSet changed;
    // Both halves have to match: when member 5 of zone 3 goes, the pairs (3, 6) and (4, 5) stay as
    // they are.
    const auto names = [zone, member](int z, int channel) { return z == zone && channel == member; };
    GENERAL_CHANNEL_INFO& watch = GeneralWatchChannels(data);
    if (names(watch.zone1, watch.channel1)) {
        watch.zone1 = kNoZone;
        watch.channel1 = kNoChannel;
        changed.Add(GENERAL_CHANNEL_SETTINGS);
    }
    if (names(watch.zone2, watch.channel2)) {
        watch.zone2 = kNoZone;
        watch.channel2 = kNoChannel;
        changed.Add(GENERAL_CHANNEL_SETTINGS);
    }
    GENERAL_CURRENT_CHANNEL_INFO& current = GeneralPowerOnChannel(data);
    if (names(current.zone, current.channel)) {
        current.zone = kNoZone;
        current.channel = kNoChannel;
        changed.Add(GENERAL_CURRENT_CHANNEL);
    }
    return changed;
}

} // namespace tablerules
