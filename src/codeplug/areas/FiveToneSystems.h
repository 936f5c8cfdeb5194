/*
 * Declares the in-memory records for five-tone signalling and the functions that give them
 * defaults and move them to and from a codeplug file. Each of the four parts has a defaults, a
 * save and a load function; a save receives the node to write under, a load only the file.
 */
#pragma once

// Five-tone systems, the two user-defined tone tables, 512 contacts with their display order, 64 status
// messages, and the fixed nodes of /6.

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

#pragma pack(push, 1)
struct FIVE_TONE_SYSTEM_INFO {
    uint8_t toneStandard;
    uint8_t repeatTone;
    uint8_t groupCallTone;
    uint8_t tone1DecodeEnable;
    uint8_t tone2DecodeEnable;
    // Keeps the 16-bit times that follow at an even offset, 6.
    uint8_t pad;
    uint16_t tone1DecodeMinTime;
    uint16_t tone1DecodeMaxTime;
    uint16_t tone1EncodeFrequency;
    uint16_t tone1EncodeTime;
    uint16_t tone2DecodeMinTime;
    uint16_t tone2DecodeMaxTime;
    uint16_t tone2EncodeFrequency;
    uint16_t tone2EncodeTime;
    uint8_t systemNumber;
    uint8_t inUse;
};
// Three times and sixteen frequencies of two bytes each make the 38 bytes asserted below.
struct FIVE_TONE_OPTIONS_INFO {
    uint16_t encodeToneDuration;
    uint16_t minDecodeTime;
    uint16_t maxDecodeTime;
    uint16_t toneFrequency[16]; // Hz of the digits 0 to F
};
struct FIVE_TONE_CONTACT_INFO {
    uint8_t name[34];
    char codeSequence[9]; // five-tone tokens, at most 8 codes stored
    uint8_t telegram;
    uint16_t number; // 1..512, 0xFFFF free
};
struct FIVE_TONE_STATUS_INFO {
    uint8_t inUse;
    uint8_t pad;
    uint8_t name[34];
    char statusCode[4]; // five-tone tokens, at most 3 codes stored
    uint8_t statusNumber;
    uint8_t pad2;
};
#pragma pack(pop)
// The sizes fix the image layout, so a changed or added member stops the build here.
static_assert(sizeof(FIVE_TONE_SYSTEM_INFO) == 24);
static_assert(sizeof(FIVE_TONE_OPTIONS_INFO) == 38);
static_assert(sizeof(FIVE_TONE_CONTACT_INFO) == 46);
static_assert(sizeof(FIVE_TONE_STATUS_INFO) == 42);

// Record sizes in the file, not the struct sizes: a contact takes 44 bytes there but 46 in memory,
// a status 40 against 42.
inline constexpr size_t kFiveToneSystemRecordSize = 24;
inline constexpr size_t kFiveToneUserSystemRecordSize = 40;
inline constexpr size_t kFiveToneContactRecordSize = 44;
inline constexpr size_t kFiveToneStatusRecordSize = 40;

void SetFiveToneSystemDefaults(CMachineData& data);
bool SaveFiveToneSystems(CMachineData& data, RECFILE file, int32_t node6);
LoadResult LoadFiveToneSystems(CMachineData& data, RECFILE file);
void SetFiveToneOptionDefaults(CMachineData& data);
bool SaveFiveToneOptions(CMachineData& data, RECFILE file, int32_t node6);
LoadResult LoadFiveToneOptions(CMachineData& data, RECFILE file);
void SetFiveToneContactDefaults(CMachineData& data);
bool SaveFiveToneContacts(CMachineData& data, RECFILE file, int32_t node6);
LoadResult LoadFiveToneContacts(CMachineData& data, RECFILE file);
void SetFiveToneStatusDefaults(CMachineData& data);
bool SaveFiveToneStatus(CMachineData& data, RECFILE file, int32_t node6);
LoadResult LoadFiveToneStatus(CMachineData& data, RECFILE file);
// Has no load or defaults counterpart in this header.
bool SaveFiveToneFixedNodes(CMachineData& data, RECFILE file, int32_t node6);
