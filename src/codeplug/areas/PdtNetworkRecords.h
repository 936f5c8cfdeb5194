#pragma once

#include "codeplug/RecordArea.h"

#include <cstdint>

// The records of the PDT home network: the standard layout and the regional one (chosen by the program
// folder's marker). The system code is 14 binary digits, two per byte as the byte's hexadecimal digits;
// bytes without digits stay 0xFF.

#pragma pack(push, 1)
struct PDT_NETWORK_INFO {
    uint16_t networkId;   // 1..2^w, w by network type
    uint8_t networkType;  // list index 0..3
    uint8_t provincialId; // 1..34
    uint16_t regionalId;  // 1..2^LA
    uint16_t localId;     // 1..2^(d-LA)
    uint8_t systemCode[7];
    uint8_t areaBits;    // LA 0..d
    uint8_t controlType; // 1 = A, 2 = B
    uint8_t roamingType; // list index 0..2
    uint8_t reserved1[2];
    uint16_t authorisation[10];
    uint8_t reserved2[24];
};

struct PDT_NETWORK_REGIONAL_INFO {
    uint8_t networkType; // list index 0..3
    uint8_t province;    // 0..3
    uint8_t city;        // 0..3
    uint8_t county;      // 0..15
    uint8_t systemCode[7];
    uint8_t baseStation;  // 0..15
    uint8_t controlType;  // 1 = A, 2 = B
    uint8_t provincialId; // 1..34
    uint8_t roamingType;  // list index 0..3
    uint8_t reserved[49];
};
#pragma pack(pop)

VORL_RECORD_AREA(PDT_NETWORK_INFO, PDT_NETWORK_SETTINGS);
VORL_RECORD_AREA(PDT_NETWORK_REGIONAL_INFO, PDT_NETWORK_REGIONAL_SETTINGS);
