// The PDT channel plan rules: a new fixed channel's unique numbers and its frequencies from the bases (never
// 0 Hz), the base change, the exchange of two channels that keeps every slot number, the home base stations
// and the flexible channels' numbers and plan switch.
#include "codeplug/rules/PdtChannelRules.h"
#include "ReferenceCheckedTest.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtChannelRecords.h"
#include "codeplug/rules/RecordNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace tablerules;

namespace {

using R = PDT_FIXED_CHANNEL_INFO;

// Exercises the PDT rules on an image whose fixed, home base station and flexible channel tables
// start erased. Fixed and home frequencies come from the two bases in the fixed table's header
// plus 12500 Hz for each channel number, so the constructor sets the bases before a test makes a
// record. The accessors take slots counted from 1, while the rules take record indexes counted
// from 0: index 2 is slot 3.
class PdtChannelRules : public ReferenceCheckedTest {
protected:
    PdtChannelRules() {
        for (const ImageArea& a :
             {PDT_FIXED_CHANNEL_TABLE, PDT_HOME_BASE_STATION_TABLE, PDT_FLEX_CHANNEL_TABLE}) {
            data->FillArea(a, 0xFF);
        }
        Header().receiveBase = 410000000;
        Header().transmitBase = 400000000;
    }
    PDT_FIXED_CHANNEL_HEADER& Header() {
        return *data->At<PDT_FIXED_CHANNEL_HEADER>(PDT_FIXED_CHANNEL_TABLE.offset);
    }
    R& Fixed(int slot) {
        return *data->At<R>(PDT_FIXED_CHANNEL_RECORDS.Record(static_cast<size_t>(slot - 1)));
    }
    R& Home(int slot) {
        return *data->At<R>(PDT_HOME_BASE_STATION_TABLE.Record(static_cast<size_t>(slot - 1)));
    }
    PDT_FLEX_CHANNEL_INFO& Flex(int slot) {
        return *data->At<PDT_FLEX_CHANNEL_INFO>(PDT_FLEX_CHANNEL_TABLE.Record(static_cast<size_t>(slot - 1)));
    }
    // Fixed channel in slot with a channel number and numbers A and B; its frequencies as given.
    void PutFixed(int slot, int channel, int a, int b, uint32_t rx = 0, uint32_t tx = 0) {
        // The record is erased first so that fields not set below keep 0xFF, as in a free record.
        R& r = Fixed(slot);
        std::memset(&r, 0xFF, sizeof r);
        r.slot = static_cast<uint16_t>(slot);
        r.channel = static_cast<uint16_t>(channel);
        r.numberA = static_cast<uint16_t>(a);
        r.numberB = static_cast<uint16_t>(b);
        r.receive = rx;
        r.transmit = tx;
        // A zero first byte makes the name empty.
        r.name[0] = 0;
    }
    QString NameOf(const R& r) { return recordnames::SlotText(reinterpret_cast<const uint8_t*>(r.name), 32); }

    // This reference is bound before the constructor body runs, so the body can already use it; it
    // is another name for the base fixture's image and owns nothing.
    std::unique_ptr<CMachineData>& data = image;
};

} // namespace

TEST_F(PdtChannelRules, ANewFixedChannelTakesTheSmallestFreeNumbersAndItsOwnFrequencies) {
    PutFixed(1, 1, 1, 1);
    PutFixed(2, 2, 3, 2);
    PutFixed(4, 4, 2, 5);
    // Another channel already stands on the frequencies channel 3 gets: they are stored all the same.
    PutFixed(5, 9, 4, 3, 410037500, 400037500);
    // Channels 1, 2, 4 and 9 are taken, which leaves 3. Numbers A (1, 3, 2, 4) and B (1, 2, 5, 3)
    // are searched separately and give 5 and 4. The receive frequency is 410000000 + 3 x 12500 =
    // 410037500.
    const CAreaSet changed = InitPdtFixedChannel(*data, 2);
    EXPECT_TRUE(changed.Contains(PDT_FIXED_CHANNEL_TABLE));
    const R& r = Fixed(3);
    EXPECT_EQ(r.slot, 3);
    EXPECT_EQ(r.channel, 3);
    EXPECT_EQ(r.receive, 410037500u);
    EXPECT_EQ(r.transmit, 400037500u);
    EXPECT_EQ(r.numberA, 5);
    EXPECT_EQ(r.numberB, 4);
    EXPECT_EQ(NameOf(r), QString());
    EXPECT_EQ(r.name[0], 0);
    EXPECT_EQ(r.flags, 0);
    // Reserved bytes keep the erased value when a record is made.
    EXPECT_EQ(r.reserved1[0], 0xFF);
    EXPECT_EQ(r.reserved3[1], 0xFF);
}

TEST_F(PdtChannelRules, EachNewFixedChannelOfAnEmptyTableGetsDistinctFrequencies) {
    for (int slot = 1; slot <= 5; ++slot) {
        // Each call sees the channels made before it, so the numbers run 1 to 5. Channel 1 already
        // lies one 12500 Hz step above the base.
        InitPdtFixedChannel(*data, slot - 1);
    }
    for (int slot = 1; slot <= 5; ++slot) {
        EXPECT_EQ(Fixed(slot).channel, slot);
        EXPECT_EQ(Fixed(slot).receive, 410000000u + 12500u * static_cast<unsigned>(slot));
        EXPECT_EQ(Fixed(slot).transmit, 400000000u + 12500u * static_cast<unsigned>(slot));
    }
}

TEST_F(PdtChannelRules, ANewBaseMovesTheFixedChannelsButNotTheHomeBaseStations) {
    PutFixed(1, 1, 1, 1, 410012500, 400012500);
    // The frequencies 1 and 2 are deliberately wrong: the recompute must work from channel number
    // 3360, not shift what is stored.
    PutFixed(3, 3360, 2, 2, 1, 2);
    // This must run before the base changes, because the station's frequency is fixed here:
    // 410000000 + 998 x 12500 = 422475000.
    SetPdtHomeBaseStationChannel(*data, 0, 998);
    Header().receiveBase = 411000000;
    RecomputePdtFixedChannelFrequencies(*data);
    EXPECT_EQ(Fixed(1).receive, 411012500u);
    // The transmit base did not change, so recomputing gives the same value.
    EXPECT_EQ(Fixed(1).transmit, 400012500u);
    EXPECT_EQ(Fixed(3).receive, 411000000u + 3360u * 12500u);
    EXPECT_EQ(Fixed(2).slot, 0xFFFF); // free records stay erased
    EXPECT_EQ(Home(1).receive, 422475000u);
}

TEST_F(PdtChannelRules, ExchangingTwoFixedChannelsKeepsEverySlotNumber) {
    PutFixed(1, 7, 1, 1);
    PutFixed(4, 9, 2, 3);
    recordnames::SetSlotText(reinterpret_cast<uint8_t*>(Fixed(4).name), 34, QStringLiteral("Nine"),
                             TextFiller(PDT_FIXED_CHANNEL_TABLE));
    EXPECT_FALSE(SwapPdtFixedChannels(*data, 0, 1).Contains(PDT_FIXED_CHANNEL_TABLE)); // slot 2 is free
    // Everything but the slot number changes places: slot 1 now holds channel 9 with its name and
    // number B of 3.
    EXPECT_TRUE(SwapPdtFixedChannels(*data, 0, 3).Contains(PDT_FIXED_CHANNEL_TABLE));
    EXPECT_EQ(Fixed(1).slot, 1);
    EXPECT_EQ(Fixed(4).slot, 4);
    EXPECT_EQ(Fixed(1).channel, 9);
    EXPECT_EQ(Fixed(4).channel, 7);
    EXPECT_EQ(NameOf(Fixed(1)), QStringLiteral("Nine"));
    EXPECT_EQ(Fixed(1).numberB, 3);
    EXPECT_EQ(Fixed(4).numberB, 1);
}

TEST_F(PdtChannelRules, ChannelNumbersOutsideOneTo3360AreRefused) {
    PutFixed(1, 1, 1, 1);
    // A refused number returns an empty set and leaves the record as it was.
    EXPECT_TRUE(SetPdtFixedChannelNumber(*data, 0, 3361).Empty());
    EXPECT_TRUE(SetPdtFixedChannelNumber(*data, 0, 0).Empty());
    EXPECT_EQ(Fixed(1).channel, 1);
    EXPECT_FALSE(SetPdtFixedChannelNumber(*data, 0, 3360).Empty());
    EXPECT_EQ(Fixed(1).channel, 3360);
    EXPECT_EQ(Fixed(1).receive, 410000000u + 3360u * 12500u);
    EXPECT_TRUE(SetPdtHomeBaseStationChannel(*data, 4, 3361).Empty());
    // The refusal also keeps a free station free; no half-made record appears.
    EXPECT_FALSE(PdtHomeBaseStationInUse(*data, 4));
}

TEST_F(PdtChannelRules, AHomeBaseStationIsMadeFromItsChannelNumberAndKeepsItsNumbersWhenMoved) {
    SetPdtHomeBaseStationChannel(*data, 4, 12);
    // This refers to the bytes in the image, so it shows the later changes without being fetched
    // again.
    R& r = Home(5);
    EXPECT_EQ(r.slot, 5);
    EXPECT_EQ(r.channel, 12);
    EXPECT_EQ(r.numberA, 12);
    EXPECT_EQ(r.numberB, 12);
    EXPECT_EQ(NameOf(r), QStringLiteral("12"));
    EXPECT_EQ(r.receive, 410150000u);
    r.numberA = 77;
    // On a station already in use only the channel number moves; the edited number A and the name
    // "12" made from the first channel stay.
    SetPdtHomeBaseStationChannel(*data, 4, 13);
    EXPECT_EQ(r.channel, 13);
    EXPECT_EQ(r.numberA, 77);
    EXPECT_EQ(NameOf(r), QStringLiteral("12"));
    SetPdtHomeBaseStationChannel(*data, 5, 14);
    // Erasing index 4 does not close the gap, so the station at index 5 keeps its place.
    ErasePdtHomeBaseStation(*data, 4);
    EXPECT_FALSE(PdtHomeBaseStationInUse(*data, 4));
    EXPECT_TRUE(PdtHomeBaseStationInUse(*data, 5));
}

TEST_F(PdtChannelRules, BasesAreRoundedToTenHertz) {
    // Input is in megahertz, output in hertz. A remainder of 4 Hz is dropped and one of 5 Hz
    // rounds up to the next ten.
    const std::pair<double, uint32_t> cases[] = {{410.0, 410000000u},
                                                 {410.000004, 410000000u},
                                                 {410.000005, 410000010u},
                                                 {136.123456, 136123460u},
                                                 {0, 0}};
    for (const auto& [mhz, hertz] : cases) {
        EXPECT_EQ(PdtBaseHertz(mhz), hertz) << mhz;
    }
}

TEST_F(PdtChannelRules, FlexibleChannelsTakeTheSmallestFreeNumberAndShareThePlanSwitch) {
    EXPECT_TRUE(PdtFlexPlan(*data)); // an erased table reads on
    InitPdtFlexChannel(*data, 0, false);
    InitPdtFlexChannel(*data, 2, false);
    EXPECT_EQ(Flex(1).slot, 1);
    EXPECT_EQ(Flex(1).channel, 1);
    EXPECT_EQ(Flex(3).channel, 2);
    // Flexible channels do not use the header bases: channel 1 is 12500 Hz above 360 MHz for
    // receive and 350 MHz for transmit.
    EXPECT_EQ(Flex(1).receive, 360012500u);
    EXPECT_EQ(Flex(1).transmit, 350012500u);
    // Bit 1 of the flags is the plan switch: 0xFC is off and 0xFE is on, with bit 0 clear in both.
    // An erased 0xFF has bit 1 set and so reads on.
    EXPECT_EQ(Flex(1).flags, 0xFC);
    EXPECT_FALSE(PdtFlexPlan(*data));
    // The switch is written to every listed channel, while the free slot 2 keeps 0xFF so that it
    // does not start to look used.
    SetPdtFlexPlan(*data, true);
    EXPECT_EQ(Flex(1).flags, 0xFE);
    EXPECT_EQ(Flex(3).flags, 0xFE);
    EXPECT_EQ(Flex(2).flags, 0xFF); // free
    // The first listed channel holds the switch when slot 1 is free.
    std::memset(&Flex(1), 0xFF, sizeof(PDT_FLEX_CHANNEL_INFO));
    SetPdtFlexPlan(*data, false);
    // The erased slot 1 would read on, so this result has to come from slot 3.
    EXPECT_FALSE(PdtFlexPlan(*data));
    EXPECT_EQ(UnusedPdtFlexChannelNumber(*data), 1);
    EXPECT_EQ(UnusedPdtFlexChannelNumber(*data, 2), 1);
    Flex(3).channel = 1;
    // Slot 3 held channel 2 until now, which left 1 free; once it takes 1, the next free number is
    // 2.
    EXPECT_EQ(UnusedPdtFlexChannelNumber(*data), 2);
    // A record whose channel number is 0 is not listed.
    Flex(3).channel = 0;
    EXPECT_FALSE(PdtFlexChannelListed(*data, 2));
    std::memset(data->Area(PDT_FLEX_CHANNEL_TABLE), 0, PDT_FLEX_CHANNEL_TABLE.size);
    EXPECT_FALSE(PdtFlexPlan(*data)); // an all-zero table reads off
}
