/*
 * Describes one personality as it lies in the image and offers the defaults, save and load of the
 * whole table.
 */
#pragma once

// The 64 personalities that analog channels name by number; stored as /7 under the root.

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

#pragma pack(push, 1)
struct PERSONALITY_INFO {
    uint8_t onlineCodeMode;
    uint8_t onlineCodeEncodeType;
    uint8_t onlineCodeTelegram;
    uint8_t offlineCodeTelegram;
    uint8_t callType[6];
    uint8_t callTelegram[6];
    uint8_t fiveToneDisconnectTelegram;
    uint8_t telephoneDisconnectTelegram;
    uint8_t fiveToneSidetone;
    uint8_t decodeDefinition[16];
    uint8_t authorization;
    uint8_t authorizationAutoReset;
    uint8_t receiveSignallingType;
    // 0 = exists. It lies at offset 38, which ReferenceChecks.h reads by number, so moving it
    // means changing kPersonalityInUse too.
    uint8_t inUse;
    uint8_t personalityNumber;
};
#pragma pack(pop)
static_assert(sizeof(PERSONALITY_INFO) == 40);

// Smaller than the 40 bytes in the image because flags and two-bit values share bytes.
inline constexpr size_t kPersonalityRecordSize = 32;

void SetPersonalityDefaults(CMachineData& data);
bool SavePersonalities(CMachineData& data, RECFILE file, int32_t root);
LoadResult LoadPersonalities(CMachineData& data, RECFILE file);
