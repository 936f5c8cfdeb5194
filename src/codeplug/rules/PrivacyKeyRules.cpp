/*
 * Creates, resizes and stores key values in the key records and keeps the channels consistent when
 * a key or encryption as a whole goes away. New values are assembled in local buffers and reach
 * the record through SetKeyValue once the random source has delivered, so a failure leaves the
 * record as it was.
 */
#include "codeplug/rules/PrivacyKeyRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "codeplug/rules/ChannelRules.h"
#include "platform/SecureRandom.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tablerules {

namespace {

constexpr int kBytesOfType[kKeyLengthTypes] = {5, 8, 16, 24, 32};

// Random bytes into a scratch buffer that is wiped afterwards; false when the source failed.
bool RandomBytes(uint8_t* out, int count) {
    // The buffer has the size of the longest key, so count must not exceed 32.
    std::array<uint8_t, 32> scratch{};
    const bool ok = SecureRandom::Fill(std::span<uint8_t>(scratch.data(), static_cast<size_t>(count)));
    if (ok) {
        std::memcpy(out, scratch.data(), static_cast<size_t>(count));
    }
    // A plain memset could be optimized away here, because the buffer is not read again.
    explicit_bzero(scratch.data(), scratch.size());
    return ok;
}

} // namespace

static_assert(sizeof(PRIVACY_KEY_INFO) == PRIVACY_KEY_RECORDS.recordSize);
// The 8 header bytes and 128 records of 68 bytes must fill the table exactly, 8712 bytes in all.
static_assert(PRIVACY_KEY_RECORDS.End() == PRIVACY_KEY_TABLE.End());

int KeyBytes(int lengthType) {
    return kBytesOfType[lengthType >= 0 && lengthType < kKeyLengthTypes ? lengthType : 0];
}

PRIVACY_KEY_INFO* KeyRecord(CMachineData& data, int key) {
    return data.At<PRIVACY_KEY_INFO>(PRIVACY_KEY_RECORDS.Record(static_cast<size_t>(key - 1)));
}
const PRIVACY_KEY_INFO* KeyRecord(const CMachineData& data, int key) {
    return data.At<PRIVACY_KEY_INFO>(PRIVACY_KEY_RECORDS.Record(static_cast<size_t>(key - 1)));
}

void SetKeyValue(PRIVACY_KEY_INFO& key, const uint8_t* bytes, int count) {
    // The length comes from the key itself, so lengthType has to be set before this call. If count
    // is smaller, the bytes after it become 0xFF.
    const int used = std::min(count, KeyBytes(key.lengthType));
    std::memcpy(key.value, bytes, static_cast<size_t>(used));
    std::memset(key.value + used, 0xFF, sizeof key.value - static_cast<size_t>(used));
}

bool NewKeyValue(PRIVACY_KEY_INFO& key, int lengthType) {
    std::array<uint8_t, 32> value{};
    if (!RandomBytes(value.data(), KeyBytes(lengthType))) {
        return false;
    }
    key.lengthType = static_cast<uint8_t>(lengthType);
    SetKeyValue(key, value.data(), KeyBytes(lengthType));
    explicit_bzero(value.data(), value.size());
    return true;
}

bool ResizeKey(PRIVACY_KEY_INFO& key, int lengthType) {
    std::array<uint8_t, 32> value{};
    // From type 1 to type 3, 8 bytes are kept and 16 random ones added. From type 4 to type 0, 5
    // are kept and added is negative, so no random bytes are drawn.
    const int kept = std::min(KeyBytes(key.lengthType), KeyBytes(lengthType));
    std::memcpy(value.data(), key.value, static_cast<size_t>(kept));
    const int added = KeyBytes(lengthType) - kept;
    if (added > 0 && !RandomBytes(value.data() + kept, added)) {
        explicit_bzero(value.data(), value.size());
        return false;
    }
    key.lengthType = static_cast<uint8_t>(lengthType);
    SetKeyValue(key, value.data(), KeyBytes(lengthType));
    explicit_bzero(value.data(), value.size());
    return true;
}

CAreaSet PrivacyKeyRemoved(CMachineData& data, int key) {
    int lowest = 0;
    for (int k = 1; k <= kPrivacyKeys && lowest == 0; ++k) {
        // Skipping the key itself makes the result independent of whether its record is already
        // erased; lowest stays 0 when no other key exists.
        if (k != key && KeyRecord(data, k)->keyNumber == k) {
            lowest = k;
        }
    }
    CAreaSet changed;
    for (int n = 1; n <= kChannelCount; ++n) {
        CHANNEL_INFO* c = ChannelRecord(data, n);
        if (IsDigitalChannelInUse(c) && c->privacyKey == key) {
            c->privacyKey = static_cast<uint8_t>(lowest);
            // The replacement key has its own value, so the channel stops encrypting rather than
            // silently changing keys.
            c->encryption = 0;
            changed.Add(CHANNEL_TABLE);
        }
    }
    return changed;
}

CAreaSet EncryptionSwitchedOff(CMachineData& data) {
    CAreaSet changed;
    for (int n = 1; n <= kChannelCount; ++n) {
        CHANNEL_INFO* c = ChannelRecord(data, n);
        if (IsDigitalChannelInUse(c) && c->encryption != 0) {
            // The channel keeps its key number; only the encryption setting is reset.
            c->encryption = 0;
            changed.Add(CHANNEL_TABLE);
        }
    }
    return changed;
}

} // namespace tablerules
