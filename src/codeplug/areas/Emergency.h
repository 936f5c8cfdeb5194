/*
 * Declares the packed records for the emergency settings and the functions that default, save and
 * load them. One struct serves the three system tables, and the lone-worker and man-down settings
 * have a single record of their own. In memory each flag has a whole byte; in the file flags are
 * packed into bits, so a system shrinks from 62 bytes to 48.
 */
#pragma once

// Emergency systems (digital, MDC and five-tone tables of 32) and the lone-worker and man-down settings,
// stored under /9.

#include "codeplug/AreaMap.h"
#include "codeplug/LoadResult.h"
#include "codeplug/RecordArea.h"
#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

#pragma pack(push, 1)
struct EMERGENCY_SYSTEM_INFO {
    // 17 UTF-16 units, of which the file keeps the first 16.
    uint8_t alias[34];
    uint16_t revertChannel;
    uint8_t alarmType;
    uint8_t powerOffAllowed;
    uint8_t alarmMode;
    uint8_t alarmMicrophone;
    uint8_t privateAlarm;
    uint8_t impoliteTransmissions;
    uint8_t politeTransmissions; // 0xFF no limit
    uint8_t emergencyCallCount;
    uint8_t hotMicDuration;
    uint8_t receiveDuration;
    uint16_t alarmPttId;
    uint8_t autoEmergencyCall;
    uint8_t alarmSideTone;
    uint8_t alarmLed;
    uint8_t alarmPromptTone;
    uint8_t autoAnswerPromptTone;
    uint8_t pttIdEnable;
    uint8_t emergencyTelegramEnable;
    uint8_t emergencyTelegram;
    uint8_t alarmSquelchMode;
    uint8_t alarmToneWhileTransmitting;
    uint8_t sendInterrupt; // digital systems only
    // One-based slot number, set on load from the number in the file record.
    uint8_t number;
    // 0 means occupied; the 0xFF of an erased record means free.
    uint8_t inUse;
    uint8_t pad;
};
struct EMERGENCY_OTHER_INFO {
    uint8_t loneWorker;
    uint8_t loneWorkerBackup;
    uint8_t loneWorkerPreAlertTone;
    uint8_t loneWorkerResponseTime;
    uint8_t loneWorkerPreAlertTime;
    uint8_t safetyQueryPreAlertTime;
    // A load raises this and manDownPreAlertTime to at least 10.
    uint8_t manDownDelay;
    uint8_t manDownPreAlertTime;
    // A load brings this to a multiple of 5 from 10 to 60.
    uint8_t manDownTiltAngle;
    uint8_t manDown;
    // This field and the two after it are saved and loaded for one radio model only.
    uint8_t motionlessAlarmDelay;
    uint8_t motionlessAlarmPreAlertTime;
    uint8_t motionlessAlarm;
};
#pragma pack(pop)
static_assert(sizeof(EMERGENCY_SYSTEM_INFO) == 62);
static_assert(sizeof(EMERGENCY_OTHER_INFO) <= 14);
// The struct has 13 one-byte fields, and the padding of 1 accounts for the fourteenth byte allowed
// above. A new field would use up that spare byte.
VORL_RECORD_AREA_PADDED(EMERGENCY_OTHER_INFO, EMERGENCY_OTHER_SETTINGS, 1);

// These are file sizes, not the sizes of the structs above. A field added to a struct is not
// stored until the save and load code gives it a place in the record.
inline constexpr size_t kEmergencyRecordSize = 48;
inline constexpr size_t kEmergencyOtherRecordSize = 12;

void SetDigitalEmergencyDefaults(CMachineData& data);
void SetFiveToneEmergencyDefaults(CMachineData& data);
void SetMdcEmergencyDefaults(CMachineData& data);
void SetEmergencyOtherDefaults(CMachineData& data);
bool SaveDigitalEmergency(CMachineData& data, RECFILE file, int32_t node9);
bool SaveFiveToneEmergency(CMachineData& data, RECFILE file, int32_t node9);
bool SaveMdcEmergency(CMachineData& data, RECFILE file, int32_t node9);
bool SaveEmergencyOther(CMachineData& data, RECFILE file, int32_t node9);
LoadResult LoadDigitalEmergency(CMachineData& data, RECFILE file);
LoadResult LoadFiveToneEmergency(CMachineData& data, RECFILE file);
LoadResult LoadMdcEmergency(CMachineData& data, RECFILE file);
LoadResult LoadEmergencyOther(CMachineData& data, RECFILE file);
