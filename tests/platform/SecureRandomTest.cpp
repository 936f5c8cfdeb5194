/*
 * Checks that SecureRandom fills buffers from the system source, and that SetSource swaps in
 * another and returns the one before.
 */
#include "platform/SecureRandom.h"

#include <gtest/gtest.h>

#include <array>

TEST(SecureRandom, SystemSourceFillsTheWholeBufferAndSourcesCanBeReplaced) {
    std::array<uint8_t, 64> a{};
    std::array<uint8_t, 64> b{};
    ASSERT_TRUE(SecureRandom::Fill(a));
    ASSERT_TRUE(SecureRandom::Fill(b));
    EXPECT_NE(a, b); // 512 random bits twice alike would be a broken source

    const auto old = SecureRandom::SetSource([](std::span<uint8_t> out) {
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] = static_cast<uint8_t>(i);
        }
        return true;
    });
    EXPECT_EQ(old, &SecureRandom::SystemSource);
    std::array<uint8_t, 4> fixed{};
    ASSERT_TRUE(SecureRandom::Fill(fixed));
    EXPECT_EQ(fixed, (std::array<uint8_t, 4>{0, 1, 2, 3}));
    // The source outlives this test, so the counting one must not stay; nullptr leaves a source
    // that works.
    SecureRandom::SetSource(nullptr);
    ASSERT_TRUE(SecureRandom::Fill(fixed));
}
