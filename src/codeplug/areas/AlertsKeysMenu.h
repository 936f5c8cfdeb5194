#pragma once

#include "codeplug/LoadResult.h"
#include "codeplug/RecordArea.h"
#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

// Four radio-wide blocks of the group /2: the alert tones with the eight user-defined alert tones (/2/2), the
// accessory connector of the mobile radios (/2/3), the programmable keys with their one-touch call and
// short-cut entries (/2/4) and the enables of the radio's menu items (/2/5).

#pragma pack(push, 1)
struct ALERT_TONE_INFO {
    uint8_t allTonesOff;
    uint8_t ascendingTone;
    uint8_t talkPermitTone; // index of the page's list, two bits in the file
    uint8_t channelFreeTone;
    uint8_t lowBatteryTone;
    uint8_t volumeOffset;       // signed
    uint8_t lowBatteryInterval; // units of 5 s
};

// One connector pin of the accessory settings.
struct ACCESSORY_PIN_INFO {
    uint8_t function;
    uint8_t activeLevel;
    uint8_t debounce;
};

// Pins 17, 19, 20, 21, 22, 24 and 26 in this order.
struct ACCESSORY_INFO {
    uint16_t debounceTime;
    uint8_t byte2; // carried in the file beside the debounce time
    ACCESSORY_PIN_INFO pins[7];
    uint8_t alarmType;
    uint8_t workDuration; // seconds
    uint8_t delayTime;    // seconds
    uint8_t ignitionType;
    uint8_t shutdownHours;
    uint8_t shutdownMinutes;
    uint8_t shutdownSeconds;
    uint8_t reserved1F;
};

struct KEY_SETTINGS_INFO {
    static constexpr int kKeyFunctions = 33;
    static constexpr int kOneTouch = 6;
    static constexpr int kShortCuts = 9;

    uint8_t keyFunctions[33]; // one function code per programmable key and press type
    uint8_t oneTouchMode[6];  // kind of target: 0 and 1 DMR, 2 five-tone, 3 MDC, 4 two-tone, 5 DTMF
    uint8_t oneTouchType[6];  // four bits in the file
    uint8_t reserved2D;
    uint16_t oneTouchMessage[6];
    uint16_t oneTouchTarget[6]; // number of the target in the list the mode names
    uint8_t shortCutMode[9];
    uint8_t shortCutType[9];
    uint16_t shortCutMessage[9];
    uint16_t shortCutTarget[9];
};

// Byte 0 is the menu time-out; items[n] (n = 1..53) is the enable of menu item n.
struct MENU_SETTINGS_INFO {
    static constexpr int kItems = 53;

    uint8_t items[54];

    uint8_t& TimeOut() { return items[0]; }
};
#pragma pack(pop)

static_assert(sizeof(ALERT_TONE_INFO) == 7);
static_assert(sizeof(ACCESSORY_INFO) == 32);
static_assert(offsetof(ACCESSORY_INFO, alarmType) == 0x18);
static_assert(offsetof(ACCESSORY_INFO, shutdownHours) == 0x1C);
static_assert(sizeof(KEY_SETTINGS_INFO) == 124);
static_assert(offsetof(KEY_SETTINGS_INFO, oneTouchMode) == 0x21);
static_assert(offsetof(KEY_SETTINGS_INFO, oneTouchMessage) == 0x2E);
static_assert(offsetof(KEY_SETTINGS_INFO, shortCutMode) == 0x46);
static_assert(offsetof(KEY_SETTINGS_INFO, shortCutTarget) == 0x6A);
static_assert(sizeof(MENU_SETTINGS_INFO) == 54);

// The areas of the blocks (pages name their fields by member through these).
VORL_RECORD_AREA(ALERT_TONE_INFO, ALERT_TONE_SETTINGS);
VORL_RECORD_AREA(ACCESSORY_INFO, ACCESSORY_SETTINGS);
VORL_RECORD_AREA(KEY_SETTINGS_INFO, KEY_SETTINGS);
VORL_RECORD_AREA(MENU_SETTINGS_INFO, MENU_SETTINGS);

inline constexpr int kUserAlertTones = 8;
inline constexpr int kUserAlertToneBytes = 30; // repeat, interval, 14 step tones, 14 step durations

ALERT_TONE_INFO& AlertTones(CMachineData& data);
ACCESSORY_INFO& AccessorySettings(CMachineData& data);
KEY_SETTINGS_INFO& KeySettings(CMachineData& data);
MENU_SETTINGS_INFO& MenuSettings(CMachineData& data);
// The user alert tones are stored by field: the in-use bytes of the eight tones (0 = defined), then byte k of
// tone i at 8 + 8k + i.
uint8_t& UserAlertToneInUse(CMachineData& data, int tone);
uint8_t& UserAlertToneByte(CMachineData& data, int tone, int k);

void SetAlertDefaults(CMachineData& data);
void SetUserAlertDefaults(CMachineData& data);
bool SaveAlertSettings(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadAlertSettings(CMachineData& data, RECFILE file);

void SetAccessoryDefaults(CMachineData& data);
bool SaveAccessorySettings(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadAccessorySettings(CMachineData& data, RECFILE file);

void SetKeyDefaults(CMachineData& data);
void SetOneTouchDefaults(CMachineData& data);
void SetShortCutDefaults(CMachineData& data);
bool SaveKeySettings(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadKeySettings(CMachineData& data, RECFILE file);

void SetMenuDefaults(CMachineData& data);
bool SaveMenuSettings(CMachineData& data, RECFILE file, int32_t parent);
LoadResult LoadMenuSettings(CMachineData& data, RECFILE file);
