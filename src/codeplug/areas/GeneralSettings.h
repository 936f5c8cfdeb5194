#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/LoadResult.h"
#include "codeplug/RecordArea.h"
#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

// The radio-wide general settings blocks, stored under /2/1: display, clock and alarms, microphone,
// passwords, watch and power-on channels, VOX, GPS, vibration, volumes, squelch and keypad lock, battery
// save, power levels and registration, the monitor channel and the IP configuration.

#pragma pack(push, 1)
struct GENERAL_BASIC_INFO {
    uint8_t zoneAliasLength; // index of the chosen length
    uint8_t subDisplayMode;  // 0..3
    uint8_t backlightType;   // 1-based choice
    uint8_t displayFormat;   // 0..15
    uint8_t brightness;      // 1..15
    uint8_t backlightTime;   // seconds
    uint8_t powerSaveTime;   // display power-save time, seconds (multiple of 5)
    uint8_t reserved7;
    uint16_t powerOnText[17]; // UTF-16, at most 16 characters, terminated
    uint8_t customPowerOnScreen;
    uint8_t bitmapFile;
    uint8_t allIndicatorsOff;
};

struct GENERAL_ALARM_FIELDS {
    uint8_t enable;
    uint8_t repeat;
    uint8_t vibrate;
    uint8_t hour;
    uint8_t minute;
    uint8_t ringTone;
};

// Alarm 1 has a spare byte between its fields and its prompt text; alarms 2 to 4 do not.
struct GENERAL_TIME_INFO {
    uint8_t clockDisplay;
    uint8_t timeFormat;
    uint8_t dateDisplay;
    uint8_t dateFormat; // 0..3
    GENERAL_ALARM_FIELDS alarm1;
    uint8_t spare0A;
    uint16_t prompt1[17];
    GENERAL_ALARM_FIELDS alarm2;
    uint16_t prompt2[17];
    GENERAL_ALARM_FIELDS alarm3;
    uint16_t prompt3[17];
    GENERAL_ALARM_FIELDS alarm4;
    uint16_t prompt4[17];
};

struct GENERAL_MIC_INFO {
    uint8_t internalSource; // internal PTT microphone source 0/1
    uint8_t externalSource; // external PTT microphone source 0/1
    uint8_t internalGain;   // shown minus 42
    uint8_t externalGain;
    uint8_t analogAgc;
    uint8_t digitalAgc;
};

// Passwords in the order power-on, read/write data, revive.
struct GENERAL_PASSWORD_INFO {
    uint8_t enable[3];
    uint8_t reserved3;
    uint16_t password[3][9]; // UTF-16, at most 8 characters, terminated
};

struct GENERAL_CHANNEL_INFO {
    uint8_t autoWatch;
    uint8_t watchType;  // 0..3
    uint8_t switchTime; // automatic switch time
    uint8_t zone1;      // zone number, 0xFF none
    uint16_t channel1;  // channel number, 0xFFFF none
    uint8_t zone2;
    uint8_t reserved7;
    uint16_t channel2;
};

struct GENERAL_CURRENT_CHANNEL_INFO {
    uint8_t zone; // power-on zone, 0xFF none
    uint8_t reserved1;
    uint16_t channel; // power-on channel, 0xFFFF none
};

struct GENERAL_DATE_TIME {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
};

struct GENERAL_BLOCK7_INFO {
    uint8_t flag1;
    uint8_t flag2;
    GENERAL_DATE_TIME first;
    GENERAL_DATE_TIME second;
};

struct GENERAL_BLOCK8_INFO {
    uint8_t value1; // 0..3
    uint8_t value2;
    uint8_t value3;
    uint8_t flag;
};

struct GENERAL_VOX_INFO {
    uint8_t vox;
    uint8_t pttCancelsVox;
    uint8_t entryTone;
    uint8_t offWhileReceiving;
    uint8_t sensitivity; // 1-based level
    uint8_t holdTime;    // tenths of a second
};

struct GPS_INFO {
    uint8_t gps; // kept equal to g_bGpsEnabled
    uint8_t powerSave;
    uint8_t defaultReportStatus;
    uint8_t errorReport;
    uint8_t leaveInhibitReport;
    uint8_t enterInhibitReport;
    uint8_t lowBatteryReport;
    uint8_t fixLostReport;
    uint8_t refixReport;
    uint8_t timeZone; // code of the page's time-zone list
    uint8_t powerSaveInterval;
    uint8_t reserved0B[3];
    uint32_t targetId;
    uint32_t commandId;
    uint8_t defaultReportType; // always 0 after a save or a load
    uint8_t timedReportInterval;
    uint8_t reportDistance; // the page's distance / 100
    uint8_t alarmRateFactor;
    uint16_t minimumReportInterval;
    uint8_t lipReportType; // set to 0 by every save
    uint8_t dataMaxValidity;
    uint8_t checkInterval; // not stored
};

struct GENERAL_VIBRATE_INFO {
    uint8_t vibrate;
    uint8_t callAlert;
    uint8_t incomingCall;
    uint8_t message;
    uint8_t emergencyAlarm;
};

struct GENERAL_BLOCK9_INFO {
    uint8_t values[9];
    uint8_t spare;
    uint16_t value;
};

struct GENERAL_AUDIO_INFO {
    uint8_t analogMaxVolume; // shown minus 42
    uint8_t digitalMaxVolume;
    uint8_t minVolumeLevel;     // 0..9
    uint8_t promptToneLevel;    // 1-based
    uint8_t emergencyToneLevel; // 1-based
};

struct GENERAL_BLOCK11_INFO {
    uint8_t value;
    uint8_t flag;
};

struct GENERAL_MISC_INFO {
    uint8_t squelchLevel;
    uint8_t callAnswerTime;
    uint8_t autoResetTime;
    uint8_t autoKeypadLock;
    uint8_t keypadLockDelay;  // seconds 0..63
    uint8_t batterySaveMode;  // 0..14
    uint8_t batterySaveDelay; // 0..15
    uint8_t voiceAnnouncement;
    uint8_t reserved8;
    uint16_t voiceZone1; // zone number, 255 none
    uint16_t voiceZone2;
    uint8_t temperatureProtection;
};

struct GENERAL_EXTENDED_INFO {
    uint8_t highPower;
    uint8_t lowPower;
    uint8_t peiPort;
    uint8_t registration;
    uint8_t reserved4[3];
    uint32_t previousOwnId;
    uint32_t initialOwnId;
    char ipAddressText[17];  // not stored
    char subnetMaskText[17]; // not stored
    uint8_t networkId;       // not stored
    uint8_t reserved32;
    uint16_t udpPort;        // not stored
    uint8_t callRestriction; // 0..3, stored with the misc block
    uint8_t speaker;         // 0..3
    uint8_t microphone;      // 0..2
    uint8_t reserved38;
    uint16_t registrationPeriod; // 0..3600
    // Stored with the misc block while the marker file "qeldata.txt" is present.
    uint8_t markerFlag;
    uint8_t markerByte1;
    uint8_t markerByte2;
    uint16_t markerValue1;
    uint16_t markerValue2;
    uint8_t reserved42;
};

struct MONITOR_CHANNEL_INFO {
    uint8_t value;
    uint8_t speaker; // the monitor channel speaker
};

struct IP_CONFIG_INFO {
    uint8_t address[4]; // first octet first
    uint8_t mask[4];
    uint8_t gateway[4];
    uint8_t carried[64]; // kept as they are
};
#pragma pack(pop)

static_assert(sizeof(GENERAL_BASIC_INFO) == 45);
static_assert(offsetof(GENERAL_BASIC_INFO, powerOnText) == 8);
static_assert(offsetof(GENERAL_BASIC_INFO, allIndicatorsOff) == 0x2C);
static_assert(sizeof(GENERAL_TIME_INFO) == 165);
static_assert(offsetof(GENERAL_TIME_INFO, prompt1) == 0x0B);
static_assert(offsetof(GENERAL_TIME_INFO, alarm2) == 0x2D);
static_assert(offsetof(GENERAL_TIME_INFO, alarm3) == 0x55);
static_assert(offsetof(GENERAL_TIME_INFO, prompt4) == 0x83);
static_assert(sizeof(GENERAL_MIC_INFO) == 6);
static_assert(sizeof(GENERAL_PASSWORD_INFO) == 58);
static_assert(offsetof(GENERAL_PASSWORD_INFO, password) == 4);
static_assert(sizeof(GENERAL_CHANNEL_INFO) == 10);
static_assert(offsetof(GENERAL_CHANNEL_INFO, channel2) == 8);
static_assert(sizeof(GENERAL_CURRENT_CHANNEL_INFO) == 4);
static_assert(sizeof(GENERAL_BLOCK7_INFO) == 14);
static_assert(sizeof(GENERAL_BLOCK8_INFO) == 4);
static_assert(sizeof(GENERAL_VOX_INFO) == 6);
static_assert(sizeof(GPS_INFO) == 31);
static_assert(offsetof(GPS_INFO, targetId) == 0x0E);
static_assert(offsetof(GPS_INFO, minimumReportInterval) == 0x1A);
static_assert(sizeof(GENERAL_VIBRATE_INFO) == 5);
static_assert(sizeof(GENERAL_BLOCK9_INFO) == 12);
static_assert(sizeof(GENERAL_AUDIO_INFO) == 5);
static_assert(sizeof(GENERAL_BLOCK11_INFO) == 2);
static_assert(sizeof(GENERAL_MISC_INFO) == 14);
static_assert(offsetof(GENERAL_MISC_INFO, voiceZone1) == 9);
static_assert(offsetof(GENERAL_MISC_INFO, temperatureProtection) == 0x0D);
static_assert(sizeof(GENERAL_EXTENDED_INFO) == 67);
static_assert(offsetof(GENERAL_EXTENDED_INFO, previousOwnId) == 7);
static_assert(offsetof(GENERAL_EXTENDED_INFO, initialOwnId) == 11);
static_assert(offsetof(GENERAL_EXTENDED_INFO, ipAddressText) == 0x0F);
static_assert(offsetof(GENERAL_EXTENDED_INFO, subnetMaskText) == 0x20);
static_assert(offsetof(GENERAL_EXTENDED_INFO, networkId) == 0x31);
static_assert(offsetof(GENERAL_EXTENDED_INFO, udpPort) == 0x33);
static_assert(offsetof(GENERAL_EXTENDED_INFO, callRestriction) == 0x35);
static_assert(offsetof(GENERAL_EXTENDED_INFO, speaker) == 0x36);
static_assert(offsetof(GENERAL_EXTENDED_INFO, microphone) == 0x37);
static_assert(offsetof(GENERAL_EXTENDED_INFO, registrationPeriod) == 0x39);
static_assert(sizeof(MONITOR_CHANNEL_INFO) == 2);
static_assert(sizeof(IP_CONFIG_INFO) == 76);

// The areas of the blocks (pages name their fields by member through these).
VORL_RECORD_AREA(GENERAL_BASIC_INFO, GENERAL_BASIC_SETTINGS);
VORL_RECORD_AREA(GENERAL_TIME_INFO, GENERAL_TIME_SETTINGS);
VORL_RECORD_AREA(GENERAL_MIC_INFO, GENERAL_MIC_SETTINGS);
VORL_RECORD_AREA(GENERAL_PASSWORD_INFO, GENERAL_PASSWORD_SETTINGS);
VORL_RECORD_AREA(GENERAL_CHANNEL_INFO, GENERAL_CHANNEL_SETTINGS);
VORL_RECORD_AREA(GENERAL_CURRENT_CHANNEL_INFO, GENERAL_CURRENT_CHANNEL);
VORL_RECORD_AREA(GENERAL_BLOCK7_INFO, GENERAL_SETTINGS_7);
VORL_RECORD_AREA(GENERAL_BLOCK8_INFO, GENERAL_SETTINGS_8);
VORL_RECORD_AREA(GENERAL_VOX_INFO, GENERAL_VOX_SETTINGS);
VORL_RECORD_AREA(GPS_INFO, GPS_SETTINGS);
VORL_RECORD_AREA(GENERAL_VIBRATE_INFO, GENERAL_VIBRATE_SETTINGS);
VORL_RECORD_AREA(GENERAL_BLOCK9_INFO, GENERAL_SETTINGS_9);
VORL_RECORD_AREA(GENERAL_AUDIO_INFO, GENERAL_AUDIO_SETTINGS);
VORL_RECORD_AREA(GENERAL_BLOCK11_INFO, GENERAL_SETTINGS_11);
VORL_RECORD_AREA(GENERAL_MISC_INFO, GENERAL_MISC_SETTINGS);
VORL_RECORD_AREA(GENERAL_EXTENDED_INFO, GENERAL_EXTENDED_SETTINGS);
VORL_RECORD_AREA(MONITOR_CHANNEL_INFO, MONITOR_CHANNEL_SETTINGS);
VORL_RECORD_AREA(IP_CONFIG_INFO, IP_CONFIG_SETTINGS);

// The blocks of the image.
GENERAL_BASIC_INFO& GeneralBasic(CMachineData& data);
GENERAL_TIME_INFO& GeneralTime(CMachineData& data);
GENERAL_MIC_INFO& GeneralMic(CMachineData& data);
GENERAL_PASSWORD_INFO& GeneralPasswords(CMachineData& data);
GENERAL_CHANNEL_INFO& GeneralWatchChannels(CMachineData& data);
GENERAL_CURRENT_CHANNEL_INFO& GeneralPowerOnChannel(CMachineData& data);
GENERAL_BLOCK7_INFO& GeneralBlock7(CMachineData& data);
GENERAL_BLOCK8_INFO& GeneralBlock8(CMachineData& data);
GENERAL_VOX_INFO& GeneralVox(CMachineData& data);
GPS_INFO& GpsSettings(CMachineData& data);
GENERAL_VIBRATE_INFO& GeneralVibrate(CMachineData& data);
GENERAL_BLOCK9_INFO& GeneralBlock9(CMachineData& data);
GENERAL_AUDIO_INFO& GeneralAudio(CMachineData& data);
GENERAL_BLOCK11_INFO& GeneralBlock11(CMachineData& data);
GENERAL_MISC_INFO& GeneralMisc(CMachineData& data);
GENERAL_EXTENDED_INFO& GeneralExtended(CMachineData& data);
MONITOR_CHANNEL_INFO& MonitorChannel(CMachineData& data);
IP_CONFIG_INFO& IpConfig(CMachineData& data);
// Alarm k (0..3) of the time block and its prompt text field (17 code units).
GENERAL_ALARM_FIELDS& Alarm(GENERAL_TIME_INFO& time, int k);
uint8_t* AlarmPrompt(GENERAL_TIME_INFO& time, int k);

// The default fill of every block, in this order: basic, time, microphone, passwords, watch channels,
// power-on channel, block 7, block 8, audio, block 11, VOX, spare block, GPS, vibrate, block 9, misc and
// extended, IP configuration.
void SetGeneralDefaults(CMachineData& data);
void SetBasicSettingsDefaults(CMachineData& data);
void SetTimeSettingsDefaults(CMachineData& data);
void SetMicSettingsDefaults(CMachineData& data);
void SetPasswordDefaults(CMachineData& data);
void SetWatchChannelDefaults(CMachineData& data);
void SetPowerOnChannelDefaults(CMachineData& data);
void SetGeneralBlock7Defaults(CMachineData& data);
void SetGeneralBlock8Defaults(CMachineData& data);
void SetAudioSettingsDefaults(CMachineData& data);
void SetGeneralBlock11Defaults(CMachineData& data);
void SetVoxDefaults(CMachineData& data);
void SetGeneralSpareBlockDefaults(CMachineData& data);
void SetGpsDefaults(CMachineData& data);
void SetVibrateDefaults(CMachineData& data);
void SetGeneralBlock9Defaults(CMachineData& data);
// Both GENERAL_MISC_SETTINGS and GENERAL_EXTENDED_SETTINGS.
void SetMiscSettingsDefaults(CMachineData& data);
void SetMonitorChannelDefaults(CMachineData& data);
void SetIpConfigDefaults(CMachineData& data);

// /2/1 under /2 with all its children, the monitor channel and the IP configuration among them.
bool SaveGeneralSettings(CMachineData& data, RECFILE file, int32_t parent);
bool SaveMonitorChannel(CMachineData& data, RECFILE file, int32_t parent);
bool SaveIpConfig(CMachineData& data, RECFILE file, int32_t parent);
// Reads the children of /2/1 but the monitor channel and the IP configuration. A block whose node is missing
// (or, for GPS, a file older than data version 163) and every block after it get their defaults; a short
// node fails.
LoadResult LoadGeneralSettings(CMachineData& data, RECFILE file);
LoadResult LoadMonitorChannel(CMachineData& data, RECFILE file);
LoadResult LoadIpConfig(CMachineData& data, RECFILE file);
