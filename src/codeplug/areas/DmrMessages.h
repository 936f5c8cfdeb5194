#pragma once

// The rest of the digital group /8: the ten quick texts with their bitmap, the 1024 status messages, the
// telemetry block and the reserved tables that every save writes with fixed content.

#include "codeplug/LoadResult.h"
#include "codeplug/RecordArea.h"
#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

inline constexpr size_t kQuickTextCount = 10;
inline constexpr size_t kQuickTextUnits = 71; // 70 characters and a terminator
inline constexpr size_t kQuickTextRecordSize = 144;
inline constexpr size_t kStatusMessageCount = 1024;
inline constexpr size_t kStatusMessageUnits = 36; // 35 characters and a terminator
inline constexpr size_t kStatusMessageRecordSize = 76;
inline constexpr size_t kTelemetrySize = 244;
inline constexpr int kTelemetryEntries = 5;

#pragma pack(push, 1)
struct TELEMETRY_ENTRY_INFO {
    uint8_t reserved0[4];
    uint32_t firstOption;  // 0..1
    uint32_t secondOption; // 0..2
    uint16_t contact;      // DMR contact number, 0 none
    uint16_t channel;      // channel number, 0 none
    uint8_t reserved10[32];
};
struct TELEMETRY_INFO {
    TELEMETRY_ENTRY_INFO entries[kTelemetryEntries];
    uint32_t pulseTime; // ms, 1..30
};
#pragma pack(pop)
static_assert(sizeof(TELEMETRY_ENTRY_INFO) == 48);
static_assert(sizeof(TELEMETRY_INFO) == kTelemetrySize);
VORL_RECORD_AREA(TELEMETRY_INFO, TELEMETRY_SETTINGS);

// DMR_RESERVED_TABLES: a 12-byte block, three blocks of 32 x 48 bytes and three of 20 x 688 bytes.
inline constexpr size_t kReservedSmallBlock = 12;
inline constexpr size_t kReservedShortRecord = 48;
inline constexpr size_t kReservedShortCount = 32;
inline constexpr size_t kReservedLongRecord = 688;
inline constexpr size_t kReservedLongCount = 20;

void SetQuickTextDefaults(CMachineData& data);
bool SaveQuickTexts(CMachineData& data, RECFILE file, int32_t node8);
LoadResult LoadQuickTexts(CMachineData& data, RECFILE file);
void SetStatusMessageDefaults(CMachineData& data);
bool SaveStatusMessages(CMachineData& data, RECFILE file, int32_t node8);
LoadResult LoadStatusMessages(CMachineData& data, RECFILE file);
void SetTelemetryDefaults(CMachineData& data);
bool SaveTelemetry(CMachineData& data, RECFILE file, int32_t node8);
LoadResult LoadTelemetry(CMachineData& data, RECFILE file);
void SetDmrReservedDefaults(CMachineData& data);
bool SaveDmrReservedNodes(CMachineData& data, RECFILE file, int32_t node8);
