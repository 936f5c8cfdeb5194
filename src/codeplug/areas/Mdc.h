/*
 * Declares the in-memory layout of four MDC lists, the sizes of their file records, and a
 * defaults, save and load function for each list. The structs are packed and their sizes asserted,
 * so a field's offset is simply the sum of the fields before it. Savers report through a bool and
 * loaders through a LoadResult. The fixed nodes have a saver alone, with no loader or defaults
 * function beside it.
 */
#pragma once

// MDC1200 signalling: 8 systems, 512 calls with their display order, 64 short messages, 64 status messages,
// and the fixed nodes of /4.

#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

#pragma pack(push, 1)
struct MDC_SYSTEM_INFO {
    uint16_t primaryId;
    uint16_t groupId;
    uint8_t pttIdType;
    uint8_t pttSidetone;
    uint8_t ctcssDcsTransmit;
    uint8_t displayDecodedId;
    uint8_t pttShortSidetone;
    uint8_t radioCheckDecode;
    uint8_t emergencyAlarmDecode;
    uint8_t callAlertTone;
    uint8_t autoResetType;
    uint8_t callAlertIndicator;
    uint8_t alertToneAutoReset;
    uint8_t selectiveCallDecode;
    uint8_t messageDecode;
    uint8_t messageAlertToneAutoReset;
    uint8_t messageIndicator;
    uint8_t statusNoAnswerAutoReset;
    uint8_t statusPolling;
    uint8_t repeaterAccessType;
    uint8_t carrierPresetTime;
    uint8_t preambleSyncLength;
    uint8_t repeaterAccessPreCarrierTime;
    uint8_t answerPreCarrierTime;
    uint8_t interSequenceDelay;
    uint8_t fixedRetryWaitTime;
    uint8_t remoteMonitorType;
    uint8_t emergencyAlarmRemoteMonitor;
    uint8_t digitalSquelchFrequencyType;
    uint8_t requestToTalk;
    uint8_t remoteMonitorTime;
    uint8_t emergencyAlarmRemoteMonitorTime;
    uint8_t dosAutoMuteTime;
    uint8_t dosCoastDuration;
    uint8_t accessRequestWaitTime;
    uint8_t autoResetTime;
    uint8_t systemNumber;
    uint8_t inUse;
};
// The 34-byte name and four single bytes put mdcId at offset 38, type3Id at 40 and number at 44,
// so a field inserted earlier moves all three.
struct MDC_CALL_INFO {
    uint8_t name[34];
    uint8_t mdcSystem;
    uint8_t firstCallFlag;
    uint8_t secondCallFlag;
    uint8_t callType; // 0..3
    uint16_t mdcId;
    uint16_t type3Id; // 0xFFFF for the types 0 to 2
    uint8_t codeByte;
    uint8_t codeDigit;
    uint16_t number; // 1..512, 0xFFFF free
};
struct MDC_SHORT_MESSAGE_INFO {
    uint8_t text[34];
    uint8_t mdcSystem;
    uint8_t alertToneLabel;
    uint8_t expectAnswer;
    uint8_t noSubAudibleTone;
    uint8_t messageNumber;
    uint8_t inUse;
};
struct MDC_STATUS_INFO {
    uint8_t text[34];
    uint8_t mdcSystem;
    uint8_t expectAnswer;
    uint8_t noSubAudibleTone;
    uint8_t statusNumber;
    uint8_t inUse;
    // The fields before this one end at 39 bytes; it brings the struct to the asserted 40.
    uint8_t pad;
};
#pragma pack(pop)
// These asserts stop a build in which a field was added, dropped or resized, but two swapped
// fields of equal size pass unnoticed.
static_assert(sizeof(MDC_SYSTEM_INFO) == 40);
static_assert(sizeof(MDC_CALL_INFO) == 46);
static_assert(sizeof(MDC_SHORT_MESSAGE_INFO) == 40);
static_assert(sizeof(MDC_STATUS_INFO) == 40);

// Three of the four file records are smaller than their structs (24 against 40 bytes, 40 against
// 46, 36 against 40), so those structs cannot be written whole as a record. For short messages
// both sizes are 40.
inline constexpr size_t kMdcSystemRecordSize = 24;
inline constexpr size_t kMdcCallRecordSize = 40;
inline constexpr size_t kMdcShortMessageRecordSize = 40;
inline constexpr size_t kMdcStatusRecordSize = 36;

void SetMdcSystemDefaults(CMachineData& data);
bool SaveMdcSystems(CMachineData& data, RECFILE file, int32_t node4);
LoadResult LoadMdcSystems(CMachineData& data, RECFILE file);
void SetMdcCallDefaults(CMachineData& data);
bool SaveMdcCalls(CMachineData& data, RECFILE file, int32_t node4);
LoadResult LoadMdcCalls(CMachineData& data, RECFILE file);
void SetMdcShortMessageDefaults(CMachineData& data);
bool SaveMdcShortMessages(CMachineData& data, RECFILE file, int32_t node4);
LoadResult LoadMdcShortMessages(CMachineData& data, RECFILE file);
void SetMdcStatusDefaults(CMachineData& data);
bool SaveMdcStatus(CMachineData& data, RECFILE file, int32_t node4);
LoadResult LoadMdcStatus(CMachineData& data, RECFILE file);
bool SaveMdcFixedNodes(CMachineData& data, RECFILE file, int32_t node4);
