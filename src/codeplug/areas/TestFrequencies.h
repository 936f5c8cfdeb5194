#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <cstdint>

class CMachineData;
struct CHANNEL_INFO;

// The sixteen test channels of the radio's test mode (TEST_FREQUENCY_TABLE, channel records) and the fixed
// test tones, stored under /15.

inline constexpr int kTestChannelCount = 16;
inline constexpr int kTestFrequencyNodeSize = 16 * 72;
inline constexpr int kTestToneNodeSize = 64;

// Test channel n (1..16); null outside.
CHANNEL_INFO* TestChannelRecord(CMachineData& data, int number);

// The RX and TX frequency (MHz) of test channel n (1..16) in a new codeplug for the current radio kind, band
// and model; false for a band without a frequency table.
bool DefaultTestFrequency(int number, double& rx, double& tx);

void SetTestFrequencyDefaults(CMachineData& data);
// /15/1: the sixteen packed records in one node.
bool SaveTestFrequencies(CMachineData& data, RECFILE file, int32_t parent);
// /15/2: the fixed test tones.
bool SaveTestTones(RECFILE file, int32_t parent);
// Reads /15/1; a missing node gives the defaults; a short node or a record number outside 1..16 fails.
LoadResult LoadTestFrequencies(CMachineData& data, RECFILE file);
