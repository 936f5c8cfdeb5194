/*
 * Edits the channel records in place inside the data image, naming each by its 0-based index.
 * Reads and writes go through one in-use test per table, so a record counts only while its slot
 * field matches its position; free records are skipped when numbers are picked or frequencies
 * refreshed. Fixed channels and home base stations never take a frequency from the caller:
 * SetFrequencies derives both from the header bases and the channel number, which must therefore
 * be stored first. Functions that change something return the area to treat as changed, and an
 * empty set when their arguments are refused.
 */
#include "codeplug/rules/PdtChannelRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtChannelRecords.h"
#include "codeplug/rules/RecordNames.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <utility>

namespace tablerules {

namespace {

using Fixed = PDT_FIXED_CHANNEL_INFO;
using Flex = PDT_FLEX_CHANNEL_INFO;

constexpr uint32_t kFlexReceive = 360012500;
constexpr uint32_t kFlexTransmit = 350012500;
constexpr uint8_t kFlexState = 0x01;
constexpr uint8_t kFlexPlan = 0x02;

const PDT_FIXED_CHANNEL_HEADER& Header(const CMachineData& data) {
    return *data.At<PDT_FIXED_CHANNEL_HEADER>(PDT_FIXED_CHANNEL_TABLE.offset);
}
Fixed& FixedAt(CMachineData& data, const ImageArea& table, int index) {
    return *data.At<Fixed>(table.Record(static_cast<size_t>(index)));
}
const Fixed& FixedAt(const CMachineData& data, const ImageArea& table, int index) {
    return *data.At<Fixed>(table.Record(static_cast<size_t>(index)));
}
Flex& FlexAt(CMachineData& data, int index) {
    return *data.At<Flex>(PDT_FLEX_CHANNEL_TABLE.Record(static_cast<size_t>(index)));
}
const Flex& FlexAt(const CMachineData& data, int index) {
    return *data.At<Flex>(PDT_FLEX_CHANNEL_TABLE.Record(static_cast<size_t>(index)));
}

// The smallest number from 1 that none of the records in use holds.
int SmallestUnused(int count, const std::function<bool(int)>& inUse, const std::function<int(int)>& valueOf) {
    // Gathers the values first, so gaps are reused: with 1, 2 and 4 taken the result is 3. The
    // search ends at count + 1 at the latest, because count records cannot hold more than count
    // different values.
    std::set<int> taken;
    for (int i = 0; i < count; ++i) {
        if (inUse(i)) {
            taken.insert(valueOf(i));
        }
    }
    int n = 1;
    while (taken.count(n)) {
        ++n;
    }
    return n;
}

// Reads r.channel, so the channel number has to be in the record before this is called.
void SetFrequencies(const CMachineData& data, Fixed& r) {
    const PDT_FIXED_CHANNEL_HEADER& h = Header(data);
    r.receive = PdtChannelFrequency(h.receiveBase, r.channel);
    r.transmit = PdtChannelFrequency(h.transmitBase, r.channel);
}

} // namespace

uint32_t PdtChannelFrequency(uint32_t base, int channel) {
    return base + static_cast<uint32_t>(channel) * kPdtChannelStepHz;
}

uint32_t PdtBaseHertz(double mhz) {
    // Written as a negated comparison so that NaN gives 0 as well as zero and negative input.
    if (!(mhz > 0)) {
        return 0;
    }
    // Rounding in steps of 10 Hz absorbs the binary error of the double: 350.0125 becomes
    // 35001250, then 350012500.
    return static_cast<uint32_t>(std::llround(mhz * 1e5)) * 10u;
}

bool PdtFixedChannelInUse(const CMachineData& data, int index) {
    // The range test comes first, so a bad index is answered with false before a record is read.
    return index >= 0 && index < kPdtFixedChannels &&
           FixedAt(data, PDT_FIXED_CHANNEL_RECORDS, index).slot == index + 1;
}

bool PdtHomeBaseStationInUse(const CMachineData& data, int index) {
    return index >= 0 && index < kPdtHomeBaseStations &&
           FixedAt(data, PDT_HOME_BASE_STATION_TABLE, index).slot == index + 1;
}

bool PdtFlexChannelListed(const CMachineData& data, int index) {
    if (index < 0 || index >= kPdtFlexChannels) {
        return false;
    }
    const Flex& r = FlexAt(data, index);
    // The slot alone is not enough here: a record with channel number 0 counts as unlisted and its
    // number stays available.
    return r.slot == index + 1 && r.channel != 0;
}

CAreaSet InitPdtFixedChannel(CMachineData& data, int index) {
    // The record being filled is left out, so old contents of its own cannot block a number.
    const auto inUse = [&data, index](int i) { return i != index && PdtFixedChannelInUse(data, i); };
    const auto field = [&data](uint16_t Fixed::*member) {
        return [&data, member](int i) { return int(FixedAt(data, PDT_FIXED_CHANNEL_RECORDS, i).*member); };
    };
    // The three searches are independent, so the results may differ: with channels 1 and 2 taken
    // but only number A 1 in use, the new channel gets channel 3 and number A 2.
    const int channel = SmallestUnused(kPdtFixedChannels, inUse, field(&Fixed::channel));
    const int numberA = SmallestUnused(kPdtFixedChannels, inUse, field(&Fixed::numberA));
    const int numberB = SmallestUnused(kPdtFixedChannels, inUse, field(&Fixed::numberB));
    Fixed& r = FixedAt(data, PDT_FIXED_CHANNEL_RECORDS, index);
    std::memset(&r, 0xFF, sizeof r);
    r.slot = static_cast<uint16_t>(index + 1);
    r.channel = static_cast<uint16_t>(channel);
    SetFrequencies(data, r);
    r.numberA = static_cast<uint16_t>(numberA);
    r.numberB = static_cast<uint16_t>(numberB);
    r.name[0] = 0;
    r.flags = 0;
    return {PDT_FIXED_CHANNEL_TABLE};
}

CAreaSet SetPdtFixedChannelNumber(CMachineData& data, int index, int channel) {
    if (!PdtFixedChannelInUse(data, index) || channel < 1 || channel > kPdtMaxChannel) {
        return {};
    }
    Fixed& r = FixedAt(data, PDT_FIXED_CHANNEL_RECORDS, index);
    r.channel = static_cast<uint16_t>(channel);
    SetFrequencies(data, r);
    return {PDT_FIXED_CHANNEL_TABLE};
}

CAreaSet RecomputePdtFixedChannelFrequencies(CMachineData& data) {
    // Free records are skipped, as writing frequencies into them would break their all-0xFF state.
    for (int i = 0; i < kPdtFixedChannels; ++i) {
        if (PdtFixedChannelInUse(data, i)) {
            SetFrequencies(data, FixedAt(data, PDT_FIXED_CHANNEL_RECORDS, i));
        }
    }
    return {PDT_FIXED_CHANNEL_TABLE};
}

CAreaSet SwapPdtFixedChannels(CMachineData& data, int a, int b) {
    if (a == b || !PdtFixedChannelInUse(data, a) || !PdtFixedChannelInUse(data, b)) {
        return {};
    }
    std::swap(FixedAt(data, PDT_FIXED_CHANNEL_RECORDS, a), FixedAt(data, PDT_FIXED_CHANNEL_RECORDS, b));
    // The swap carries the slot fields along. Without rewriting them both records would hold the
    // other's position and read as free.
    FixedAt(data, PDT_FIXED_CHANNEL_RECORDS, a).slot = static_cast<uint16_t>(a + 1);
    FixedAt(data, PDT_FIXED_CHANNEL_RECORDS, b).slot = static_cast<uint16_t>(b + 1);
    return {PDT_FIXED_CHANNEL_TABLE};
}

CAreaSet SetPdtHomeBaseStationChannel(CMachineData& data, int index, int channel) {
    if (index < 0 || index >= kPdtHomeBaseStations || channel < 1 || channel > kPdtMaxChannel) {
        return {};
    }
    Fixed& r = FixedAt(data, PDT_HOME_BASE_STATION_TABLE, index);
    if (!PdtHomeBaseStationInUse(data, index)) {
        std::memset(&r, 0xFF, sizeof r);
        r.slot = static_cast<uint16_t>(index + 1);
        r.numberA = static_cast<uint16_t>(channel);
        r.numberB = static_cast<uint16_t>(channel);
        recordnames::SetSlotText(reinterpret_cast<uint8_t*>(r.name), sizeof r.name + 2,
                                 QString::number(channel), TextFiller(PDT_HOME_BASE_STATION_TABLE));
        r.flags = 0;
    }
    r.channel = static_cast<uint16_t>(channel);
    SetFrequencies(data, r);
    return {PDT_HOME_BASE_STATION_TABLE};
}

CAreaSet ErasePdtHomeBaseStation(CMachineData& data, int index) {
    if (index < 0 || index >= kPdtHomeBaseStations) {
        return {};
    }
    // This also sets the slot field to 0xFFFF, which matches no index + 1, so the station reads as
    // free.
    std::memset(&FixedAt(data, PDT_HOME_BASE_STATION_TABLE, index), 0xFF, sizeof(Fixed));
    return {PDT_HOME_BASE_STATION_TABLE};
}

int UnusedPdtFlexChannelNumber(const CMachineData& data, int except) {
    return SmallestUnused(
        kPdtFlexChannels, [&data, except](int i) { return i != except && PdtFlexChannelListed(data, i); },
        [&data](int i) { return int(FlexAt(data, i).channel); });
}

CAreaSet InitPdtFlexChannel(CMachineData& data, int index, bool plan) {
    const int channel = UnusedPdtFlexChannelNumber(data, index);
    Flex& r = FlexAt(data, index);
    std::memset(&r, 0xFF, sizeof r);
    r.slot = static_cast<uint16_t>(index + 1);
    r.channel = static_cast<uint16_t>(channel);
    r.receive = kFlexReceive;
    r.transmit = kFlexTransmit;
    // State is cleared in both cases and the other bits stay set: 0xFE with the plan switch on,
    // 0xFC with it off.
    r.flags = static_cast<uint8_t>(~kFlexState & (plan ? 0xFF : ~kFlexPlan));
    return {PDT_FLEX_CHANNEL_TABLE};
}

bool PdtFlexPlan(const CMachineData& data) {
    for (int i = 0; i < kPdtFlexChannels; ++i) {
        if (PdtFlexChannelListed(data, i)) {
            return FlexAt(data, i).flags & kFlexPlan;
        }
    }
    // With nothing listed the first record answers; if it is erased to 0xFF, the plan bit is set
    // and the result is true.
    return FlexAt(data, 0).flags & kFlexPlan;
}

CAreaSet SetPdtFlexPlan(CMachineData& data, bool plan) {
    for (int i = 0; i < kPdtFlexChannels; ++i) {
        if (PdtFlexChannelListed(data, i)) {
            // Only the plan bit changes, so each channel keeps its own state bit.
            uint8_t& flags = FlexAt(data, i).flags;
            flags = static_cast<uint8_t>(plan ? flags | kFlexPlan : flags & ~kFlexPlan);
        }
    }
    return {PDT_FLEX_CHANNEL_TABLE};
}

} // namespace tablerules
