#pragma once

// The privacy keys: a header of radio-wide flags and 128 key records, stored as /2/6.

#include "codeplug/RecordTree.h"

#include <cstddef>
#include <cstdint>

class CMachineData;

#pragma pack(push, 1)
struct PRIVACY_KEY_HEADER {
    uint8_t encryption;
    uint8_t keyLengthFlags[5]; // 10, 16, 32, 48 and 64 hexadecimal digits
    uint8_t extraFlag;
    uint8_t unused;
};
struct PRIVACY_KEY_INFO {
    uint8_t keyNumber;  // 1..128 when the record holds a key
    uint8_t lengthType; // 0..4
    uint8_t name[34];
    uint8_t value[32]; // bytes beyond the key's length are 0xFF
};
#pragma pack(pop)
static_assert(sizeof(PRIVACY_KEY_HEADER) == 8);
static_assert(sizeof(PRIVACY_KEY_INFO) == 68);

inline constexpr size_t kPrivacyKeyCount = 128;
inline constexpr uint16_t kPrivacyKeyNodeSize = 8708;
inline constexpr size_t kDefaultKeyBytes = 5; // ten hexadecimal digits

// What a load did to the keys of a file that offered more than one key length: the file is converted to
// the first length, and every key is cut to its first five bytes. A codeplug load that cut keys succeeds with
// a notice that warns the user.
struct PrivacyKeyLoadReport {
    bool converted = false; // the file offered several key lengths
    int keysCut = 0;        // keys that lost value bytes or their length type
};

void SetPrivacyKeyDefaults(CMachineData& data);
bool SavePrivacyKeys(CMachineData& data, RECFILE file, int32_t node2);
bool LoadPrivacyKeys(CMachineData& data, RECFILE file, PrivacyKeyLoadReport* report = nullptr);
