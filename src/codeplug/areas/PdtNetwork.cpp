/*
 * Fills, saves and loads the PDT network, hunting, fixed channel, home base station and dial plan
 * blocks of the codeplug image, addressing them by byte offset. Each block has a defaults, a load
 * and a save function, which the registration at the end ties to a codeplug step. The network
 * block does its own reading and writing because it has two layouts and a version rule. The other
 * eight pass a constant PdtBlock row to SaveBlock and LoadBlock. Bytes that a defaults function
 * does not set stay at the erased value 0xFF.
 */
#include "codeplug/areas/PdtNetwork.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/areas/TrunkRecords.h"
#include "common/Base.h"
#include "common/Globals.h"

#include <cmath>

using namespace areakit;
using namespace trunk;

namespace {

// The seven bytes of the hexadecimal text "11010111101111", two digits a byte.
constexpr uint8_t kNetworkField[7] = {0x11, 0x01, 0x01, 0x11, 0x10, 0x11, 0x11};

const ImageArea& NetworkArea(bool regional) {
    return regional ? PDT_NETWORK_REGIONAL_SETTINGS : PDT_NETWORK_SETTINGS;
}

// Byte 20, the background offset, decides for the whole group: outside 5..30 dB, as in an erased
// block where it is 255, bytes 20..25 all get their defaults and switch bit 3, handover during
// receive, is cleared.
void RepairHunt(CMachineData& data) {
    uint8_t* p = data.Area(PDT_HUNT_SETTINGS);
    if (p[20] < 5 || p[20] > 30) {
        p[16] = static_cast<uint8_t>(p[16] & ~0x08);
        static constexpr uint8_t kGroup[6] = {6, 6, 10, 45, 2, 35};
        std::memcpy(p + 20, kGroup, sizeof kGroup);
    }
}

// Receive and transmit frequencies in Hz of the fixed-channel header, fixed channel 1 and home base station 1
// for the band of the current model.
struct BandFrequencies {
    uint32_t headerRx, headerTx, channelRx, channelTx, baseRx, baseTx;
};

// A band is recognised only when both edges match; any other model keeps 358 MHz. In the three
// known bands the receive base is the lower edge plus 10 MHz, so the transmit base falls on the
// edge itself.
BandFrequencies FrequenciesForBand() {
    const int lo = BandLow();
    const int hi = BandHigh();
    uint32_t rx = 358000000; // header receive frequency; the rest follow from it
    if (lo == 136 && hi == 174) {
        rx = 146000000;
    } else if (lo == 400 && hi == 470) {
        rx = 410000000;
    } else if (lo == 450 && hi == 520) {
        rx = 460000000;
    }
    const uint32_t tx = rx - 10000000;
    // The header pair is the base for channel number 0, with 12.5 kHz per channel: channel 1 adds
    // 12500 Hz and channel 998 adds 998 * 12500 = 12475000 Hz. For 400..470 MHz that gives
    // 410.0125 MHz receive for channel 1 and 422.475 MHz for channel 998.
    return {rx, tx, rx + 12500, tx + 12500, rx + 12475000, tx + 12475000};
}

// One PDT_FIXED_CHANNEL_INFO entry.
void PutChannel(uint8_t* e, uint16_t number, uint16_t channel, uint32_t rx, uint32_t tx,
                const QString& name) {
    // The channel number goes into the entry three times, at bytes 2, 12 and 52. Bytes 14 and 15
    // are not written and keep the caller's 0xFF fill.
    Put16(e + 0, number);
    Put16(e + 2, channel);
    Put32(e + 4, rx);
    Put32(e + 8, tx);
    Put16(e + 12, channel);
    SetName(e + 16, 16, name, kErasedTextFiller); // the fixed channel tables are erased
    Put16(e + 52, channel);
}

// The number in each row repeats the last step of its path, since a saver gets only the parent
// node while a loader gets only the file. Change both together. Hunting alone has a repair
// function.
const PdtBlock kHunt{PDT_HUNT_SETTINGS, "/20/3/1", 1, &SetPdtHuntDefaults, &RepairHunt};
const PdtBlock kFixedChannels{PDT_FIXED_CHANNEL_TABLE, "/20/3/2", 2, &SetPdtFixedChannelDefaults, nullptr};
const PdtBlock kHomeBaseStations{PDT_HOME_BASE_STATION_TABLE, "/20/3/5", 5, &SetPdtHomeBaseStationDefaults,
                                 nullptr};
const PdtBlock kDialMode{PDT_DIAL_MODE_SETTINGS, "/20/4/1", 1, &SetPdtDialModeDefaults, nullptr};
const PdtBlock k1343eRules{PDT_1343E_RULE_SETTINGS, "/20/4/2/1", 1, &SetPdt1343eRuleDefaults, nullptr};
const PdtBlock k1343eStringMap{PDT_1343E_STRING_MAP_TABLE, "/20/4/2/2", 2, &SetPdt1343eStringMapDefaults,
                               nullptr};
const PdtBlock k1343eAddressMap{PDT_1343E_ADDRESS_MAP_TABLE, "/20/4/2/3", 3, &SetPdt1343eAddressMapDefaults,
                                nullptr};
const PdtBlock kMpt1343Dial{PDT_MPT1343_DIAL_TABLE, "/20/4/3", 3, &SetPdtMpt1343DialDefaults, nullptr};

} // namespace

// The marker is looked up anew at each call. Defaults, save and load all ask here, and both
// layouts use the same node /20/2/1, so the answer must stay the same for as long as a codeplug is
// in use.
bool IsPdtNetworkRegionalLayout() {
    return CBase::FileExists(g_strAppDir + QStringLiteral("/Qirvan.txt"));
}

// ---- Network ----

void SetPdtNetworkDefaults(CMachineData& data) {
    const bool regional = IsPdtNetworkRegionalLayout();
    const ImageArea& area = NetworkArea(regional);
    // Only the layout in use is reset; the other layout's area keeps its contents.
    data.FillArea(area, 0xFF);
    uint8_t* p = data.Area(area);
    if (regional) {
        p[0] = 3;
        p[1] = 1;
        p[2] = 1;
        p[3] = 14;
        // The digits spell the fields around them: 11 is network type 3, 01 province 1, 01 city 1,
        // 1110 county 14 and 1111 base station 15. A changed default needs matching digits.
        std::memcpy(p + 4, kNetworkField, sizeof kNetworkField);
        p[11] = 15;
        p[12] = 1;
        p[13] = 5;
        p[14] = 0;
    } else {
        Put16(p + 0, 2);
        p[2] = 3;
        p[3] = 1;
        Put16(p + 4, 16);
        Put16(p + 6, 16);
        // The same digits read differently here: 11 is network type 3, then come the ids less one,
        // 01 for network id 2, 01111 for regional id 16 in its 5 area bits (byte 15) and 01111 for
        // local id 16.
        std::memcpy(p + 8, kNetworkField, sizeof kNetworkField);
        p[15] = 5;
        p[16] = 1;
        p[17] = 0;
        std::memset(p + 20, 0, 20);
    }
}

bool SavePdtNetwork(CMachineData& data, RECFILE file, int32_t parent) {
    // The control type starts at 1, so a zero is raised to 1 before writing. This changes the
    // image itself, and in both layouts, although only the current one is written.
    uint8_t& regionalByte = data.Area(PDT_NETWORK_REGIONAL_SETTINGS)[12];
    uint8_t& standardByte = data.Area(PDT_NETWORK_SETTINGS)[16];
    if (regionalByte == 0) {
        regionalByte = 1;
    }
    if (standardByte == 0) {
        standardByte = 1;
    }
    return WriteChild(file, parent, 1, AreaBytes(data, NetworkArea(IsPdtNetworkRegionalLayout())));
}

LoadResult LoadPdtNetwork(CMachineData& data, RECFILE file) {
    // Files up to data version 169 get the defaults without the node being read at all.
    if (g_nDataVersion <= 169) {
        SetPdtNetworkDefaults(data);
        return true;
    }
    const int read = ReadNode(file, "/20/2/1", AreaBytes(data, NetworkArea(IsPdtNetworkRegionalLayout())));
    // Zero means the node is missing, which counts as success with defaults; a negative result
    // fails the load.
    if (read == 0) {
        SetPdtNetworkDefaults(data);
    }
    return read >= 0;
}

// ---- Hunting, fixed channels, home base stations ----

void SetPdtHuntDefaults(CMachineData& data) {
    data.FillArea(PDT_HUNT_SETTINGS, 0xFF);
    uint8_t* p = data.Area(PDT_HUNT_SETTINGS);
    p[0] = 0;
    Put16(p + 2, 1);
    Put16(p + 4, 1023);
    // Thresholds are stored as dBm plus 150, so 55 means -95 dBm and the 50 used below means -100
    // dBm.
    p[6] = 55;
    p[7] = 3;
    p[8] = 50;
    Put16(p + 10, 5);
    p[12] = 50;
    p[13] = 3;
    // Bits 0..3 clear turn off background, look-back, handover and handover during receive; the
    // upper four bits stay erased.
    p[16] = 0xF0;
    // RepairHunt holds the same six values, so keep the two in step: offsets of 6, 6 and 10 dB, 45
    // for -105 dBm, priority 2 and 35 for -115 dBm.
    static constexpr uint8_t kGroup[6] = {6, 6, 10, 45, 2, 35};
    std::memcpy(p + 20, kGroup, sizeof kGroup);
}
bool SavePdtHunt(CMachineData& data, RECFILE file, int32_t parent) {
    return SaveBlock(data, file, parent, kHunt);
}
LoadResult LoadPdtHunt(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, kHunt);
}

void SetPdtFixedChannelDefaults(CMachineData& data) {
    const BandFrequencies f = FrequenciesForBand();
    data.FillArea(PDT_FIXED_CHANNEL_TABLE, 0xFF);
    uint8_t* p = data.Area(PDT_FIXED_CHANNEL_TABLE);
    Put32(p + 0, f.headerRx);
    Put32(p + 4, f.headerTx);
    p[8] = 0;
    // The entries start after a 16-byte header. Only the first is filled, with an empty name; the
    // rest stay erased.
    PutChannel(p + 16, 1, 1, f.channelRx, f.channelTx, QString());
}
bool SavePdtFixedChannels(CMachineData& data, RECFILE file, int32_t parent) {
    return SaveBlock(data, file, parent, kFixedChannels);
}
LoadResult LoadPdtFixedChannels(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, kFixedChannels);
}

void SetPdtHomeBaseStationDefaults(CMachineData& data) {
    const BandFrequencies f = FrequenciesForBand();
    data.FillArea(PDT_HOME_BASE_STATION_TABLE, 0xFF);
    // This table has no header, so the entry sits at offset 0. Its channel 998 must match the
    // 12475000 Hz step in FrequenciesForBand.
    PutChannel(data.Area(PDT_HOME_BASE_STATION_TABLE), 1, 998, f.baseRx, f.baseTx, QStringLiteral("998"));
}
bool SavePdtHomeBaseStations(CMachineData& data, RECFILE file, int32_t parent) {
    return SaveBlock(data, file, parent, kHomeBaseStations);
}
LoadResult LoadPdtHomeBaseStations(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, kHomeBaseStations);
}

// ---- Dial plan ----

void SetPdtDialModeDefaults(CMachineData& data) {
    data.FillArea(PDT_DIAL_MODE_SETTINGS, 0xFF);
    uint8_t* p = data.Area(PDT_DIAL_MODE_SETTINGS);
    Put32(p, 80020200);
    Put16(p + 4, 800);
    Put16(p + 6, 800);
    p[10] = 0;
}
bool SavePdtDialMode(CMachineData& data, RECFILE file, int32_t parent) {
    uint8_t* p = data.Area(PDT_DIAL_MODE_SETTINGS);
    // Bytes 4 and 6 are the national and provincial codes. A value above 806 is put back to 800 in
    // the image before writing: an erased 0xFFFF becomes 800, while 806 stays.
    for (size_t at : {size_t{4}, size_t{6}}) {
        if (Get16(p + at) > 806) {
            Put16(p + at, 800);
        }
    }
    return SaveBlock(data, file, parent, kDialMode);
}
LoadResult LoadPdtDialMode(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, kDialMode);
}

void SetPdt1343eRuleDefaults(CMachineData& data) {
    // Three groups of five: level-1 fleet, level-2 fleet and the numbers within the fleet. The
    // closing 0xFFFF keeps the unused word erased, so the 32 bytes need no fill beforehand.
    static constexpr uint16_t kRule[16] = {3, 1, 1, 4, 1, 3, 20, 80, 80, 60, 2, 1, 200, 200, 1, 0xFFFF};
    uint8_t* p = data.Area(PDT_1343E_RULE_SETTINGS);
    for (size_t i = 0; i < 16; ++i) {
        Put16(p + 2 * i, kRule[i]);
    }
}
bool SavePdt1343eRules(CMachineData& data, RECFILE file, int32_t parent) {
    return SaveBlock(data, file, parent, k1343eRules);
}
LoadResult LoadPdt1343eRules(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, k1343eRules);
}

void SetPdt1343eStringMapDefaults(CMachineData& data) {
    data.FillArea(PDT_1343E_STRING_MAP_TABLE, 0xFF);
    uint8_t* p = data.Area(PDT_1343E_STRING_MAP_TABLE);
    // A record is in use when its number is slot + 1, so this makes slot 0 the only entry; the
    // erased others read 0xFFFF.
    Put16(p, 1);
    p[2] = 0xFF;
    p[3] = 1;
    const uint16_t values[5] = {1, 1, 1, 20, 1};
    for (size_t i = 0; i < 5; ++i) {
        Put16(p + 4 + 2 * i, values[i]);
    }
}
bool SavePdt1343eStringMap(CMachineData& data, RECFILE file, int32_t parent) {
    return SaveBlock(data, file, parent, k1343eStringMap);
}
LoadResult LoadPdt1343eStringMap(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, k1343eStringMap);
}

void SetPdt1343eAddressMapDefaults(CMachineData& data) {
    data.FillArea(PDT_1343E_ADDRESS_MAP_TABLE, 0xFF);
    uint8_t* p = data.Area(PDT_1343E_ADDRESS_MAP_TABLE);
    Put16(p, 1);
    p[2] = 0xFF;
    p[3] = 0;
    p[4] = 1;
    p[5] = 0xFF;
    // The three values start at byte 6, after the direction in byte 4 and an unused byte that
    // stays 0xFF.
    Put16(p + 6, 1);
    Put16(p + 8, 1);
    Put16(p + 10, 1);
}
bool SavePdt1343eAddressMap(CMachineData& data, RECFILE file, int32_t parent) {
    return SaveBlock(data, file, parent, k1343eAddressMap);
}
LoadResult LoadPdt1343eAddressMap(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, k1343eAddressMap);
}

void SetPdtMpt1343DialDefaults(CMachineData& data) {
    data.FillArea(PDT_MPT1343_DIAL_TABLE, 0xFF);
    uint8_t* p = data.Area(PDT_MPT1343_DIAL_TABLE);
    p[0] = 0;
    p[1] = 0xFF;
    Put16(p + 2, 5501);
    // The first 16 bytes belong to the table as a whole; the entries follow.
    uint8_t* e = p + 16;
    // The leading 1 is the entry's number, slot + 1, and the other four are its values, each
    // within 0..6666.
    const uint16_t values[5] = {1, 2001, 2, 200, 700};
    for (size_t i = 0; i < 5; ++i) {
        Put16(e + 2 * i, values[i]);
    }
    e[10] = 0;
}
bool SavePdtMpt1343Dial(CMachineData& data, RECFILE file, int32_t parent) {
    return SaveBlock(data, file, parent, kMpt1343Dial);
}
LoadResult LoadPdtMpt1343Dial(CMachineData& data, RECFILE file) {
    return LoadBlock(data, file, kMpt1343Dial);
}

// Each set lists defaults, load, save in that order. The load and save functions have different
// signatures, but the defaults function must belong to the same block as the other two.
VORL_CODEPLUG_FAMILY(PdtNetwork) {
    RegisterCodeplugFamily(CodeplugStep::PdtNetwork,
                           {&SetPdtNetworkDefaults, &LoadPdtNetwork, &SavePdtNetwork});
    RegisterCodeplugFamily(CodeplugStep::PdtHunt, {&SetPdtHuntDefaults, &LoadPdtHunt, &SavePdtHunt});
    RegisterCodeplugFamily(CodeplugStep::PdtFixedChannels,
                           {&SetPdtFixedChannelDefaults, &LoadPdtFixedChannels, &SavePdtFixedChannels});
    RegisterCodeplugFamily(
        CodeplugStep::PdtHomeBaseStations,
        {&SetPdtHomeBaseStationDefaults, &LoadPdtHomeBaseStations, &SavePdtHomeBaseStations});
    RegisterCodeplugFamily(CodeplugStep::PdtDialMode,
                           {&SetPdtDialModeDefaults, &LoadPdtDialMode, &SavePdtDialMode});
    RegisterCodeplugFamily(CodeplugStep::Pdt1343eRule,
                           {&SetPdt1343eRuleDefaults, &LoadPdt1343eRules, &SavePdt1343eRules});
    RegisterCodeplugFamily(CodeplugStep::Pdt1343eStringMap,
                           {&SetPdt1343eStringMapDefaults, &LoadPdt1343eStringMap, &SavePdt1343eStringMap});
    RegisterCodeplugFamily(
        CodeplugStep::Pdt1343eAddressMap,
        {&SetPdt1343eAddressMapDefaults, &LoadPdt1343eAddressMap, &SavePdt1343eAddressMap});
    RegisterCodeplugFamily(CodeplugStep::PdtMpt1343Dial,
                           {&SetPdtMpt1343DialDefaults, &LoadPdtMpt1343Dial, &SavePdtMpt1343Dial});
}
