#pragma once

#include <array>
#include <cstdint>

// The packets of a download that travel as raw transfers, without framing, once the radio has accepted the
// load command.

// PKT_LENGTH: C2 00, then the body length as u32 little-endian (firmware and MPT1327 data).
inline constexpr int PKT_LENGTH_SIZE = 6;
inline constexpr uint8_t PKT_LENGTH_TAG = 0xC2;

// PKT_ABORT: one byte that abandons a firmware download.
inline constexpr uint8_t PKT_ABORT = 0xFF;

// PKT_STATUS: the radio's two 3-byte answers after the last body byte; success is C2 80 00, then C5 00 00;
// otherwise byte 2 is the radio's error code.
inline constexpr int PKT_STATUS_SIZE = 3;
inline constexpr std::array<uint8_t, 3> PKT_STATUS_FIRST_OK = {0xC2, 0x80, 0x00};
inline constexpr std::array<uint8_t, 3> PKT_STATUS_SECOND_OK = {0xC5, 0x00, 0x00};

// Download bodies go out in raw transfers of at most this many bytes.
inline constexpr int kRawChunkSize = 512;

inline std::array<uint8_t, PKT_LENGTH_SIZE> BuildLengthPacket(uint32_t bodyLength) {
    return {PKT_LENGTH_TAG,
            0x00,
            static_cast<uint8_t>(bodyLength),
            static_cast<uint8_t>(bodyLength >> 8),
            static_cast<uint8_t>(bodyLength >> 16),
            static_cast<uint8_t>(bodyLength >> 24)};
}
