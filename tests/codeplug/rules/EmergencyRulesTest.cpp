// The rules of the digital emergency systems on image bytes: which channels carry an alarm to a group, when a
// system may name no channel, and the channels a system leaves when it is switched on or off.
#include "codeplug/rules/EmergencyRules.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/rules/ChannelRules.h"
#include "support/CodeplugModelScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tablerules;

namespace {

// Digital channels 1..3 and analog channel 4, each transmitting to contact 1 (a group call); contact 2 is a
// private call.
struct ChannelImage {
    // Filling with 0xFF makes each channel and contact record free, so only the records written
    // below are in use. The contact and the receive-only flag are set after InitNewChannel so that
    // they hold whatever a new channel starts with, and digital channels 1 to 3 all begin fit to
    // carry a group alarm.
    ChannelImage() {
        image->FillArea(CHANNEL_TABLE, 0xFF);
        image->FillArea(DMR_CONTACT_TABLE, 0xFF);
        image->FillArea(CHANNEL_MODE_TABLE, 0);
        for (int n = 1; n <= 4; ++n) {
            const ChannelKind kind = n == 4 ? ChannelKind::Analog : ChannelKind::Digital;
            SetChannelMode(*image, n, static_cast<uint8_t>(kind));
            InitNewChannel(*image, kind, n, n);
            Channel(n).txContact = 1;
            Channel(n).rxOnly = 0;
        }
        // Contacts from 3 upwards stay free, which the "free contact" case below relies on when it
        // names contact 7.
        for (int c = 1; c <= 2; ++c) {
            Contact(c).number = static_cast<uint16_t>(c);
            Contact(c).callType = static_cast<uint8_t>(c == 1 ? 1 : 0);
        }
    }
    CHANNEL_INFO& Channel(int n) { return *ChannelRecord(*image, n); }
    // Contacts count from 1 and records from 0, so contact 2 is record 1.
    DIGITAL_CONTACT_INFO& Contact(int n) {
        return *image->At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    }

    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();
};

} // namespace

TEST(EmergencyRules, GroupCallChannelsTransmitToAGroupContactAndMayTransmit) {
    ChannelImage t;
    EXPECT_EQ(GroupCallChannels(*t.image), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(AnalogRevertChannels(*t.image), (std::vector<int>{4}));
    EXPECT_TRUE(DigitalEmergencyMayNameNoChannel(*t.image));

    // One change to a fresh image, with the channels GroupCallChannels must then return and, in
    // none, whether a system may name no channel.
    struct Case {
        const char* what;
        void (*change)(ChannelImage&);
        std::vector<int> channels;
        bool none;
    };
    // Each case spoils channel 2 alone, so the list is 1 and 3 every time and only none differs. A
    // channel in use that is receive only, has no contact or calls a private contact forbids
    // naming no channel. A contact whose record is free, or a channel that is itself free, does
    // not.
    for (const Case& c : std::vector<Case>{
             {"receive only", [](ChannelImage& t) { t.Channel(2).rxOnly = 1; }, {1, 3}, false},
             {"no contact", [](ChannelImage& t) { t.Channel(2).txContact = 0; }, {1, 3}, false},
             {"private call", [](ChannelImage& t) { t.Channel(2).txContact = 2; }, {1, 3}, false},
             {"free contact", [](ChannelImage& t) { t.Channel(2).txContact = 7; }, {1, 3}, true},
             {"channel free", [](ChannelImage& t) { t.Channel(2).number = 0xFFFF; }, {1, 3}, true},
         }) {
        SCOPED_TRACE(c.what);
        // A new image for each case keeps one change from leaking into the next.
        ChannelImage fresh;
        c.change(fresh);
        EXPECT_EQ(GroupCallChannels(*fresh.image), c.channels);
        EXPECT_EQ(DigitalEmergencyMayNameNoChannel(*fresh.image), c.none);
    }
}

TEST(EmergencyRules, NoDigitalChannelMeansNoNoneChoice) {
    ChannelImage t;
    // Number 0xFFFF frees a channel. Analog channel 4 stays in use, so the false below also shows
    // that an analog channel does not count as a digital one.
    for (int n = 1; n <= 3; ++n) {
        t.Channel(n).number = 0xFFFF;
    }
    EXPECT_FALSE(DigitalEmergencyMayNameNoChannel(*t.image));
    EXPECT_TRUE(GroupCallChannels(*t.image).empty());
}

TEST(EmergencyRules, ASwitchedSystemLeavesTheDigitalChannelsThatUsedIt) {
    ChannelImage t;
    t.Channel(1).emergencySystem = 5;
    t.Channel(2).emergencySystem = 6;
    t.Channel(4).emergencySystem = 5; // the analog channel names five-tone or MDC1200 system 5
    const CAreaSet changed = DigitalEmergencySwitched(*t.image, 5);
    EXPECT_EQ(t.Channel(1).emergencySystem, 0);
    EXPECT_EQ(t.Channel(2).emergencySystem, 6);
    EXPECT_EQ(t.Channel(4).emergencySystem, 5);
    EXPECT_TRUE(changed.Contains(CHANNEL_TABLE));
    // The first call already set channel 1 to 0, so a repeat finds no digital channel naming
    // system 5 and reports no area. The same holds for 33, which no channel names.
    EXPECT_TRUE(DigitalEmergencySwitched(*t.image, 5).Empty());
    EXPECT_TRUE(DigitalEmergencySwitched(*t.image, 33).Empty());
}

TEST(EmergencyRules, ASwitchedOffAnalogSystemLeavesTheAnalogChannelsOfItsSignallingSet) {
    CodeplugModelScope scope{"XR410", 4, 4}; // the MDC1200 set: analog channels name MDC1200 systems
    ChannelImage t;
    t.Channel(4).emergencySystem = 7;
    t.Channel(1).emergencySystem = 7; // a digital channel names a digital system 7
    // Both systems are numbered 7, so the table passed in has to match the signalling set of the
    // current model. Here it does not, and the channel keeps its system.
    EXPECT_TRUE(AnalogEmergencySwitched(*t.image, FIVE_TONE_EMERGENCY_TABLE, 7).Empty());
    EXPECT_EQ(t.Channel(4).emergencySystem, 7);
    EXPECT_TRUE(AnalogEmergencySwitched(*t.image, MDC_EMERGENCY_TABLE, 7).Contains(CHANNEL_TABLE));
    EXPECT_EQ(t.Channel(4).emergencySystem, 0);
    EXPECT_EQ(t.Channel(1).emergencySystem, 7);

    CodeplugModelScope::Set("XR620", 2, 2); // the five-tone set
    // The MDC1200 call above cleared this field to 0, so it has to name system 7 again before the
    // five-tone set is tried.
    t.Channel(4).emergencySystem = 7;
    EXPECT_TRUE(AnalogEmergencySwitched(*t.image, MDC_EMERGENCY_TABLE, 7).Empty());
    AnalogEmergencySwitched(*t.image, FIVE_TONE_EMERGENCY_TABLE, 7);
    EXPECT_EQ(t.Channel(4).emergencySystem, 0);
}

TEST(EmergencyRules, AnErasedDigitalSystemLeavesItsDigitalChannels) {
    ChannelImage t;
    t.Channel(2).emergencySystem = 3;
    t.Channel(4).emergencySystem = 3; // analog: another system 3
    // Record 2 is system 3, as records count from 0. An inUse of 0 means in use and 0xFF means
    // free.
    auto* system = t.image->At<EMERGENCY_SYSTEM_INFO>(DIGITAL_EMERGENCY_TABLE.Record(2));
    system->inUse = 0;
    // One call both frees the record and clears the channels naming it, so the returned set must
    // hold both areas.
    const CAreaSet changed = EraseDigitalEmergency(*t.image, 3);
    EXPECT_EQ(system->inUse, 0xFF);
    EXPECT_EQ(t.Channel(2).emergencySystem, 0);
    EXPECT_EQ(t.Channel(4).emergencySystem, 3);
    EXPECT_TRUE(changed.Contains(DIGITAL_EMERGENCY_TABLE));
    EXPECT_TRUE(changed.Contains(CHANNEL_TABLE));
}
