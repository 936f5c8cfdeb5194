#pragma once

#include <QByteArray>

#include <cstdint>

// A RIFF/WAVE file of PCM samples as the format lays it out (little-endian): "RIFF" and the size of what
// follows, "WAVE"; the 16-byte "fmt " chunk: format 1 (PCM), channels, samples per second (32 bits), bytes
// per second, bytes per sample frame, bits per sample; then the "data" chunk: its size and the samples.
inline QByteArray Wav(const QByteArray& samples, uint32_t rate = 8000, uint16_t bits = 16,
                      uint16_t channels = 1) {
    QByteArray file;
    const auto u16 = [&file](uint32_t v) {
        file.append(static_cast<char>(v & 0xFF));
        file.append(static_cast<char>(v >> 8 & 0xFF));
    };
    const auto u32 = [&u16](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const uint32_t frame = channels * ((bits + 7u) / 8u);
    file.append("RIFF");
    u32(static_cast<uint32_t>(36 + samples.size()));
    file.append("WAVE");
    file.append("fmt ");
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * frame);
    u16(frame);
    u16(bits);
    file.append("data");
    u32(static_cast<uint32_t>(samples.size()));
    return file + samples;
}
