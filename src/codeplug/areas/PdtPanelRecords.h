#pragma once

#include "codeplug/RecordArea.h"

#include <cstdint>

// The records of the PDT base settings that sit beside the radio's front panel: the one-touch operations,
// the programmable keys, GPS reporting, the accessory connector, the radio's own menu and its indications.
// The accessory, menu and indication blocks live only in the image: no codeplug file and no radio read
// carries them.

#pragma pack(push, 1)

// One one-touch operation: a typed number or a PDT contact, and what one touch does with it.
struct PDT_SHORTCUT_INFO {
    uint16_t contact; // PDT contact slot 1..1024, 0 = none
    uint16_t action; // 0 none, 1 call, 2 quick text, 3 status message, 4 group action (group lists' contacts)
    uint16_t message; // quick text 1..10 (action 2) or status message slot 1..95 (action 3), 0 = none
    uint8_t unused1[2];
    uint32_t number; // a typed target number of at most 8 digits, 0 = none
    uint8_t unused2[36];

    static constexpr int kShown = 10; // entries 1..10 are edited, 11..15 pass through
};

// The programmable keys: the long-press time and a function code per key and press.
struct PDT_KEY_INFO {
    uint8_t longPress; // units of 100 ms, 1..63
    uint8_t tkShort;
    uint8_t tkLong;
    uint8_t sk1Short;
    uint8_t sk1Long;
    uint8_t sk2Short;
    uint8_t sk2Long;
    uint8_t sk3Short; // the mobile radios only
    uint8_t sk3Long;
    uint8_t sk4Short;
    uint8_t sk4Long;
    uint8_t unused[37];
};

struct PDT_GPS_INFO {
    uint8_t gpsOn;         // a copy of the global GPS switch, written when the codeplug is saved
    uint8_t timeZone;      // list index 0..25: GMT-12 .. GMT+13
    uint8_t updateTime;    // seconds 0..250
    uint8_t reportState;   // default report state 0/1
    uint32_t reportNumber; // 32820200..80089999
    uint8_t unused[40];
};

struct PDT_ACCESSORY_INFO {
    uint8_t debounce;   // units of 50 ms, 0..15
    uint8_t function;   // pin function, list index 0..7
    uint8_t level;      // active level, list index 0..1
    uint8_t debounceOn; // 0/1
    uint8_t unused[36];
};

// One flag byte per menu item; byte 0 is the menu reset time in seconds.
struct PDT_MENU_INFO {
    uint8_t resetTime;
    uint8_t items[46];
    uint8_t unused[17];
};

// One flag byte per indication.
struct PDT_UI_INFO {
    uint8_t flags[20];
    uint8_t unused[20];
};

#pragma pack(pop)

VORL_RECORD_AREA(PDT_SHORTCUT_INFO, PDT_SHORTCUT_TABLE);
VORL_RECORD_AREA(PDT_KEY_INFO, PDT_KEY_SETTINGS);
VORL_RECORD_AREA(PDT_GPS_INFO, PDT_GPS_SETTINGS);
VORL_RECORD_AREA(PDT_ACCESSORY_INFO, PDT_ACCESSORY_SETTINGS);
VORL_RECORD_AREA(PDT_MENU_INFO, PDT_MENU_SETTINGS);
VORL_RECORD_AREA(PDT_UI_INFO, PDT_UI_SETTINGS);
