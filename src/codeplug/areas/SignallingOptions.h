#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordArea.h"
#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

// The radio-wide signalling options: the digital (DMR) block, the block of the MDC and two-tone set and the
// block of the five-tone set, stored under /3.

#pragma pack(push, 1)
struct SIGNALLING_DIGITAL_INFO {
    uint32_t ownId;       // the radio's own digital ID
    char addressText[16]; // narrow text, carried unchanged
    uint8_t reserved14;
    uint8_t preCarrierTime;     // transmit pre-carrier time, steps of 60 ms
    uint8_t groupHoldTime;      // steps of 500 ms
    uint8_t individualHoldTime; // steps of 500 ms
    uint8_t callAlertDecode;
    uint8_t radioCheckDecode;
    uint8_t stunReviveDecode;
    uint8_t remoteMonitorDecode;
    uint8_t remoteMonitorEmergencyDecode;
    uint8_t ipVersion;
    uint8_t smsType;               // 0..3
    uint8_t iopSmsCompression;     // not stored
    uint8_t remoteMonitorDuration; // steps of 10 s
    uint8_t emergencyHoldTime;     // steps of 500 ms
    uint8_t reserved22[2];
    uint32_t remoteKillSourceId; // the digital ID whose remote kill the radio obeys
    uint8_t remoteKillDecode;
    uint8_t gpsMode; // 0..3
};

struct SIGNALLING_ANALOG_INFO {
    uint8_t callAlertEncode;
    uint8_t selectiveCallEncode;
    uint8_t radioCheckEncode;
    uint8_t remoteMonitorEncode;
    uint8_t emergencyRemoteMonitorEncode;
    uint8_t basicSelectiveCall;
    uint8_t messageEncode;
    uint8_t statusEncode;
    uint8_t powerOnStatus;
    uint8_t politeWaitTime;
    uint8_t autoResetTime; // seconds
    uint8_t callAlertTone;
    uint8_t selectiveCallAlertTone;
    uint8_t messageAlertTone;
};

struct SIGNALLING_FIVE_TONE_INFO {
    uint8_t userMode;
    uint8_t authRequestKeyFunction;
    uint8_t authRequestMonitorTime; // seconds
    uint8_t sequenceTimeout;        // steps of 20 ms
    uint8_t waitAnswerTime;         // seconds
    uint8_t carrierLossTime;        // seconds
    uint8_t telegramResendCount;
    uint8_t periodicTelegramRepeatTime; // seconds
    uint8_t minimumKeyTime;             // minimum key time for telegram repeat, seconds
    uint8_t carrierDetectWaitTime;      // steps of 20 ms
    uint8_t missedCallList;
    uint8_t missedCallListMode;
};
#pragma pack(pop)

static_assert(sizeof(SIGNALLING_DIGITAL_INFO) == 42);
static_assert(offsetof(SIGNALLING_DIGITAL_INFO, preCarrierTime) == 0x15);
static_assert(offsetof(SIGNALLING_DIGITAL_INFO, remoteMonitorDuration) == 0x20);
static_assert(offsetof(SIGNALLING_DIGITAL_INFO, remoteKillSourceId) == 0x24);
static_assert(sizeof(SIGNALLING_ANALOG_INFO) == 14);
static_assert(sizeof(SIGNALLING_FIVE_TONE_INFO) == 12);
VORL_RECORD_AREA(SIGNALLING_DIGITAL_INFO, SIGNALLING_DIGITAL_SETTINGS);
VORL_RECORD_AREA(SIGNALLING_ANALOG_INFO, SIGNALLING_ANALOG_SETTINGS);
VORL_RECORD_AREA(SIGNALLING_FIVE_TONE_INFO, SIGNALLING_FIVE_TONE_SETTINGS);

inline constexpr uint32_t kMaxDigitalId = 16776415;

SIGNALLING_DIGITAL_INFO& DigitalSignalling(CMachineData& data);
const SIGNALLING_DIGITAL_INFO& DigitalSignalling(const CMachineData& data);
SIGNALLING_ANALOG_INFO& AnalogSignalling(CMachineData& data);
SIGNALLING_FIVE_TONE_INFO& FiveToneSignalling(CMachineData& data);

void SetDigitalSignallingDefaults(CMachineData& data);
bool SaveDigitalSignalling(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadDigitalSignalling(CMachineData& data, RECFILE file);
void SetAnalogSignallingDefaults(CMachineData& data);
bool SaveAnalogSignalling(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadAnalogSignalling(CMachineData& data, RECFILE file);
void SetFiveToneSignallingDefaults(CMachineData& data);
bool SaveFiveToneSignalling(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadFiveToneSignalling(CMachineData& data, RECFILE file);
