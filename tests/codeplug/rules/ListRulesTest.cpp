// A member leaving a zone resets exactly the (zone, channel) pairs of the channel settings that named both.
#include "codeplug/rules/ListRules.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/GeneralSettings.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tablerules;

// Gives every case a fresh image with two watch pairs and one power-on pair, then calls
// ClearZoneMemberReferences and compares both the pairs and the returned area set with the case's
// flags.
TEST(ListRules, AMemberLeavingAZoneResetsOnlyThePairsNamingZoneAndMember) {
    struct Case {
        int zone;
        int member;
        bool watch1, watch2, powerOn;
    };
    // The pairs: (3, 7), (3, 8), (4, 7).
    const Case cases[] = {
        {3, 7, true, false, false},  {3, 8, false, true, false},  {4, 7, false, false, true},
        {5, 7, false, false, false}, {3, 9, false, false, false}, {255, 7, false, false, false},
    };
    for (const Case& c : cases) {
        // A shared image would still show a pair reset by an earlier case and break the false
        // expectations of the next one.
        auto data = std::make_unique<CMachineData>();
        GENERAL_CHANNEL_INFO& watch = GeneralWatchChannels(*data);
        GENERAL_CURRENT_CHANNEL_INFO& current = GeneralPowerOnChannel(*data);
        watch.zone1 = 3;
        watch.channel1 = 7;
        watch.zone2 = 3;
        watch.channel2 = 8;
        current.zone = 4;
        current.channel = 7;
        const CAreaSet changed = ClearZoneMemberReferences(*data, c.zone, c.member);
        // A pair counts as reset only when its zone reads 0xFF and its channel 0xFFFF together.
        EXPECT_EQ(watch.zone1 == 0xFF && watch.channel1 == 0xFFFF, c.watch1) << c.zone << "/" << c.member;
        EXPECT_EQ(watch.zone2 == 0xFF && watch.channel2 == 0xFFFF, c.watch2) << c.zone << "/" << c.member;
        EXPECT_EQ(current.zone == 0xFF && current.channel == 0xFFFF, c.powerOn) << c.zone << "/" << c.member;
        // Both watch pairs lie in one area, so resetting either reports it.
        EXPECT_EQ(changed.Contains(GENERAL_CHANNEL_SETTINGS), c.watch1 || c.watch2);
        EXPECT_EQ(changed.Contains(GENERAL_CURRENT_CHANNEL), c.powerOn);
    }
}
