#pragma once

#include "codeplug/RecordArea.h"

#include <cstddef>
#include <cstdint>

// The records of the PDT contact, common contact and dial plan areas, named by member.

#pragma pack(push, 1)
struct PDT_CONTACT_INFO {
    static constexpr uint8_t kIndividual = 0;
    static constexpr uint8_t kGroup = 1;
    static constexpr uint8_t kPstn = 1; // sub-types of an individual call
    static constexpr uint8_t kPabx = 2;
    static constexpr uint32_t kNumberAsText = 0xFFFFFFFF;

    uint16_t name[18]; // UTF-16, at most 16 characters, terminated; unique among the contacts
    uint32_t number;   // the eight-digit dial number; kNumberAsText for PSTN and PABX contacts
    uint8_t callType;  // kIndividual or kGroup
    uint8_t subType;   // individual: ordinary, PSTN, PABX; group: 0..2
    uint16_t entry;    // slot + 1 while in use (1..1024)
    uint8_t option;    // 0..3, not shown
    uint8_t flags[3];  // 0/1, not shown
    char dialText[36]; // narrow text: the number of a PSTN or PABX contact, else empty

    bool InUse(size_t slot) const { return entry == slot + 1; }
    bool NumberIsText() const { return callType == kIndividual && (subType == kPstn || subType == kPabx); }
};

struct PDT_COMMON_CONTACT_INFO {
    uint16_t contact; // entry number of a PDT contact 1..1024; anything else: no reference
    uint8_t unused[6];
};

struct PDT_DIAL_MODE_INFO {
    uint32_t radioId;        // the radio's own PDT number
    uint16_t nationalCode;   // 328..806
    uint16_t provincialCode; // 328..806
    uint16_t unused8;
    uint8_t dialMode; // 0 CPS-P, 1 1343-E, 2 MPT 1343, 3 CPS-P3, 11 the regional mode
    uint8_t unused11[5];
};

struct PDT_1343E_RULE_INFO {
    // Level-1 fleet (digits, first fleet, individual fleets, group fleets, first inter-fleet number), level-2
    // fleet (the same five) and the numbers within the fleet (digits, first individual, individual count,
    // group count, first group).
    uint16_t values[15];
    uint16_t unused30;
};

struct PDT_1343E_STRING_MAP_INFO {
    uint16_t number;    // slot + 1 while in use (1..32)
    uint8_t checked;    // the table's check box, the same in every record in use
    uint8_t kind;       // 0..2
    uint16_t values[5]; // values[3] is made unique when an entry is added
    uint16_t unused14;
};

struct PDT_1343E_ADDRESS_MAP_INFO {
    uint16_t number;   // slot + 1 while in use (1..32)
    uint8_t checked;   // the table's check box, the same in every record in use
    uint8_t kind;      // 0/1
    uint8_t direction; // 0/1
    uint8_t unused5;
    uint16_t values[3]; // values[2] is made unique when an entry is added
    uint8_t unused12[4];
};

struct PDT_MPT1343_DIAL_INFO {
    uint16_t number;    // slot + 1 while in use (1..100)
    uint16_t values[4]; // 0..6666
    uint8_t choice;     // 0/1
    uint8_t unused11[5];
};

struct PDT_MPT1343_DIAL_TABLE_INFO {
    uint8_t choice; // 0/1
    uint8_t unused1;
    uint16_t value;
    uint8_t unused4[12];
    PDT_MPT1343_DIAL_INFO entries[100];
};
#pragma pack(pop)

static_assert(offsetof(PDT_CONTACT_INFO, number) == 36);
static_assert(offsetof(PDT_CONTACT_INFO, entry) == 42);
static_assert(offsetof(PDT_CONTACT_INFO, dialText) == 48);
static_assert(offsetof(PDT_DIAL_MODE_INFO, dialMode) == 10);
static_assert(offsetof(PDT_1343E_STRING_MAP_INFO, values) == 4);
static_assert(offsetof(PDT_1343E_ADDRESS_MAP_INFO, values) == 6);
static_assert(offsetof(PDT_MPT1343_DIAL_INFO, choice) == 10);
static_assert(offsetof(PDT_MPT1343_DIAL_TABLE_INFO, entries) == 16);
VORL_RECORD_AREA(PDT_CONTACT_INFO, PDT_CONTACT_TABLE);
VORL_RECORD_AREA(PDT_COMMON_CONTACT_INFO, PDT_COMMON_CONTACT_TABLE);
VORL_RECORD_AREA(PDT_DIAL_MODE_INFO, PDT_DIAL_MODE_SETTINGS);
VORL_RECORD_AREA(PDT_1343E_RULE_INFO, PDT_1343E_RULE_SETTINGS);
VORL_RECORD_AREA(PDT_1343E_STRING_MAP_INFO, PDT_1343E_STRING_MAP_TABLE);
VORL_RECORD_AREA(PDT_1343E_ADDRESS_MAP_INFO, PDT_1343E_ADDRESS_MAP_TABLE);
VORL_RECORD_AREA(PDT_MPT1343_DIAL_TABLE_INFO, PDT_MPT1343_DIAL_TABLE);
