// The channel rules on image bytes: numbers and names of new channels, copies, and the deletion of a channel
// with everything that named it, over a small image of channels, zones, lists and emergency systems.
#include "codeplug/rules/ChannelRules.h"
#include "ReferenceCheckedTest.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/Personalities.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/DtmfRules.h"
#include "codeplug/rules/EmergencyRules.h"
#include "codeplug/rules/FiveToneRules.h"
#include "codeplug/rules/MdcRules.h"
#include "codeplug/rules/PrivacyKeyRules.h"
#include "codeplug/rules/TwoToneRules.h"
#include "support/CodeplugModelScope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace tablerules;

namespace {

constexpr ChannelKind kAnalog = ChannelKind::Analog;
constexpr ChannelKind kDigital = ChannelKind::Digital;
// Values of callType in a contact record. A contact that was never made reads 0xFF there and is
// neither of the two.
constexpr uint8_t kGroupCall = 1;
constexpr uint8_t kPrivateCall = 0;

// A 350-370 MHz MDC radio with analog channels 1..4 (rows 1..4) and digital channels 5..8 (rows 1..4), all
// other tables empty.
class ChannelRulesTest : public ReferenceCheckedTest {
protected:
    // The body runs after the members are constructed, so the model globals set by the scope at
    // the end of the class are in place when Reset makes its channels.
    ChannelRulesTest() { Reset(); }

    // Table-driven tests call this before each case so that no case sees the lists of the one
    // before. It restores just the areas named here and the two voice zones: telemetry, DTMF calls
    // and similar tables keep what was written, so a test that depends on them must set them
    // itself.
    void Reset() {
        g_nMaxChannelCount = 1024;
        for (const ImageArea& area :
             {CHANNEL_TABLE, CHANNEL_MODE_TABLE, ZONE_TABLE, SCAN_LIST_TABLE, ROAM_LIST_TABLE,
              DIGITAL_EMERGENCY_TABLE, MDC_EMERGENCY_TABLE, FIVE_TONE_EMERGENCY_TABLE, DMR_CONTACT_TABLE,
              GENERAL_CHANNEL_SETTINGS, GENERAL_CURRENT_CHANNEL}) {
            // In the kind table 0 means that a number has no channel, so it is cleared to zero. In
            // the other areas 0xFF bytes stand for an erased record.
            image->FillArea(area, area.offset == CHANNEL_MODE_TABLE.offset ? 0x00 : 0xFF);
        }
        // The value a voice zone setting has when it names no zone; the deletion test expects the
        // same value once its zone is freed.
        GeneralMisc(*image).voiceZone1 = 0x00FF;
        GeneralMisc(*image).voiceZone2 = 0x00FF;
        // Ascending order matters: it gives each kind rows 1 to 4 and the default names 1 to 4, so
        // digital channel 5 is in row 1 and is called DChannel 1.
        for (int n = 1; n <= 8; ++n) {
            MakeChannel(n, n <= 4 ? kAnalog : kDigital);
        }
    }

    // Returns a reference into the image, so an assignment through it edits the codeplug bytes
    // directly, and a deletion shows through a reference taken earlier.
    CHANNEL_INFO& Channel(int n) { return *ChannelRecord(*image, n); }
    template <class Record>
    Record& At(const ImageArea& table, int n) {
        // Numbers start at 1 and table records at 0, so number 1 is record 0. An n of 0 would wrap
        // around in the cast and must not be passed.
        return *image->At<Record>(table.Record(static_cast<size_t>(n - 1)));
    }
    void MakeChannel(int n, ChannelKind kind) {
        SetChannelMode(*image, n, static_cast<uint8_t>(kind));
        InitNewChannel(*image, kind, n, ChannelCountOfKind(*image, kind) + 1);
    }
    ZONE_INFO& Zone(int z) { return *ZoneRecord(*image, z); }
    // An erased record reads as all ones, so the in-use mark, the number and above all the count
    // are set before the first AddMember. The members are added as given: repeats are kept, and
    // whether such a channel exists is not checked here.
    void MakeZone(int z, const std::vector<int>& members) {
        Zone(z).inUse = 0;
        Zone(z).number = static_cast<uint16_t>(z);
        Zone(z).memberCount = 0;
        for (int m : members) {
            Zone(z).AddMember(static_cast<uint16_t>(m));
        }
    }
    SCAN_LIST_INFO& Scan(int s) { return *ScanListRecord(*image, s); }
    // An empty member list is allowed: the record is then in use with no members, a state the
    // rules keep for scan lists but not for zones or roam lists.
    void MakeScanList(int s, const std::vector<int>& members) {
        Scan(s).inUse = 0;
        Scan(s).number = static_cast<uint16_t>(s);
        Scan(s).memberCount = 0;
        for (int m : members) {
            Scan(s).AddMember(static_cast<uint16_t>(m));
        }
    }
    ROAM_LIST_INFO& Roam(int r) { return *RoamListRecord(*image, r); }
    void MakeRoamList(int r, const std::vector<int>& members) {
        Roam(r).inUse = 0;
        Roam(r).number = static_cast<uint16_t>(r);
        Roam(r).memberCount = 0;
        for (int m : members) {
            Roam(r).AddMember(static_cast<uint16_t>(m));
        }
    }
    // The digital, MDC and five-tone tables share one record layout, so the table is passed in and
    // i counts from 1 within it.
    EMERGENCY_SYSTEM_INFO& System(const ImageArea& table, int i) {
        return *image->At<EMERGENCY_SYSTEM_INFO>(table.Record(static_cast<size_t>(i - 1)));
    }
    // A revert of 0 names no channel. The other bytes of the record stay erased.
    void MakeSystem(const ImageArea& table, int i, int revert) {
        System(table, i).inUse = 0;
        System(table, i).number = static_cast<uint8_t>(i);
        System(table, i).revertChannel = static_cast<uint16_t>(revert);
    }
    void MakeContact(int k, uint8_t callType) {
        auto& c = *image->At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(k - 1)));
        c.number = static_cast<uint16_t>(k);
        c.callType = callType;
    }
    // True when all the bytes are 0xFF. A freed record must pass this as a whole; clearing just
    // its in-use mark would not be enough.
    static bool Erased(const void* record, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(record);
        for (size_t i = 0; i < size; ++i) {
            if (bytes[i] != 0xFF) {
                return false;
            }
        }
        return true;
    }
    // Returns a copy, so a snapshot taken before a call can be compared with the area after it.
    std::vector<uint8_t> Bytes(const ImageArea& area) {
        return {image->Area(area), image->Area(area) + area.size};
    }

    CodeplugModelScope model{"XR410", 4, 4, 1, 350.0, 370.0};
};

} // namespace

TEST_F(ChannelRulesTest, NewChannelsTakeTheLowestFreeNumberAndTheRowAfterTheLast) {
    // One channel of each kind is removed, which leaves numbers 2 and 5 free and three channels in
    // each kind. The additions below then show that numbers are shared while rows are counted per
    // kind.
    ASSERT_FALSE(DeleteChannel(*image, 5).Empty());
    ASSERT_FALSE(DeleteChannel(*image, 2).Empty());

    const ChannelsAdded digital = AddChannels(*image, kDigital);
    ASSERT_EQ(digital.refused, ChannelRefusal::None);
    EXPECT_EQ(digital.numbers, std::vector<int>{2}); // the numbers are shared by both kinds
    EXPECT_EQ(Channel(2).gridRow, 4);                // digital 6, 7, 8 moved up to rows 1..3
    // The record and the kind table code the kind differently: a digital channel has mode 0 in its
    // record and 2 in the table, an analog one has 1 in both, and 0 in the table means no channel.
    EXPECT_EQ(Channel(2).mode, 0);
    EXPECT_EQ(ChannelMode(*image, 2), 2);

    const ChannelsAdded analog = AddChannels(*image, kAnalog);
    // Number 2 has just gone to the digital channel, so 5 is now the lowest free one, although it
    // belonged to a digital channel before.
    EXPECT_EQ(analog.numbers, std::vector<int>{5});
    EXPECT_EQ(Channel(5).gridRow, 4);
    EXPECT_TRUE(analog.changed.Contains(CHANNEL_MODE_TABLE));
    EXPECT_EQ(ChannelsInRowOrder(*image, kAnalog), (std::vector<int>{1, 3, 4, 5}));
    // The order follows the rows and not the numbers: channel 2 was added last, took row 4 and so
    // comes after 8.
    EXPECT_EQ(ChannelsInRowOrder(*image, kDigital), (std::vector<int>{6, 7, 8, 2}));
}

TEST_F(ChannelRulesTest, NewChannelHoldsTheDefaultsOfItsKind) {
    const CHANNEL_INFO& a = Channel(1);
    const CHANNEL_INFO& d = Channel(5);
    EXPECT_EQ(a.mode, 1);
    EXPECT_EQ(d.mode, 0);
    for (const CHANNEL_INFO* c : {&a, &d}) {
        EXPECT_EQ(c->txAdmit, 1);
        EXPECT_EQ(c->tot, 12);
        EXPECT_EQ(c->talkaround, 1);
        EXPECT_EQ(c->personality, 1);
        // An empty tone is a terminator followed by erased bytes, not a field of zeros.
        EXPECT_EQ(c->rxTone[0], '\0');
        EXPECT_EQ(static_cast<uint8_t>(c->rxTone[1]), 0xFF);
        EXPECT_EQ(c->gpsReplyChannel, 0);
        EXPECT_EQ(c->reserved27, 0xFF);
    }
    // The digital-only settings stay erased on an analog channel.
    EXPECT_EQ(a.timingPriority, 0xFF);
    EXPECT_EQ(a.roamList, 0xFF);
    EXPECT_EQ(a.vcTxSlot, 0xFF);
    EXPECT_EQ(d.timingPriority, 1);
    // On a digital channel 0 means that no roam list is chosen, which differs from the erased 0xFF
    // an analog channel has here.
    EXPECT_EQ(d.roamList, 0);
    EXPECT_EQ(a.Name(), "AChannel 1");
    // Default names count within a kind, so channel number 5, the first digital one, is called
    // DChannel 1.
    EXPECT_EQ(d.Name(), "DChannel 1");
}

TEST_F(ChannelRulesTest, NewChannelFrequencyStaysInTheBandIn25kHzSteps) {
    // 350..370 MHz holds 801 positions 25 kHz apart; channel 802 starts again at the lower edge.
    const struct {
        int n;
        double mhz;
    } cases[] = {{1, 350.0}, {2, 350.025}, {801, 370.0}, {802, 350.0}, {803, 350.025}, {1024, 355.55}};
    // The position is the channel number less one, modulo 801. For channel 1024 that is 1023 - 801
    // = 222 steps, and 350 + 222 * 0.025 = 355.55 MHz.
    for (const auto& c : cases) {
        EXPECT_NEAR(NewChannelFrequency(c.n), c.mhz, 1e-9) << "channel " << c.n;
    }
    // Channels 9 to 801 do not exist here, so this also shows that the frequency follows from the
    // number and not from the row or from how many channels there are.
    MakeChannel(802, kDigital);
    EXPECT_NEAR(Channel(802).rxFrequency, 350.0, 1e-9);
    EXPECT_NEAR(Channel(802).txFrequency, 350.0, 1e-9);
}

TEST_F(ChannelRulesTest, DefaultNamesFillTheGaps) {
    const struct {
        std::vector<QString> names; // names of analog channels 1..4 (others keep their default)
        int expected;
    } cases[] = {
        {{"AChannel 1", "AChannel 3", "x", "y"}, 2},
        {{"AChannel 07", "AChannel 1", "AChannel 2", "z"}, 3}, // leading zeros count: 07 takes 7
        {{"AChannel 1", "AChannel 2", "AChannel 3", "AChannel 4"}, 5},
        {{"AChannel 1a", "achannel 2", "AChannel3", "AChannel  4"}, 1}, // none of these takes a number
        {{"DChannel 1", "b", "c", "d"}, 1},                             // the other kind's prefix
    };
    for (const auto& c : cases) {
        // All four analog names are overwritten in each case, so no Reset is needed between them.
        // The digital channels keep DChannel 1 to 4 throughout.
        for (int n = 1; n <= 4; ++n) {
            Channel(n).SetName(c.names[static_cast<size_t>(n - 1)]);
        }
        EXPECT_EQ(NextDefaultNameNumber(*image, kAnalog), c.expected) << c.names[0].toStdString();
    }
    // The names of the last case are still in place. None of them is an analog default name, so
    // the added channel gets number 1 in its name although its channel number is 9.
    const ChannelsAdded added = AddChannels(*image, kAnalog);
    EXPECT_EQ(Channel(added.numbers.at(0)).Name(), "AChannel 1");
}

TEST_F(ChannelRulesTest, PastedChannelsTakeTheFreeDefaultNamesInRowOrder) {
    // Numbers 3 and 9..11 are free; analog default numbers 2, 4 and 5 are taken, 7a and the other kind's
    // names take none, and the digital channel's analog-looking name does not count.
    ASSERT_FALSE(DeleteChannel(*image, 3).Empty());
    // Channels 1, 2, 4 to 8 and 12 are now in use, so six new ones must take 3, 9, 10 and 11, then
    // skip 12 and take 13 and 14.
    MakeChannel(12, kAnalog);
    Channel(1).SetName("AChannel 2");
    Channel(2).SetName("AChannel 05");
    Channel(4).SetName("AChannel 7a");
    Channel(12).SetName("AChannel 4");
    Channel(5).SetName("AChannel 1");
    Channel(6).SetName("DChannel 3");

    // The sources are out of order and name channels 1 and 4 twice. One new channel is made for
    // each entry, and the copies take new default names rather than those of their sources.
    const ChannelsAdded pasted = PasteChannels(*image, kAnalog, {1, 2, 1, 12, 4, 4});
    ASSERT_EQ(pasted.numbers, (std::vector<int>{3, 9, 10, 11, 13, 14}));
    QStringList names;
    for (int n : pasted.numbers) {
        names.push_back(Channel(n).Name());
    }
    // With 2, 4 and 5 taken, the six lowest free default numbers are 1, 3, 6, 7, 8 and 9. Each
    // copy has to see the names given to the copies before it, or two would be called alike.
    EXPECT_EQ(names.join(u',').toStdString(),
              "AChannel 1,AChannel 3,AChannel 6,AChannel 7,AChannel 8,AChannel 9");
    // Default numbers 1 to 9 are all taken by now, so the next analog name is 10.
    EXPECT_EQ(Channel(AddChannels(*image, kAnalog).numbers.at(0)).Name(), "AChannel 10");
    // Channel 5 gave up DChannel 1 when it was renamed above. Channels 6 and 7 both hold DChannel
    // 3 and channel 8 holds DChannel 4, so the lowest free digital number is 1.
    EXPECT_EQ(Channel(PasteChannels(*image, kDigital, {6}).numbers.at(0)).Name(), "DChannel 1");
}

TEST_F(ChannelRulesTest, CapacityIsCheckedBeforeAnyNumberIsTaken) {
    g_nMaxChannelCount = 10; // eight are in use
    const std::vector<uint8_t> modes = Bytes(CHANNEL_MODE_TABLE);
    const std::vector<uint8_t> table = Bytes(CHANNEL_TABLE);

    // Three copies need eleven places where ten exist. The whole request is refused; the two that
    // would fit are not made.
    EXPECT_EQ(PasteChannels(*image, kAnalog, {1, 2, 3}).refused, ChannelRefusal::NoRoom);
    EXPECT_EQ(AddChannels(*image, kDigital, 3).refused, ChannelRefusal::NoRoom);
    // Two places are free, so room is not the reason here: one source of the wrong kind refuses
    // the whole paste, including the valid channel 1.
    EXPECT_EQ(PasteChannels(*image, kAnalog, {1, 6}).refused, ChannelRefusal::NotAChannel); // 6 is digital
    // Both tables must be unchanged after the three refusals, which shows that the checks come
    // before the first write.
    EXPECT_EQ(Bytes(CHANNEL_MODE_TABLE), modes);
    EXPECT_EQ(Bytes(CHANNEL_TABLE), table);

    // Eight plus two is exactly the limit of ten, which is still allowed; the addition after it
    // finds no place left.
    EXPECT_EQ(PasteChannels(*image, kAnalog, {1, 2}).numbers, (std::vector<int>{9, 10}));
    EXPECT_EQ(AddChannels(*image, kDigital).refused, ChannelRefusal::NoRoom);
    // The global count follows the paste: four analog channels from the fixture and two copies.
    // The refused requests added nothing to it.
    EXPECT_EQ(g_nAnalogChannelCount, 6);
}

TEST_F(ChannelRulesTest, CopyKeepsTheSettingsButJoinsNoList) {
    // Channel 6 gets values unlike the defaults, and names a roam list and a scan list, so a copy
    // that fell back to defaults would show. It is also a member of zone 1 and roam list 3, which
    // tests the opposite direction.
    Channel(6).roaming = 1;
    Channel(6).roamList = 3;
    Channel(6).scanList = 2;
    Channel(6).txContact = 9;
    Channel(6).rxFrequency = 361.5;
    Channel(6).SetName("Patrol");
    MakeRoamList(3, {6});
    MakeZone(1, {6});
    MakeScanList(2, {});
    MakeContact(9, kGroupCall);

    const ChannelsAdded pasted = PasteChannels(*image, kDigital, {6});
    ASSERT_EQ(pasted.numbers, std::vector<int>{9});
    const CHANNEL_INFO& copy = Channel(9);
    EXPECT_EQ(copy.Name(), "DChannel 2"); // free since channel 6 is named Patrol
    EXPECT_EQ(copy.number, 9);
    // Four digital channels are in rows 1 to 4, so the copy goes to row 5 and not next to its
    // source.
    EXPECT_EQ(copy.gridRow, 5);
    EXPECT_EQ(copy.roamList, 3);
    EXPECT_EQ(copy.scanList, 2);
    EXPECT_EQ(copy.txContact, 9);
    EXPECT_DOUBLE_EQ(copy.rxFrequency, 361.5);
    // The copy names roam list 3 in its own record, yet the list still holds channel 6 alone. A
    // setting in the channel and membership in a list are separate, and a paste carries over just
    // the first.
    EXPECT_EQ(Roam(3).memberCount, 1);
    EXPECT_EQ(Zone(1).memberCount, 1);
    EXPECT_EQ(copy.reserved7E[0], 0xFF);
}

TEST_F(ChannelRulesTest, DeletionMovesTheRowsBelowUpAndKeepsTheLastChannel) {
    ASSERT_FALSE(DeleteChannel(*image, 2).Empty());
    // Deletion has two parts: the record is erased and the entry in the kind table goes to 0. The
    // rows of channels 3 and 4 then close the gap.
    EXPECT_TRUE(Erased(&Channel(2), sizeof(CHANNEL_INFO)));
    EXPECT_EQ(ChannelMode(*image, 2), 0);
    EXPECT_EQ(Channel(1).gridRow, 1);
    EXPECT_EQ(Channel(3).gridRow, 2);
    EXPECT_EQ(Channel(4).gridRow, 3);
    EXPECT_EQ(Channel(5).gridRow, 1); // the other kind keeps its rows

    // Channel 4 is now the last analog channel. The four digital ones do not count: each kind
    // keeps at least one of its own.
    DeleteChannel(*image, 1);
    DeleteChannel(*image, 3);
    const std::vector<uint8_t> table = Bytes(CHANNEL_TABLE);
    // An empty set is how a refused deletion is reported; the bytes and the kind entry are checked
    // as well, so nothing may have been half done.
    EXPECT_TRUE(DeleteChannel(*image, 4).Empty());
    EXPECT_EQ(Bytes(CHANNEL_TABLE), table);
    EXPECT_EQ(ChannelMode(*image, 4), 1);
}

// Each case builds its lists, deletes one channel and checks what the lists and settings hold afterwards.
TEST_F(ChannelRulesTest, DeletionRemovesEveryReferenceToTheChannel) {
    // The build and check functions are stored here and run later in the loop, after Reset, so
    // they read the image at that moment. The changed list leaves out the kind table, which each
    // of these deletions touches.
    struct Case {
        const char* what;
        int deleted;
        std::function<void()> build;
        std::function<void()> check;
        std::vector<ImageArea> changed;
    };
    const std::vector<Case> cases = {
        {"lone member of zone 200",
         2,
         [&] {
             // Channel 2 is the sole member of zone 200, so its deletion frees the zone, while
             // zone 3 keeps channel 1. This gives both ways a setting can go stale: its zone
             // vanishes, or just its channel does.
             MakeZone(200, {2});
             MakeZone(3, {1, 2});
             GeneralWatchChannels(*image).zone1 = 200; // names the zone with another channel
             GeneralWatchChannels(*image).channel1 = 1;
             GeneralPowerOnChannel(*image).zone = 3;
             GeneralPowerOnChannel(*image).channel = 2;
             GeneralMisc(*image).voiceZone2 = 200;
         },
         [&] {
             EXPECT_TRUE(Erased(&Zone(200), sizeof(ZONE_INFO)));
             EXPECT_EQ(Zone(3).memberCount, 1);
             EXPECT_EQ(Zone(3).members[0], 1);
             EXPECT_EQ(Zone(3).members[1], 0xFFFF);
             // No setting names the freed zone or the deleted channel.
             EXPECT_EQ(GeneralWatchChannels(*image).zone1, 0xFF);
             // Channel 1 still exists, but a watch setting is a pair of zone and channel, so both
             // halves are cleared when either can no longer be used. The power-on pair shows the
             // reverse: zone 3 remains and its channel is gone.
             EXPECT_EQ(GeneralWatchChannels(*image).channel1, 0xFFFF);
             EXPECT_EQ(GeneralPowerOnChannel(*image).zone, 0xFF);
             EXPECT_EQ(GeneralPowerOnChannel(*image).channel, 0xFFFF);
             EXPECT_EQ(GeneralMisc(*image).voiceZone2, 0x00FF);
         },
         {CHANNEL_TABLE, ZONE_TABLE, GENERAL_CHANNEL_SETTINGS, GENERAL_CURRENT_CHANNEL,
          GENERAL_MISC_SETTINGS}},
        {"priority channel 2 of a scan list",
         3,
         [&] {
             MakeScanList(7, {3});
             Scan(7).priority2Mode = 2;
             Scan(7).priority2Channel = 3;
             // Priority 1 names another channel, so it must come through unchanged while priority
             // 2 is cleared in the same list.
             Scan(7).priority1Mode = 2;
             Scan(7).priority1Channel = 1;
         },
         [&] {
             EXPECT_EQ(Scan(7).inUse, 0); // a scan list stays even without members
             EXPECT_EQ(Scan(7).memberCount, 0);
             EXPECT_EQ(Scan(7).members[0], 0xFFFF);
             // The mode has to go back to 0 together with the channel; left at 2, it would ask for
             // a designated channel that is no longer named.
             EXPECT_EQ(Scan(7).priority2Mode, 0);
             EXPECT_EQ(Scan(7).priority2Channel, 0xFFFF);
             EXPECT_EQ(Scan(7).priority1Channel, 1);
             EXPECT_EQ(Scan(7).priority1Mode, 2);
         },
         {CHANNEL_TABLE, SCAN_LIST_TABLE}},
        {"designated reply channel of a scan list",
         3,
         [&] {
             MakeScanList(7, {1, 3});
             Scan(7).replyChannelMode = 1;
             Scan(7).designatedChannel = 3;
             // List 8 also loses its member 3 but designates channel 2. It shows that the reply
             // setting is reset because of the channel it names, not because the member list
             // changed.
             MakeScanList(8, {3});
             Scan(8).replyChannelMode = 1;
             Scan(8).designatedChannel = 2;
         },
         [&] {
             // The list no longer replies on a designated channel, and names none.
             EXPECT_EQ(Scan(7).replyChannelMode, 0);
             EXPECT_EQ(Scan(7).designatedChannel, 0xFFFF);
             EXPECT_EQ(Scan(8).replyChannelMode, 1);
             EXPECT_EQ(Scan(8).designatedChannel, 2);
         },
         {CHANNEL_TABLE, SCAN_LIST_TABLE}},
        {"first member of a full zone",
         1,
         [&] {
             // All 128 slots are used. The first holds the channel to delete and the last holds 3,
             // with 4 in between, so a shift that stops one slot short would be seen at the end.
             std::vector<int> members(128, 4);
             members[0] = 1;
             members[127] = 3;
             MakeZone(9, members);
         },
         [&] {
             EXPECT_EQ(Zone(9).memberCount, 127);
             EXPECT_EQ(Zone(9).members[0], 4);
             // The 3 moves from slot 127 to slot 126, and the slot it left must read 0xFFFF, not a
             // second 3.
             EXPECT_EQ(Zone(9).members[126], 3);
             EXPECT_EQ(Zone(9).members[127], 0xFFFF);
         },
         {CHANNEL_TABLE, ZONE_TABLE}},
        {"last member of a roam list",
         6,
         [&] {
             // List 4 holds channel 6 alone and is freed, while list 5 holds it in the middle and
             // shrinks. Channels 7 and 8 name one list each, so only the first of them should lose
             // its setting.
             MakeRoamList(4, {6});
             MakeRoamList(5, {7, 6, 8});
             Channel(7).roamList = 4;
             Channel(8).roamList = 5;
         },
         [&] {
             EXPECT_TRUE(Erased(&Roam(4), sizeof(ROAM_LIST_INFO)));
             EXPECT_EQ(Channel(7).roamList, 0); // no channel names the freed list
             EXPECT_EQ(Roam(5).memberCount, 2);
             EXPECT_EQ(Roam(5).members[1], 8);
             EXPECT_EQ(Channel(8).roamList, 5);
         },
         {CHANNEL_TABLE, ROAM_LIST_TABLE}},
        {"revert channel of the analog emergency systems",
         4,
         [&] {
             MakeSystem(MDC_EMERGENCY_TABLE, 2, 4);
             MakeSystem(FIVE_TONE_EMERGENCY_TABLE, 5, 4);
             MakeSystem(FIVE_TONE_EMERGENCY_TABLE, 6, 3);
         },
         [&] {
             // These analog systems fall back to 0, no channel. They are neither erased nor moved
             // to another channel, as the digital systems are in the repair test further down.
             EXPECT_EQ(System(MDC_EMERGENCY_TABLE, 2).revertChannel, 0);
             EXPECT_EQ(System(FIVE_TONE_EMERGENCY_TABLE, 5).revertChannel, 0);
             EXPECT_EQ(System(FIVE_TONE_EMERGENCY_TABLE, 6).revertChannel, 3);
         },
         {CHANNEL_TABLE, MDC_EMERGENCY_TABLE, FIVE_TONE_EMERGENCY_TABLE}},
        {"GPS reply channel, telemetry entry, DTMF call and acknowledgement",
         4,
         [&] {
             // An analog channel replies on an analog channel.
             Channel(1).gpsReplyChannel = 4;
             Channel(2).gpsReplyChannel = 4;
             // Channel 3 replies on channel 2, which stays, so this reference must survive.
             Channel(3).gpsReplyChannel = 2;
             image->At<TELEMETRY_INFO>(TELEMETRY_SETTINGS.offset)->entries[2].channel = 4;
             // Record counts from 0, so this is the third call of the table; the acknowledgement
             // below is the second of its own.
             auto* call = image->At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.Record(2));
             call->inUse = 0;
             call->transmitChannel = 4;
             auto* ack = image->At<FIVE_TONE_AUTO_ACK_INFO>(FIVE_TONE_AUTO_ACK_TABLE.Record(1));
             ack->inUse = 0;
             ack->replyChannel = 4;
         },
         [&] {
             // None of them names the next channel that takes number 4.
             EXPECT_EQ(AddChannels(*image, kAnalog).numbers, std::vector<int>{4});
             EXPECT_EQ(Channel(1).gpsReplyChannel, 0);
             EXPECT_EQ(Channel(2).gpsReplyChannel, 0);
             EXPECT_EQ(Channel(3).gpsReplyChannel, 2);
             EXPECT_EQ(image->At<TELEMETRY_INFO>(TELEMETRY_SETTINGS.offset)->entries[2].channel, 0);
             EXPECT_EQ(image->At<DTMF_CALL_INFO>(DTMF_CALL_TABLE.Record(2))->transmitChannel, 0);
             EXPECT_EQ(image->At<FIVE_TONE_AUTO_ACK_INFO>(FIVE_TONE_AUTO_ACK_TABLE.Record(1))->replyChannel,
                       0);
         },
         {CHANNEL_TABLE, TELEMETRY_SETTINGS, DTMF_CALL_TABLE, FIVE_TONE_AUTO_ACK_TABLE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        c.build();
        const CAreaSet changed = DeleteChannel(*image, c.deleted);
        c.check();
        // The size is compared as well as the contents, so an area reported as changed without
        // reason fails the case just as a missing one does.
        EXPECT_EQ(changed.Size(), c.changed.size() + 1); // and the kind table
        for (const ImageArea& area : c.changed) {
            EXPECT_TRUE(changed.Contains(area)) << area.name;
        }
    }
}

// A list may hold a channel twice: a deleted channel leaves every slot, not only the first.
TEST_F(ChannelRulesTest, ADeletedChannelLeavesEverySlotOfAListThatHeldItTwice) {
    // The repeated channel sits on both sides of another one. A removal that stops at the first
    // match, or that skips a slot after moving the rest down, would leave a 2 behind.
    MakeZone(1, {2, 3, 2});
    MakeScanList(1, {2, 4, 2});
    Channel(6).roaming = 1;
    Channel(7).roaming = 1;
    MakeRoamList(1, {6, 7, 6});
    DeleteChannel(*image, 2);
    DeleteChannel(*image, 6);
    EXPECT_EQ(Zone(1).memberCount, 1);
    EXPECT_EQ(Zone(1).members[0], 3);
    EXPECT_EQ(Zone(1).members[1], 0xFFFF);
    EXPECT_EQ(Scan(1).memberCount, 1);
    EXPECT_EQ(Scan(1).members[0], 4);
    EXPECT_EQ(Roam(1).memberCount, 1);
    EXPECT_EQ(Roam(1).members[0], 7);
    EXPECT_EQ(Roam(1).members[1], 0xFFFF);
}

// Revert channel repair of the digital emergency systems when channel 6 can no longer serve.
TEST_F(ChannelRulesTest, RevertChannelRepairTouchesOnlySystemsNamingTheChannel) {
    // Systems 1 and 2 name the channel that drops out, system 3 names none and system 4 names
    // another. Contact 1 is private and contact 2 a group, and channel 7 uses system 1 so that an
    // erased system can be traced to its user.
    const auto build = [&] {
        MakeSystem(DIGITAL_EMERGENCY_TABLE, 1, 6);
        MakeSystem(DIGITAL_EMERGENCY_TABLE, 2, 6);
        MakeSystem(DIGITAL_EMERGENCY_TABLE, 3, 0); // none: the selected channel
        MakeSystem(DIGITAL_EMERGENCY_TABLE, 4, 7);
        MakeContact(1, kPrivateCall);
        MakeContact(2, kGroupCall);
        Channel(6).txContact = 2;
        Channel(7).txContact = 1;
        Channel(7).emergencySystem = 1;
    };
    const struct {
        const char* what;
        std::function<CAreaSet()> change;
        // Decides whether channel 8 gets the group contact. With it the systems have a channel to
        // move to, without it they have none.
        bool groupCallChannel;
    } cases[] = {
        {"deleted, group call on channel 8", [&] { return DeleteChannel(*image, 6); }, true},
        {"deleted, no group call left", [&] { return DeleteChannel(*image, 6); }, false},
        {"receive only, group call on channel 8",
         [&] {
             // The record is changed first and the rule called afterwards, because the rule acts
             // on the state it finds: for a channel that still transmits it does nothing.
             Channel(6).rxOnly = 1;
             return RepointEmergencyOnRxOnly(*image, 6);
         },
         true},
        {"receive only, no group call left",
         [&] {
             Channel(6).rxOnly = 1;
             return RepointEmergencyOnRxOnly(*image, 6);
         },
         false},
        {"contact changed to a private call",
         [&] {
             Channel(6).txContact = 1;
             // The arguments after the channel are the new contact and then the previous one: here
             // private contact 1 replaces group contact 2.
             return RepointEmergencyOnContactChange(*image, 6, 1, 2);
         },
         true},
        {"contact changed to none, no group call left",
         [&] {
             Channel(6).txContact = 0;
             return RepointEmergencyOnContactChange(*image, 6, 0, 2);
         },
         false},
    };
    // System 4 names channel 7, which calls a private contact: left as it is, though it cannot serve.
    AllowDanglingReference(
        QStringLiteral("DIGITAL_EMERGENCY_TABLE record 4, EMERGENCY_SYSTEM_INFO.revertChannel = 7"),
        "system 4 reverts to a channel that calls no group");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        build();
        if (c.groupCallChannel) {
            Channel(8).txContact = 2;
        }
        // An analog channel with a group-call contact never stands in for a digital revert channel, nor
        // does a receive-only one.
        Channel(2).txContact = 2;
        // Channel 5 comes before 8 and calls a group, so a search that overlooked receive-only
        // channels would return 5 instead of the expected 8.
        Channel(5).txContact = 2;
        Channel(5).rxOnly = 1;
        const CAreaSet changed = c.change();
        EXPECT_TRUE(changed.Contains(DIGITAL_EMERGENCY_TABLE));
        for (int s : {1, 2}) {
            if (c.groupCallChannel) {
                EXPECT_EQ(System(DIGITAL_EMERGENCY_TABLE, s).revertChannel, 8);
            } else {
                // With no digital channel left that transmits and calls a group, the system cannot
                // be repaired, and its record is erased as a whole.
                EXPECT_TRUE(Erased(&System(DIGITAL_EMERGENCY_TABLE, s), sizeof(EMERGENCY_SYSTEM_INFO)));
            }
        }
        // A channel that used an erased system uses none.
        EXPECT_EQ(Channel(7).emergencySystem, c.groupCallChannel ? 1 : 0);
        // System 3 named no channel: with channel 6 gone, receive only or calling no group, no longer every
        // digital channel calls a group, so it takes the first group-call channel as the page shows it.
        if (c.groupCallChannel) {
            EXPECT_EQ(System(DIGITAL_EMERGENCY_TABLE, 3).revertChannel, 8);
        } else {
            EXPECT_TRUE(Erased(&System(DIGITAL_EMERGENCY_TABLE, 3), sizeof(EMERGENCY_SYSTEM_INFO)));
        }
        EXPECT_EQ(System(DIGITAL_EMERGENCY_TABLE, 4).revertChannel, 7);
    }
}

TEST_F(ChannelRulesTest, ASystemNamingNoChannelKeepsItOnlyWhileEveryDigitalChannelCallsAGroup) {
    MakeContact(2, kGroupCall);
    // All four digital channels call group contact 2, the condition under which a system may name
    // no channel; the assertion below confirms it before the real checks.
    for (int n = 5; n <= 8; ++n) {
        Channel(n).txContact = 2;
    }
    MakeSystem(DIGITAL_EMERGENCY_TABLE, 1, 0);
    MakeSystem(DIGITAL_EMERGENCY_TABLE, 2, 7);
    ASSERT_TRUE(DigitalEmergencyMayNameNoChannel(*image));
    // A channel added or pasted while every digital channel calls a group keeps "none" offered.
    const ChannelsAdded copy = PasteChannels(*image, kDigital, {6});
    // The copy of channel 6 brings group contact 2 with it, so the condition still holds and the
    // emergency table must not be reported as changed.
    ASSERT_EQ(copy.numbers.size(), 1U);
    EXPECT_EQ(System(DIGITAL_EMERGENCY_TABLE, 1).revertChannel, 0);
    EXPECT_FALSE(copy.changed.Contains(DIGITAL_EMERGENCY_TABLE));
    // A new digital channel calls no contact: "none" is no longer offered, the page would show channel 5.
    const ChannelsAdded added = AddChannels(*image, kDigital);
    ASSERT_EQ(added.numbers.size(), 1U);
    EXPECT_EQ(System(DIGITAL_EMERGENCY_TABLE, 1).revertChannel, 5);
    // Channel 7 still calls a group, so a system that names it is left alone; just the one that
    // named nothing gets a channel.
    EXPECT_EQ(System(DIGITAL_EMERGENCY_TABLE, 2).revertChannel, 7);
    EXPECT_TRUE(added.changed.Contains(DIGITAL_EMERGENCY_TABLE));
}

TEST_F(ChannelRulesTest, AChannelMadeReceiveOnlyLeavesTheTelemetryEntriesThatSendOnIt) {
    TELEMETRY_INFO& telemetry = *image->At<TELEMETRY_INFO>(TELEMETRY_SETTINGS.offset);
    // Reset does not touch the telemetry area, so its entries are set to no channel here before
    // three of them are filled.
    for (TELEMETRY_ENTRY_INFO& entry : telemetry.entries) {
        entry.channel = 0;
    }
    telemetry.entries[0].channel = 6;
    telemetry.entries[1].channel = 7;
    telemetry.entries[2].channel = 6;
    Channel(6).rxOnly = 1;
    // Despite its name the call also covers telemetry: entries that send on channel 6 are set to
    // 0, not moved to another channel, and the entry for channel 7 stays.
    const CAreaSet changed = RepointEmergencyOnRxOnly(*image, 6);
    EXPECT_EQ(telemetry.entries[0].channel, 0);
    EXPECT_EQ(telemetry.entries[1].channel, 7);
    EXPECT_EQ(telemetry.entries[2].channel, 0);
    EXPECT_TRUE(changed.Contains(TELEMETRY_SETTINGS));
    EXPECT_TRUE(RepointEmergencyOnRxOnly(*image, 7).Empty()); // still transmits: nothing to do
}

TEST_F(ChannelRulesTest, ContactChangeKeepsTheSystemsWhileTheChannelCallsAGroup) {
    MakeSystem(DIGITAL_EMERGENCY_TABLE, 1, 6);
    MakeContact(1, kPrivateCall);
    MakeContact(2, kGroupCall);
    Channel(6).txContact = 2;
    const std::vector<uint8_t> before = Bytes(DIGITAL_EMERGENCY_TABLE);
    // The new contact comes first and the previous one second. The systems are only touched when a
    // group call is lost, so going from private to group, or from none to private, returns an
    // empty set.
    EXPECT_TRUE(RepointEmergencyOnContactChange(*image, 6, 2, 1).Empty()); // now a group call
    EXPECT_TRUE(RepointEmergencyOnContactChange(*image, 6, 1, 0).Empty()); // it had no contact
    EXPECT_EQ(Bytes(DIGITAL_EMERGENCY_TABLE), before);
}

TEST_F(ChannelRulesTest, FreedListsAreClearedFromEveryChannel) {
    MakeScanList(5, {});
    // Number 4 is used as a scan list by channels 1 and 6 and as a roam list by channel 8, so
    // clearing one sort of list must not reach the other. Channel 1 is analog and 6 digital; both
    // are covered.
    Channel(1).scanList = 4;
    Channel(6).scanList = 4;
    Channel(7).scanList = 5;
    Channel(7).roamList = 0;
    Channel(8).roamList = 4;
    EXPECT_TRUE(ClearScanListReferences(*image, 4).Contains(CHANNEL_TABLE));
    EXPECT_EQ(Channel(1).scanList, 0);
    EXPECT_EQ(Channel(6).scanList, 0);
    EXPECT_EQ(Channel(7).scanList, 5);
    EXPECT_EQ(Channel(8).roamList, 4); // a roam list 4 is another list

    EXPECT_TRUE(ClearRoamListReferences(*image, 4).Contains(CHANNEL_TABLE));
    EXPECT_EQ(Channel(8).roamList, 0);
    // No channel names the list any more, so a second call has nothing to change and must return
    // an empty set.
    EXPECT_TRUE(ClearRoamListReferences(*image, 4).Empty());
}

TEST_F(ChannelRulesTest, NameClashSeesEveryChannelOfBothKinds) {
    Channel(3).SetName("Depot");
    Channel(7).SetName("Yard");
    // The result is the number of the channel that already has the name, or 0 when there is none.
    // The second argument is the channel being named, which is left out of the search.
    EXPECT_EQ(ChannelNameClash(*image, 1, "Depot"), 3);
    EXPECT_EQ(ChannelNameClash(*image, 1, "Yard"), 7);  // a digital channel
    EXPECT_EQ(ChannelNameClash(*image, 3, "Depot"), 0); // its own name
    EXPECT_EQ(ChannelNameClash(*image, 1, "depot"), 0); // case counts
    DeleteChannel(*image, 7);
    // The record of channel 7 was erased by the deletion, so its name is free for use again.
    EXPECT_EQ(ChannelNameClash(*image, 1, "Yard"), 0);
}

TEST_F(ChannelRulesTest, DecodeToneRule) {
    const struct {
        const char* rxTone;
        uint8_t squelch, admit;
        uint8_t wantSquelch, wantAdmit;
    } cases[] = {
        {"", 1, 2, 0, 1},      // no decode tone: squelch 0, then admit not 2
        {"", 2, 2, 2, 1},      // squelch 2 stays
        {"", 3, 0, 0, 0},      //
        {"67.0", 1, 2, 1, 2},  // with a tone squelch 1 may admit 2
        {"D023N", 0, 2, 0, 1}, // squelch 0 never admits 2
        {"D023N", 4, 1, 4, 1}, //
    };
    for (const auto& c : cases) {
        CHANNEL_INFO& ch = Channel(1);
        // The field is filled with 0xFF first and the tone is copied with its terminator, the same
        // layout a new channel has. Without the fill, the end of a longer tone from an earlier
        // case would remain.
        std::memset(ch.rxTone, 0xFF, sizeof ch.rxTone);
        std::memcpy(ch.rxTone, c.rxTone, std::strlen(c.rxTone) + 1);
        ch.rxSquelchMode = c.squelch;
        ch.txAdmit = c.admit;
        const bool changed = ApplyDecodeToneRule(ch);
        // The cast to int makes the message print a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(ch.rxSquelchMode, c.wantSquelch) << c.rxTone << " " << int(c.squelch);
        EXPECT_EQ(ch.txAdmit, c.wantAdmit) << c.rxTone << " " << int(c.squelch);
        // The return value must be true exactly when one of the two fields was altered. For 67.0
        // with squelch 1 and admit 2 nothing changes, so false is expected.
        EXPECT_EQ(changed, c.squelch != c.wantSquelch || c.admit != c.wantAdmit);
    }
}

TEST_F(ChannelRulesTest, ANewChannelNamesOnlyATemplateAndAKeyThatAreThere) {
    // The template and the key of the fixture's channels are taken away by hand.
    for (const char* reference :
         {"CHANNEL_INFO.personality = 1:", "CHANNEL_TABLE record 10, CHANNEL_INFO.personality = 9:",
          "CHANNEL_TABLE record 9, CHANNEL_INFO.privacyKey = 1:"}) {
        // Emptying the tables leaves channels that still name template 1, template 9 or key 1.
        // These are announced to the fixture as intended, since this test is about what a new
        // channel takes and not about repairing the old ones.
        AllowDanglingReference(QLatin1String(reference), "the tables they name are emptied by hand");
    }
    image->FillArea(PERSONALITY_TABLE, 0xFF);
    image->FillArea(PRIVACY_KEY_RECORDS, 0xFF);
    // An inUse of 0 marks a template as present and 0xFF as absent, while a key is present when
    // its record holds its own number. Just number 1 of each exists for the first channel.
    At<PERSONALITY_INFO>(PERSONALITY_TABLE, 1).inUse = 0;
    KeyRecord(*image, 1)->keyNumber = 1;
    ChannelsAdded added = AddChannels(*image, kDigital);
    EXPECT_EQ(Channel(added.numbers[0]).personality, 1);
    EXPECT_EQ(Channel(added.numbers[0]).privacyKey, 1);

    // Template 1 switched off and key 1 deleted: the channel takes what their channels were moved to.
    At<PERSONALITY_INFO>(PERSONALITY_TABLE, 1).inUse = 0xFF;
    At<PERSONALITY_INFO>(PERSONALITY_TABLE, 4).inUse = 0;
    // Templates 4 and 9 both remain. The new channel is expected to take 9, so the substitute is
    // not simply the lowest one in use.
    At<PERSONALITY_INFO>(PERSONALITY_TABLE, 9).inUse = 0;
    KeyRecord(*image, 1)->keyNumber = 0xFF;
    KeyRecord(*image, 6)->keyNumber = 6;
    added = AddChannels(*image, kAnalog);
    EXPECT_EQ(Channel(added.numbers[0]).personality, 9);
    EXPECT_EQ(Channel(added.numbers[0]).privacyKey, 6);

    // No template and no key: none.
    image->FillArea(PERSONALITY_TABLE, 0xFF);
    image->FillArea(PRIVACY_KEY_RECORDS, 0xFF);
    added = AddChannels(*image, kDigital);
    // A 0 means none here. Falling back to number 1 would leave the new channel naming a template
    // and a key that do not exist.
    EXPECT_EQ(Channel(added.numbers[0]).personality, 0);
    EXPECT_EQ(Channel(added.numbers[0]).privacyKey, 0);
}

TEST_F(ChannelRulesTest, ASwitchedOffSignallingSystemIsUsedByNoAnalogChannel) {
    // One row for each signalling family. The removed function is called with system number 3,
    // while a channel stores the code, which has to be unique across the families.
    struct Family {
        const char* name;
        const ImageArea& table;
        int code; // the code of system 3
        std::function<CAreaSet()> removed;
    };
    // Each family takes eight codes in a row: system 3 is 3 in the first family, 8 + 3 = 11 in the
    // second, 16 + 3 = 19 in the third and 24 + 3 = 27 in the last.
    const Family families[] = {
        {"five-tone", FIVE_TONE_SYSTEM_TABLE, 3, [&] { return FiveToneSystemRemoved(*image, 3); }},
        {"MDC1200", MDC_SYSTEM_TABLE, 11, [&] { return MdcSystemRemoved(*image, 3); }},
        {"two-tone", TWO_TONE_SYSTEM_TABLE, 19, [&] { return TwoToneSystemRemoved(*image, 3); }},
        {"DTMF", DTMF_SYSTEM_TABLE, 27, [&] { return DtmfSystemRemoved(*image, 3); }},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        Reset();
        image->FillArea(f.table, 0xFF);
        // The last byte of a record is its in-use mark, and 0 means in use. System 3 stays erased,
        // so the table already shows it as gone when the rule is called.
        image->Area(f.table)[f.table.recordSize - 1] = 0; // system 1 stays in use
        // One channel receives with the system and another transmits with it, because the two
        // settings are separate fields and both have to be cleared.
        Channel(1).rxSignalSystem = static_cast<uint8_t>(f.code);
        Channel(2).txSignalSystem = static_cast<uint8_t>(f.code);
        Channel(3).rxSignalSystem = static_cast<uint8_t>(f.code - 2); // system 1 of the family
        const CAreaSet changed = f.removed();
        EXPECT_TRUE(changed.Contains(CHANNEL_TABLE));
        EXPECT_EQ(Channel(1).rxSignalSystem, 0);
        EXPECT_EQ(Channel(2).txSignalSystem, 0);
        // Code minus 2 is system 1 of the same family, for example 11 - 2 = 9 for MDC1200. It is
        // still in use, so the channel keeps it.
        EXPECT_EQ(Channel(3).rxSignalSystem, f.code - 2);
    }
}
