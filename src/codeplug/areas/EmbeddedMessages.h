#pragma once

// The embedded message settings: six UTF-16 texts of at most 8 characters (password, key, four messages).
// No codeplug file holds them.

#include "codeplug/AreaMap.h"
#include "codeplug/RecordArea.h"

#include <cstdint>

#pragma pack(push, 1)
struct EMBEDDED_MESSAGE_INFO {
    uint8_t text[18]; // UTF-16LE, zero-terminated
};
#pragma pack(pop)
VORL_RECORD_AREA(EMBEDDED_MESSAGE_INFO, EMBEDDED_MESSAGE_SETTINGS);

// The records of the area.
enum EmbeddedMessageRecord : int { kEmbeddedPassword = 0, kEmbeddedKey = 1, kEmbeddedFirstMessage = 2 };
