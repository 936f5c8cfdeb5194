// The simulators' pauses: a pause lasts at least what was asked, to the nanosecond, whatever is left of its
// last millisecond; a simulator being stopped ends it at once.
#include "repeatersim/SimPause.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/eventfd.h>
#include <unistd.h>

TEST(SimPause, LastsAtLeastWhatWasAsked) {
    using Clock = std::chrono::steady_clock;
    for (const int ms : {0, 1, 2, 3, 7, 20}) {
        for (int round = 0; round < 20; ++round) {
            const Clock::time_point start = Clock::now();
            ASSERT_TRUE(SimPause(ms, -1));
            EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(ms)) << ms << " ms, round " << round;
        }
    }
}

TEST(SimPause, EndsAtOnceWhenTheSimulatorStops) {
    const int wake = eventfd(1, EFD_CLOEXEC);
    ASSERT_GE(wake, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SimPause(600000, wake));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    ::close(wake);
}
