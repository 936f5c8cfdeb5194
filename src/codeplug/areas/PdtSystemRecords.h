#pragma once

#include "codeplug/RecordArea.h"

#include <cstdint>

// The record of the PDT system block: power and priority, call timers, call permissions, working mode and
// function switches.

#pragma pack(push, 1)
struct PDT_SYSTEM_INFO {
    uint8_t powerLevel;       // list index 0..1
    uint8_t priority;         // list index 0..2
    uint16_t normalCallTime;  // tens of seconds, 0 = no limit
    uint16_t wiredCallTime;   // tens of seconds, 0 = no limit
    uint8_t singleTxTime;     // seconds 10..60
    uint8_t rekeyTime;        // seconds 0..10
    uint8_t modeSwitches;     // bit 0 VOX .. bit 7 group attachment registration (bits 6 and 7 never both)
    uint8_t functionSwitches; // bit 0 knob clear-down .. bit 7 message store-and-forward
    uint8_t timerDisplay;     // list index 0..1
    uint8_t delayTime;        // seconds 0..60
    uint8_t codingFormat;     // list index 0..2
    uint8_t upDownKeys;       // 'V' on, 'e' off
    uint16_t releaseTime;     // seconds 1..300
    uint8_t reserved[32];
};
#pragma pack(pop)

VORL_RECORD_AREA(PDT_SYSTEM_INFO, PDT_SYSTEM_SETTINGS);
