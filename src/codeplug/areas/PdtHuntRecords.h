#pragma once

#include "codeplug/RecordArea.h"

#include <cstdint>

// The record of the PDT hunt block: hunt mode and full-scan span, background scanning, look-back scanning and
// handover. A signal threshold is one byte holding the level in dBm plus 150.

#pragma pack(push, 1)
struct PDT_HUNT_INFO {
    uint8_t huntMode; // list index 0..1
    uint8_t reserved1;
    uint16_t firstChannel;       // full scan 1..3199
    uint16_t lastChannel;        // full scan 2..3200
    uint8_t backgroundThreshold; // dBm + 150
    uint8_t backgroundInterval;  // seconds
    uint8_t lookBackThreshold;   // dBm + 150
    uint8_t reserved2;
    uint16_t lookBackInterval; // seconds
    uint8_t handoverThreshold; // dBm + 150
    uint8_t handoverInterval;  // seconds
    uint8_t reserved3[2];
    uint8_t switches; // bit 0 background, 1 look-back, 2 handover, 3 handover during receive
    uint8_t reserved4[3];
    uint8_t backgroundOffset;         // dB
    uint8_t lookBackOffset;           // dB
    uint8_t handoverOffset;           // dB
    uint8_t priorityThreshold;        // dBm + 150
    uint8_t lookBackPriority;         // 2..7
    uint8_t receiveHandoverThreshold; // dBm + 150
    uint8_t reserved5[22];
};
#pragma pack(pop)

VORL_RECORD_AREA(PDT_HUNT_INFO, PDT_HUNT_SETTINGS);
