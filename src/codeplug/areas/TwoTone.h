#pragma once

// Two-tone signalling: 8 systems, 512 contacts with their display order, 16 decode entries; stored under /5.

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

#pragma pack(push, 1)
struct TWO_TONE_SYSTEM_INFO {
    uint8_t name[34]; // UTF-16, 16 characters and a terminator
    uint8_t preCarrierTime;
    uint8_t firstToneDuration;
    uint8_t secondToneDuration;
    uint8_t longToneDuration;
    uint8_t intervalTime;
    uint8_t resetTime;
    uint8_t autoResetType;
    uint8_t sidetone;
    uint8_t shortBeep;
    uint8_t maxDecodeTime;
    uint8_t systemNumber;
    uint8_t inUse; // 0 = in use
};
struct TWO_TONE_CONTACT_INFO {
    uint8_t name[34];
    uint16_t firstTone; // 0.1 Hz
    uint16_t secondTone;
    uint8_t callFormat;
    uint8_t callOption;
    uint8_t system;
    uint8_t pad;
    uint16_t number; // 1..512, 0xFFFF free
};
struct TWO_TONE_DECODE_INFO {
    uint16_t firstTone;
    uint16_t secondTone;
    uint8_t decodeType;
    uint8_t decodeFormat;
    uint8_t idleReply;
    uint8_t autoAnswerSidetone;
    uint8_t decodeIndicator;
    uint8_t alertToneAutoReset;
    uint8_t autoAnswer;
    uint8_t alertTone;
    uint8_t idleAutoAnswerTime;
    uint8_t entryNumber;
    uint8_t inUse;
    uint8_t pad;
};
#pragma pack(pop)
static_assert(sizeof(TWO_TONE_SYSTEM_INFO) == 46);
static_assert(sizeof(TWO_TONE_CONTACT_INFO) == 44);
static_assert(sizeof(TWO_TONE_DECODE_INFO) == 16);

inline constexpr size_t kTwoToneSystemRecordSize = 44;
inline constexpr size_t kTwoToneContactRecordSize = 40;
inline constexpr size_t kTwoToneDecodeRecordSize = 8;

void SetTwoToneSystemDefaults(CMachineData& data);
// The values a system takes when it is switched on: the name "System <number>" and the default times and
// options (record number and in-use byte are the caller's).
void SetTwoToneSystemRecordDefaults(TWO_TONE_SYSTEM_INFO& system, int number);
bool SaveTwoToneSystems(CMachineData& data, RECFILE file, int32_t node5);
LoadResult LoadTwoToneSystems(CMachineData& data, RECFILE file);
void SetTwoToneContactDefaults(CMachineData& data);
bool SaveTwoToneContacts(CMachineData& data, RECFILE file, int32_t node5);
LoadResult LoadTwoToneContacts(CMachineData& data, RECFILE file);
void SetTwoToneDecodeDefaults(CMachineData& data);
bool SaveTwoToneDecodes(CMachineData& data, RECFILE file, int32_t node5);
LoadResult LoadTwoToneDecodes(CMachineData& data, RECFILE file);
