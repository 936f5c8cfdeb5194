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

// The pieces of a RIFF/WAVE file, to lay out files of any chunk order. A chunk: its four-character id, the
// size of its body (32 bits), the body, and a pad byte after a body of odd size.
inline QByteArray WavChunk(const QByteArray& id, const QByteArray& body) {
    QByteArray chunk = id;
    const auto size = static_cast<uint32_t>(body.size());
    for (int shift = 0; shift < 32; shift += 8) {
        chunk.append(static_cast<char>(size >> shift & 0xFF));
    }
    chunk += body;
    if (body.size() % 2 != 0) {
        chunk.append('\0');
    }
    return chunk;
}

// The body of a "fmt " chunk: format tag, channels, samples per second, bytes per second, bytes per sample
// frame, bits per sample; then any extension bytes (a size field and what it counts, for formats other than
// PCM).
inline QByteArray WavFormatBody(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                                const QByteArray& extension = {}) {
    QByteArray body;
    const auto u16 = [&body](uint32_t v) {
        body.append(static_cast<char>(v & 0xFF));
        body.append(static_cast<char>(v >> 8 & 0xFF));
    };
    const uint32_t frame = channels * ((bits + 7u) / 8u);
    u16(format);
    u16(channels);
    u16(rate & 0xFFFF);
    u16(rate >> 16);
    u16(rate * frame & 0xFFFF);
    u16(rate * frame >> 16);
    u16(frame);
    u16(bits);
    return body + extension;
}

// "RIFF", the size of what follows, "WAVE", then the chunks in the order given.
inline QByteArray RiffWave(const QByteArray& chunks) {
    QByteArray file("RIFF");
    const auto size = static_cast<uint32_t>(4 + chunks.size());
    for (int shift = 0; shift < 32; shift += 8) {
        file.append(static_cast<char>(size >> shift & 0xFF));
    }
    return file + "WAVE" + chunks;
}

// The extension of an extensible header (format 0xFFFE), after the 16 bytes of WavFormatBody: its size (22),
// the valid bits per sample, the channel mask and the subformat, a GUID stored as Windows stores one (32-bit,
// 16-bit and 16-bit fields little-endian, then 8 bytes).
inline QByteArray WavExtension(uint16_t validBits, uint32_t channelMask, const QByteArray& subformat) {
    QByteArray extension;
    const auto u16 = [&extension](uint32_t v) {
        extension.append(static_cast<char>(v & 0xFF));
        extension.append(static_cast<char>(v >> 8 & 0xFF));
    };
    u16(22);
    u16(validBits);
    u16(channelMask & 0xFFFF);
    u16(channelMask >> 16);
    return extension + subformat;
}

// Subformats of the extensible header: KSDATAFORMAT_SUBTYPE_PCM {00000001-0000-0010-8000-00AA00389B71} and
// KSDATAFORMAT_SUBTYPE_IEEE_FLOAT {00000003-0000-0010-8000-00AA00389B71}, in their stored byte order.
inline const QByteArray kWavSubtypePcm = QByteArray::fromHex("0100000000001000800000aa00389b71");
inline const QByteArray kWavSubtypeFloat = QByteArray::fromHex("0300000000001000800000aa00389b71");
