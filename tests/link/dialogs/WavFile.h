#pragma once

#include <QByteArray>

#include <cstdint>

// A RIFF/WAVE file: 44-byte header (sample rate at 24, bits per sample at 34), then the samples.
inline QByteArray Wav(const QByteArray& samples, uint16_t rate = 8000, uint16_t bits = 16) {
    QByteArray h(44, '\0');
    h.replace(0, 4, "RIFF");
    h.replace(8, 4, "WAVE");
    h.replace(12, 4, "fmt ");
    h[24] = static_cast<char>(rate & 0xFF);
    h[25] = static_cast<char>(rate >> 8);
    h[34] = static_cast<char>(bits);
    h.replace(36, 4, "data");
    return h + samples;
}
