#pragma once

#include <array>
#include <cstdint>

// The repeater's stored alignment values as the tuning table handles them: the reference clock, the receive
// and transmit frequencies of the eight points and the value rows of each group.
struct ChcuTuningRecord {
    uint32_t clock = 0;
    std::array<uint32_t, 8> rxFrequency{}; // Hz
    std::array<uint32_t, 8> txFrequency{}; // Hz
    std::array<uint16_t, 8> bpf{};
    std::array<uint16_t, 8> powLow{};
    std::array<uint16_t, 8> powHigh{};
    // Squelch rows 0..3 (set 1) and 4..7 (set 2), eight points each.
    std::array<std::array<uint16_t, 8>, 8> sql{};
    std::array<uint16_t, 8> devLow{};
    std::array<uint16_t, 8> dcOffset{};
    std::array<uint16_t, 8> devHigh{};

    bool operator==(const ChcuTuningRecord&) const = default;
};
