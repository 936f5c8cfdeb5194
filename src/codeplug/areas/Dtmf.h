/*
 * Declares the packed in-memory records for DTMF and the functions that default, save and load
 * them. The in-memory and file layouts differ: a system takes 60 bytes in memory and 36 in the
 * file, where flags share bytes and digits replace text. The Save functions take the parent node
 * to write under, whereas the Load functions find their own node from the file.
 */
#pragma once

// DTMF signalling: 8 systems, 512 calls, 16 decode entries (under /17), and the call index /18 of the MDC
// calls, two-tone contacts and DTMF calls.

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

#pragma pack(push, 1)
struct DTMF_SYSTEM_INFO {
    uint16_t digitDuration;
    uint16_t digitInterval;
    uint16_t firstDigitDelay;
    uint8_t firstDigitAddedTime;
    uint8_t starHashAddedTime;
    uint8_t holdTime;
    uint8_t pauseTime;
    uint8_t sidetone;
    uint8_t shortBeep;
    uint8_t pttId;
    uint8_t dialId;
    // Written to the file as it stands, so it must be kept equal to the number of keys in
    // onlineCode.
    uint8_t onlineCodeLength;
    uint8_t offlineCodeLength;
    uint8_t groupCode;
    uint8_t calledIdSeparator;
    uint8_t callingIdSeparator;
    uint8_t messageSeparator;
    uint8_t endCode;
    uint8_t autoResetTime;
    uint8_t autoResetType;
    uint8_t nextSequenceDecodeTime;
    char onlineCode[17];
    char offlineCode[17];
    uint8_t systemNumber;
    // 0 means occupied. An erased record reads 0xFF and is free, the reverse of what the name
    // suggests.
    uint8_t inUse;
};
struct DTMF_CALL_INFO {
    uint8_t dtmfSystem;
    uint8_t toneStrip;
    uint16_t transmitChannel;
    char dtmfNumber[17];
    uint8_t digitCount;
    // 17 UTF-16 units including the terminator.
    uint8_t alias[34];
    // One-based: slot 0 holds call 1.
    uint16_t number;
    uint8_t inUse;
    uint8_t pad;
};
struct DTMF_DECODE_INFO {
    uint8_t digitCount;
    char dtmfNumber[17];
    uint8_t responseMode;
    uint8_t alertTone;
    uint16_t autoAnswer;
    uint8_t autoAnswerDelay;
    uint8_t decodeIndicator;
    uint8_t alertToneAutoReset;
    uint8_t idleAutoAnswer;
    uint8_t inUse;
    uint8_t pad;
};
#pragma pack(pop)
// The structs are laid directly over the table bytes, so a changed size would shift the records
// that follow.
static_assert(sizeof(DTMF_SYSTEM_INFO) == 60);
static_assert(sizeof(DTMF_CALL_INFO) == 60);
static_assert(sizeof(DTMF_DECODE_INFO) == 28);

inline constexpr size_t kDtmfSystemRecordSize = 36;
inline constexpr size_t kDtmfCallRecordSize = 56;
// In the file an entry is larger than the 28 bytes it has in memory, so the two sizes must not be
// interchanged.
inline constexpr size_t kDtmfDecodeEntrySize = 32;
inline constexpr size_t kCallIndexEntries = 1536;

void SetDtmfSystemDefaults(CMachineData& data);
bool SaveDtmfSystems(CMachineData& data, RECFILE file, int32_t node17);
LoadResult LoadDtmfSystems(CMachineData& data, RECFILE file);
void SetDtmfCallDefaults(CMachineData& data);
bool SaveDtmfCalls(CMachineData& data, RECFILE file, int32_t node17);
LoadResult LoadDtmfCalls(CMachineData& data, RECFILE file);
void SetDtmfDecodeDefaults(CMachineData& data);
bool SaveDtmfDecodes(CMachineData& data, RECFILE file, int32_t node17);
LoadResult LoadDtmfDecodes(CMachineData& data, RECFILE file);
// /18 under the root.
bool SaveCallIndex(CMachineData& data, RECFILE file, int32_t root);
