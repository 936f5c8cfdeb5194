#pragma once

#include "codeplug/RecordArea.h"

#include <cstddef>
#include <cstdint>

// The record layouts of the MPT working areas (the blocks of the current MPT system) and of the multi-system
// block. The per-system stores hold the same records, six copies each.

#pragma pack(push, 1)
struct MPT_MULTI_SYSTEM_INFO {
    uint8_t alias[6][32]; // UTF-16, at most 16 characters, 0-terminated when shorter
    uint8_t enabled[6];   // 1 enabled
    uint8_t selected;     // the selected system 0..5
    uint8_t reserved[41];
};

struct MPT_CONTROL_CHANNEL_INFO {
    uint16_t channel; // shown below 1024
    uint8_t kind;     // 1 or 0
    uint8_t reserved;
};

struct MPT_TIMER_INFO {
    uint8_t tc, tj, tn, ts, tt, ta, tb, tp, tw, ti;
    uint8_t clim;  // item index of the CLIM list
    uint8_t clime; // item index of the CLIME list
    uint8_t reserved[4];
};

struct MPT_COUNTER_INFO {
    uint8_t nc1, nc2, nv, nx1, nx2, nz1, nz2, nt, nw, ni, ne, nr, nd1, nd2, npon, npoff;
};

struct MPT_HUNT_INFO {
    uint32_t txBase; // Hz
    uint32_t rxBase; // Hz
    uint8_t options; // bit 0 spacing, bits 1..2 power level, bit 3 background scan, bit 4 bandwidth,
                     // bit 5 companding off, bit 6 scrambling off, bit 7 emphasis on
    uint8_t reserved9[3];
    uint16_t firstChannel;
    uint16_t lastChannel;
    uint16_t ownPrefix;    // "CPS" dial rules
    uint8_t ownFleet;      // "CPS" dial rules, individual calls
    uint8_t groupFleet;    // every dial rule
    uint16_t ownNumber;    // "CPS" dial rules
    uint16_t standbyGroup; // contact number - 1
    uint16_t systemCode;   // 0..0x7FFF
    uint8_t reserved26;
    uint8_t powerThreshold; // dBm + 130
    uint32_t syncThreshold;
};

struct MPT_HUNT_EXTRA_INFO {
    uint8_t currentGroup;
    uint8_t systemVariant; // 0..5
    uint8_t reserved2[6];
    uint8_t switch1;
    uint8_t switch2;
    uint8_t manualSearch;
    uint8_t returnHome;
    uint8_t entryThreshold; // dBm + 120
    uint8_t priorityScan;
    uint8_t voting;
    uint8_t nVote;
    uint8_t lmVote; // dB
    uint8_t tVote;  // minutes
    uint8_t reserved18[66];
};

struct MPT_PERSONAL_INFO {
    uint32_t alarmAddress;
    uint8_t variant;  // 0 two-digit numbers in a fleet, 1 three-digit
    uint8_t dialRule; // 0 "CPS-10", 1 "1343", 2 "CPS4610"
    uint8_t reserved6[2];
    uint32_t identity1343; // prefix, fleet and own number written one after the other
    uint8_t reserved12[36];
};

struct MPT_KEY_INFO {
    uint8_t longPressTime; // units of 100 ms
    uint8_t talkKeyShort;
    uint8_t talkKeyLong;
    uint8_t sideKey[8]; // SK1 short, SK1 long, SK2 short, ... SK4 long
    uint8_t reserved[37];
};

// The address of a contact under the dial rule "1343".
struct MPT_CONTACT_ADDRESS_1343 {
    uint16_t prefix;
    uint16_t fleet;
    uint8_t attribute; // group calls: 0..2
    uint8_t pad;
    uint16_t number;
    uint8_t rest[24];
};
// The address of a contact under the dial rules "CPS-10" and "CPS4610".
struct MPT_CONTACT_ADDRESS_CPS {
    uint16_t prefix;
    uint8_t fleet;
    uint8_t attribute;
    uint16_t number;
    uint8_t rest[26];
};
struct MPT_CONTACT_INFO {
    uint8_t name[32];
    uint8_t callType; // 0..6, 0xFF free
    uint8_t reserved33;
    uint16_t number; // written by the saver
    union {
        MPT_CONTACT_ADDRESS_1343 r1343;
        MPT_CONTACT_ADDRESS_CPS cps;
        uint8_t raw[32]; // call types 3 and 4: narrow text; 5 and 6: a number
    } address;
};

struct MPT_STATUS_TABLE_INFO {
    uint8_t text[32][72];
    uint8_t code[32];   // 0..31, 0xFF free
    uint8_t number[32]; // record number, 0xFF free
};

struct MPT1343_DIAL_SCHEME_INFO {
    uint16_t firstFleet;
    uint16_t size; // numbers; the block covers size / 2 fleets
    uint8_t type;  // 0 individual, 1 group
    uint8_t mark;
    uint16_t firstNumber;
    uint16_t number; // record number 1..200
    uint8_t rest[14];
};

struct MPT_CPS_DIAL_SCHEME_INFO {
    uint8_t number; // scheme number 1..200
    uint8_t pad;
    uint16_t start1;
    uint16_t length1;
    uint16_t start2;
    uint16_t length2;
    uint8_t rest[14];
};
#pragma pack(pop)

VORL_RECORD_AREA(MPT_MULTI_SYSTEM_INFO, MPT_MULTI_SYSTEM_SETTINGS);
VORL_RECORD_AREA(MPT_CONTROL_CHANNEL_INFO, MPT_CONTROL_CHANNEL_TABLE);
VORL_RECORD_AREA(MPT_TIMER_INFO, MPT_TIMER_SETTINGS);
VORL_RECORD_AREA(MPT_COUNTER_INFO, MPT_COUNTER_SETTINGS);
VORL_RECORD_AREA(MPT_HUNT_INFO, MPT_HUNT_SETTINGS);
VORL_RECORD_AREA(MPT_HUNT_EXTRA_INFO, MPT_HUNT_EXTRA_SETTINGS);
VORL_RECORD_AREA(MPT_PERSONAL_INFO, MPT_PERSONAL_SETTINGS);
VORL_RECORD_AREA(MPT_KEY_INFO, MPT_KEY_SETTINGS);
VORL_RECORD_AREA(MPT_CONTACT_INFO, MPT_CONTACT_TABLE);
VORL_RECORD_AREA(MPT_STATUS_TABLE_INFO, MPT_STATUS_MESSAGE_TABLE);
VORL_RECORD_AREA(MPT1343_DIAL_SCHEME_INFO, MPT1343_DIAL_SCHEME_TABLE);
VORL_RECORD_AREA(MPT_CPS_DIAL_SCHEME_INFO, MPT_CPS_DIAL_SCHEME_TABLE);
