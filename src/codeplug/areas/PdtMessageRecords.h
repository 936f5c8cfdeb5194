#pragma once

#include "codeplug/RecordArea.h"

#include <cstddef>
#include <cstdint>

// The records of the PDT status messages, quick texts (standard and regional layout), security and emergency
// block and one-key calls.

#pragma pack(push, 1)
struct PDT_STATUS_MESSAGE_INFO {
    static constexpr int kTextChars = 25;
    static constexpr uint8_t kFirstCode = 32;
    static constexpr uint8_t kLastCode = 126;

    uint8_t number;     // slot + 1 while in use (1..95), 0xFF for a free slot
    uint8_t code;       // 32..126, unique among the messages in use
    uint16_t text[25];  // UTF-16, 1..25 characters, terminated when shorter
    uint8_t unused[12]; // 0xFF
};

struct PDT_QUICK_TEXT_INFO {
    uint16_t text[70]; // UTF-16, terminated when shorter than the field
    uint8_t number;    // the record's row 1..10, 0xFF for an empty record
    uint8_t spare[3];
};

struct PDT_QUICK_TEXT_EX_INFO {
    uint16_t text[92]; // UTF-16, terminated when shorter than the field
    uint8_t number;    // the record's row 1..10, 0xFF for an empty record
    uint8_t spare[3];
};

struct PDT_SECURITY_INFO {
    int32_t alarmNumber;  // the emergency alarm number
    uint8_t numberType;   // list index 0..1
    uint8_t callBackWait; // seconds 0..30
    uint8_t resendCount;  // 0..10
    uint8_t alarmType;    // list index 0..2
    uint16_t totalTime;   // units of 30 seconds, 0 = the list's first entry
    uint8_t unused10;
    uint8_t encryptionService; // list index 0..2
    uint8_t flags;             // kAuthentication .. kAutoEmergencyCall; bits 5..7 kept
    uint8_t callCount;         // 1..255
    uint8_t hotMicTime;        // seconds 10..60
    uint8_t receiveTime;       // seconds 1..60
    uint8_t unused16[32];

    static constexpr uint8_t kAuthentication = 0x01;
    static constexpr uint8_t kEncryption = 0x02;
    static constexpr uint8_t kManDown = 0x04;
    static constexpr uint8_t kEncryptedOnly = 0x08;
    static constexpr uint8_t kAutoEmergencyCall = 0x10;
};

struct PDT_ONE_KEY_CALL_INFO {
    // What one key press does with the contact.
    enum Action : uint16_t { kNone = 0, kCall = 1, kQuickText = 2, kStatus = 3, kGroupAction = 4 };

    uint16_t contact; // slot number 1..1024 of a PDT contact, 0 = none
    uint16_t action;  // Action; kGroupAction only for group contacts the group lists take (not sub-type 2)
    uint16_t message; // kQuickText: quick text 1..10; kStatus: status message slot 1..95; 0 = none
    uint8_t unused[42];
};
#pragma pack(pop)

static_assert(offsetof(PDT_STATUS_MESSAGE_INFO, text) == 2);
static_assert(offsetof(PDT_STATUS_MESSAGE_INFO, unused) == 52);
static_assert(offsetof(PDT_QUICK_TEXT_INFO, number) == 140);
static_assert(offsetof(PDT_QUICK_TEXT_EX_INFO, number) == 184);
static_assert(offsetof(PDT_SECURITY_INFO, totalTime) == 8);
static_assert(offsetof(PDT_SECURITY_INFO, flags) == 12);
static_assert(offsetof(PDT_SECURITY_INFO, receiveTime) == 15);
static_assert(offsetof(PDT_ONE_KEY_CALL_INFO, message) == 4);
VORL_RECORD_AREA(PDT_STATUS_MESSAGE_INFO, PDT_STATUS_MESSAGE_TABLE);
VORL_RECORD_AREA(PDT_QUICK_TEXT_INFO, PDT_QUICK_TEXT_TABLE);
VORL_RECORD_AREA(PDT_QUICK_TEXT_EX_INFO, PDT_QUICK_TEXT_TABLE_EX);
VORL_RECORD_AREA(PDT_SECURITY_INFO, PDT_SECURITY_SETTINGS);
VORL_RECORD_AREA(PDT_ONE_KEY_CALL_INFO, PDT_ONE_KEY_CALL_TABLE);
