#pragma once

#include "codeplug/rules/AreaSet.h"

#include <cstdint>

class CMachineData;

// The PDT channel plans: the fixed channels and home base stations, whose frequencies are the header's base
// frequencies plus channel x 12.5 kHz, and the flexible control channels. A record is in use while its slot
// field holds its own position (1-based); a free record is all 0xFF.
namespace tablerules {

inline constexpr uint32_t kPdtChannelStepHz = 12500;
inline constexpr int kPdtMaxChannel = 3360;
inline constexpr int kPdtFixedChannels = 200;
inline constexpr int kPdtHomeBaseStations = 10;
inline constexpr int kPdtFlexChannels = 100;

// base + channel x 12.5 kHz.
uint32_t PdtChannelFrequency(uint32_t base, int channel);
// A frequency in MHz as whole hertz, rounded to the nearest 10 Hz.
uint32_t PdtBaseHertz(double mhz);

bool PdtFixedChannelInUse(const CMachineData& data, int index);
bool PdtHomeBaseStationInUse(const CMachineData& data, int index);
bool PdtFlexChannelListed(const CMachineData& data, int index);

// Fills free fixed channel record index (0..199) as a new channel: its slot, the smallest channel number from
// 1 that no fixed channel in use has, its frequencies from the bases, the smallest numbers A and B from 1
// that no fixed channel in use has, an empty name and no flags.
CAreaSet InitPdtFixedChannel(CMachineData& data, int index);
// Gives fixed channel index (in use) channel number channel (1..3360) and the frequencies that go with it.
CAreaSet SetPdtFixedChannelNumber(CMachineData& data, int index, int channel);
// Every fixed channel in use gets the frequencies of its channel number from the current bases (the home
// base stations keep theirs).
CAreaSet RecomputePdtFixedChannelFrequencies(CMachineData& data);
// Exchanges the contents of two fixed channel records in use; each keeps its own slot number.
CAreaSet SwapPdtFixedChannels(CMachineData& data, int a, int b);

// Home base station index (0..9) with channel number channel (1..3360): a free one is made with numbers A and
// B equal to the channel number and the channel number as name; one in use keeps its numbers and name. Both
// get the frequencies from the fixed channel bases.
CAreaSet SetPdtHomeBaseStationChannel(CMachineData& data, int index, int channel);
CAreaSet ErasePdtHomeBaseStation(CMachineData& data, int index);

// The smallest flexible channel number from 1 that no listed flexible channel other than except (-1: none)
// has.
int UnusedPdtFlexChannelNumber(const CMachineData& data, int except = -1);
// Fills free flexible channel record index (0..99) as a new channel: its slot, the smallest unused channel
// number, 360.0125 and 350.0125 MHz, state off and the plan switch as given.
CAreaSet InitPdtFlexChannel(CMachineData& data, int index, bool plan);
// The plan switch as shown: held by the first listed flexible channel, else by the first record.
bool PdtFlexPlan(const CMachineData& data);
// Writes the plan switch into every listed flexible channel.
CAreaSet SetPdtFlexPlan(CMachineData& data, bool plan);

} // namespace tablerules
