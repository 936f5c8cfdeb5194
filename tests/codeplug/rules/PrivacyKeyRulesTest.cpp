// The privacy key rules on image bytes: key values resized with random bytes from the injected source and
// unused bytes 0xFF, nothing changed when the source fails, and the digital channels that name a deleted key
// or encrypt when encryption goes off.
#include "codeplug/rules/PrivacyKeyRules.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "codeplug/rules/ChannelRules.h"
#include "platform/SecureRandom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace tablerules;

namespace {

// Swaps the random source for predictable functions, then checks key values byte by byte and the
// channels that name a key. RandomScope installs a source for one test and restarts the shared
// counter g_next at 0xA0, so a drawn byte shows its place in the drawing order. The last test
// draws nothing and works on an image with digital and analog channels.
uint8_t g_next = 0;
bool Counting(std::span<uint8_t> out) {
    for (uint8_t& b : out) {
        b = g_next++;
    }
    return true;
}
bool Failing(std::span<uint8_t>) {
    return false;
}

// SetSource returns the source it replaces, and the destructor puts that one back. This also
// happens when a failed ASSERT leaves the test early; otherwise later tests would go on drawing
// from the fake source.
class RandomScope {
public:
    explicit RandomScope(SecureRandom::Source source) : m_saved(SecureRandom::SetSource(source)) {
        g_next = 0xA0;
    }
    ~RandomScope() { SecureRandom::SetSource(m_saved); }

private:
    SecureRandom::Source m_saved;
};

std::vector<uint8_t> Value(const PRIVACY_KEY_INFO& k) {
    return std::vector<uint8_t>(k.value, k.value + sizeof k.value);
}
// Pads the used bytes with 0xFF to the 32 bytes of the value field, so a comparison also covers
// the bytes behind the key.
std::vector<uint8_t> Expected(std::vector<uint8_t> used) {
    used.resize(32, 0xFF);
    return used;
}

} // namespace

TEST(PrivacyKeyRules, ResizingKeepsTheFirstBytesAndDrawsTheNewOnes) {
    RandomScope random(&Counting);
    PRIVACY_KEY_INFO key{};
    std::memset(&key, 0xFF, sizeof key);
    // Length type 0 is a key of 40 bits: five bytes are drawn, 0xA0 to 0xA4, and the other 27 stay
    // 0xFF.
    ASSERT_TRUE(NewKeyValue(key, 0));
    EXPECT_EQ(key.lengthType, 0);
    EXPECT_EQ(Value(key), Expected({0xA0, 0xA1, 0xA2, 0xA3, 0xA4}));

    ASSERT_TRUE(ResizeKey(key, 2)); // 40 -> 128 bits: 5 bytes kept, 11 drawn
    EXPECT_EQ(key.lengthType, 2);
    EXPECT_EQ(Value(key), Expected({0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB,
                                    0xAC, 0xAD, 0xAE, 0xAF}));

    ASSERT_TRUE(ResizeKey(key, 1)); // 64 bits: the first 8 bytes, the rest 0xFF
    EXPECT_EQ(Value(key), Expected({0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}));
}

TEST(PrivacyKeyRules, AFailedSourceChangesNoKey) {
    PRIVACY_KEY_INFO key{};
    std::memset(&key, 0xFF, sizeof key);
    key.lengthType = 0;
    const uint8_t five[] = {1, 2, 3, 4, 5};
    SetKeyValue(key, five, 5);
    RandomScope random(&Failing);
    // Both calls need fresh bytes, one to grow the key and one to replace it. The length type must
    // stay 0 as well, or it would no longer match the five bytes kept.
    EXPECT_FALSE(ResizeKey(key, 4));
    EXPECT_FALSE(NewKeyValue(key, 1));
    EXPECT_EQ(key.lengthType, 0);
    EXPECT_EQ(Value(key), Expected({1, 2, 3, 4, 5}));
    EXPECT_TRUE(ResizeKey(key, 0)); // nothing to draw
}

TEST(PrivacyKeyRules, ChannelsLeaveADeletedKeyAndStopEncryptingWhenEncryptionGoesOff) {
    auto image = std::make_unique<CMachineData>();
    image->FillArea(CHANNEL_TABLE, 0xFF);
    image->FillArea(CHANNEL_MODE_TABLE, 0);
    image->FillArea(PRIVACY_KEY_TABLE, 0xFF);
    // Record 2 is still filled in when the rule for its removal runs below. As channel 1 is
    // expected to move to key 3, the rule has to pass over the key it is told about.
    for (int k : {2, 3, 7}) {
        KeyRecord(*image, k)->keyNumber = static_cast<uint8_t>(k);
    }
    // Channels 1 to 3 are digital and channel 4 is analog. Channel 2 names key 7, the others key
    // 2, and they start with encryption on.
    for (int n = 1; n <= 4; ++n) {
        const ChannelKind kind = n == 4 ? ChannelKind::Analog : ChannelKind::Digital;
        SetChannelMode(*image, n, static_cast<uint8_t>(kind));
        InitNewChannel(*image, kind, n, n);
        ChannelRecord(*image, n)->privacyKey = static_cast<uint8_t>(n == 2 ? 7 : 2);
        ChannelRecord(*image, n)->encryption = 1;
    }
    const CAreaSet removed = PrivacyKeyRemoved(*image, 2);
    EXPECT_TRUE(removed.Contains(CHANNEL_TABLE));
    EXPECT_EQ(ChannelRecord(*image, 1)->privacyKey, 3); // the lowest key left
    EXPECT_EQ(ChannelRecord(*image, 1)->encryption, 0);
    EXPECT_EQ(ChannelRecord(*image, 2)->privacyKey, 7);
    EXPECT_EQ(ChannelRecord(*image, 2)->encryption, 1);
    EXPECT_EQ(ChannelRecord(*image, 4)->privacyKey, 2); // analog: not a channel of keys
    EXPECT_EQ(ChannelRecord(*image, 4)->encryption, 1);

    // Channel 2 stops encrypting but keeps key 7. A second call finds no digital channel left to
    // change, so its set is empty.
    EncryptionSwitchedOff(*image);
    EXPECT_EQ(ChannelRecord(*image, 2)->encryption, 0);
    EXPECT_EQ(ChannelRecord(*image, 2)->privacyKey, 7);
    EXPECT_EQ(ChannelRecord(*image, 4)->encryption, 1);
    EXPECT_TRUE(EncryptionSwitchedOff(*image).Empty());
}
