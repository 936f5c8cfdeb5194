#pragma once

#include "codeplug/RecordArea.h"

#include <cstdint>

// The records of the PDT channel plans: the fixed channels (a header of two base frequencies and 200 records)
// and the home base stations, both of one record type whose frequencies are base + channel x 12.5 kHz; the
// flexible control channels and the quick-switch control channels, which live in memory only.

#pragma pack(push, 1)
struct PDT_FIXED_CHANNEL_HEADER {
    uint32_t receiveBase;  // hertz
    uint32_t transmitBase; // hertz
    uint8_t channelOffset; // 0..1
    uint8_t reserved[7];
};

struct PDT_FIXED_CHANNEL_INFO {
    uint16_t slot;     // the record's own position, 1-based, while in use
    uint16_t channel;  // 1..3360
    uint32_t receive;  // hertz
    uint32_t transmit; // hertz
    uint16_t numberB;  // 1..999
    uint8_t reserved1[2];
    uint16_t name[16]; // UTF-16, ended by 0x0000 (a 16-character name's terminator covers flags)
    uint8_t flags;
    uint8_t reserved2[3];
    uint16_t numberA; // 0..4095
    uint8_t reserved3[2];
};

struct PDT_FLEX_CHANNEL_INFO {
    uint16_t slot;     // the record's own position, 1-based, while in use
    uint16_t channel;  // listed when not 0
    uint32_t receive;  // hertz
    uint32_t transmit; // hertz; 0 when none
    uint8_t flags;     // bit 0 the channel's state, bit 1 the plan switch, bits 2..7 set
    uint8_t reserved[3];
};

struct PDT_QUICK_SWITCH_INFO {
    uint16_t number;  // three-digit number 1..999; 0xFFFF when empty
    uint16_t channel; // 1..3200; 0xFFFF: the entry is empty
    uint16_t code;    // 1..4095; 0xFFFF when empty
    uint16_t name[5]; // UTF-16; a 5-character name's terminator lies in reserved
    uint8_t reserved[32];
};
#pragma pack(pop)

// The 200 fixed channel records after the header.
inline constexpr ImageArea PDT_FIXED_CHANNEL_RECORDS = areamap::Table(
    "PDT_FIXED_CHANNEL_RECORDS", PDT_FIXED_CHANNEL_TABLE.offset + sizeof(PDT_FIXED_CHANNEL_HEADER), 200,
    sizeof(PDT_FIXED_CHANNEL_INFO));
static_assert(PDT_FIXED_CHANNEL_RECORDS.End() == PDT_FIXED_CHANNEL_TABLE.End());
static_assert(sizeof(PDT_FIXED_CHANNEL_HEADER) == 16);
static_assert(offsetof(PDT_FIXED_CHANNEL_INFO, flags) == 48 &&
              offsetof(PDT_FIXED_CHANNEL_INFO, numberA) == 52);
static_assert(offsetof(PDT_QUICK_SWITCH_INFO, reserved) == 16);

VORL_RECORD_AREA(PDT_FIXED_CHANNEL_INFO, PDT_FIXED_CHANNEL_RECORDS);
VORL_RECORD_AREA(PDT_FLEX_CHANNEL_INFO, PDT_FLEX_CHANNEL_TABLE);
VORL_RECORD_AREA(PDT_QUICK_SWITCH_INFO, PDT_QUICK_SWITCH_TABLE);
