#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"

#include <cstddef>
#include <cstdint>

// Whether a record that a loaded channel refers to exists, read from the tables of the image being loaded
// (the emergency systems, personalities, privacy keys and roam lists are loaded before the channels).
namespace refcheck {

inline constexpr size_t kEmergencyInUse = 0x3C; // EMERGENCY_SYSTEM_INFO: 0 = enabled
inline constexpr size_t kPersonalityInUse = 38; // PERSONALITY_INFO: 0 = exists
inline constexpr size_t kPrivacyKeyHeader = 8;  // PRIVACY_KEY_TABLE: header before the key records
inline constexpr size_t kPrivacyKeyRecord = 68; // PRIVACY_KEY_INFO: key number 1..128 at +0
inline constexpr size_t kPrivacyKeyCount = 128;

inline bool InUseByte(const CMachineData& data, const ImageArea& table, int number, size_t offset) {
    if (number < 1 || static_cast<size_t>(number) > table.Count()) {
        return false;
    }
    return data.Data()[table.Record(static_cast<size_t>(number - 1)) + offset] == 0;
}

inline bool DigitalEmergencyInUse(const CMachineData& data, int system) {
    return InUseByte(data, DIGITAL_EMERGENCY_TABLE, system, kEmergencyInUse);
}
// The analog emergency table of the current signalling set.
inline bool AnalogEmergencyInUse(const CMachineData& data, int system) {
    const ImageArea& table = g_nSubTypeLow == 2 ? FIVE_TONE_EMERGENCY_TABLE : MDC_EMERGENCY_TABLE;
    return InUseByte(data, table, system, kEmergencyInUse);
}
inline bool PersonalityInUse(const CMachineData& data, int personality) {
    return InUseByte(data, PERSONALITY_TABLE, personality, kPersonalityInUse);
}
inline bool RoamListInUse(const CMachineData& data, int list) {
    return InUseByte(data, ROAM_LIST_TABLE, list, 0);
}

// The key record at position 1..128 holds a key when its key number is 1..128.
inline bool PrivacyKeyInUse(const CMachineData& data, int position) {
    if (position < 1 || static_cast<size_t>(position) > kPrivacyKeyCount) {
        return false;
    }
    const uint8_t key = data.Data()[PRIVACY_KEY_TABLE.offset + kPrivacyKeyHeader +
                                    static_cast<size_t>(position - 1) * kPrivacyKeyRecord];
    return key >= 1 && key <= kPrivacyKeyCount;
}
// The position (from 1) of the first key in use; 0 when there is none.
inline int FirstPrivacyKeyInUse(const CMachineData& data) {
    for (size_t i = 1; i <= kPrivacyKeyCount; ++i) {
        if (PrivacyKeyInUse(data, static_cast<int>(i))) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

} // namespace refcheck
