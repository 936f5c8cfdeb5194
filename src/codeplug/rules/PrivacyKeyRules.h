#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/rules/AreaSet.h"

#include <cstdint>

class CMachineData;
struct PRIVACY_KEY_INFO;

// The rules of the privacy keys: key values of a length type (0..4: 5, 8, 16, 24 or 32 bytes, the unused
// bytes of a key 0xFF), random values from the secure source, and the digital channels that name a key or
// encrypt with it.
namespace tablerules {

inline constexpr int kPrivacyKeys = 128;
inline constexpr int kKeyLengthTypes = 5;

// The key records without the header in front of them.
inline constexpr ImageArea PRIVACY_KEY_RECORDS =
    Table("PRIVACY_KEY_RECORDS", PRIVACY_KEY_TABLE.offset + 8, kPrivacyKeys, 68);

// The bytes of a key of the length type (any other type counts as type 0).
int KeyBytes(int lengthType);
PRIVACY_KEY_INFO* KeyRecord(CMachineData& data, int key);
const PRIVACY_KEY_INFO* KeyRecord(const CMachineData& data, int key);

// A new random value of the length type; false (the key unchanged) when the secure source failed.
bool NewKeyValue(PRIVACY_KEY_INFO& key, int lengthType);
// Brings the key to the length type: a shorter key keeps its first bytes, a longer one keeps its bytes and
// gets random ones after them; the unused bytes become 0xFF. False (the key unchanged) when the secure source
// failed.
bool ResizeKey(PRIVACY_KEY_INFO& key, int lengthType);
// Stores the value bytes of the key's length and sets the unused bytes to 0xFF.
void SetKeyValue(PRIVACY_KEY_INFO& key, const uint8_t* bytes, int count);

// Key n was deleted: the digital channels that named it name the lowest key left and encrypt no more.
CAreaSet PrivacyKeyRemoved(CMachineData& data, int key);
// Encryption was switched off for the radio: no digital channel encrypts.
CAreaSet EncryptionSwitchedOff(CMachineData& data);

} // namespace tablerules
