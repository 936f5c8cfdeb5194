#pragma once

#include <QByteArray>

#include <cstdint>

class QIODevice;

// A voice clip file as the radio takes it: a RIFF/WAVE file whose "fmt " chunk says PCM (format 1), one
// channel, 8,000 samples per second and 16 bits per sample, and whose "data" chunk holds at least one sample.
// Chunks are found by their ids wherever they lie: others ("LIST", "fact", ...) are skipped, a chunk of odd
// size with its pad byte. Only the bytes of the "data" chunk are samples. The clip chooser and the write
// judge every clip by this one reading.
enum class VoiceWavCheck : uint8_t {
    Taken,
    NotWave,   // no RIFF/WAVE header, or no whole "fmt " chunk
    NotPcm,    // samples in another format: A-law, mu-law, floating point, extensible, ...
    NotMono,   // more than one channel (or none)
    OtherRate, // not 8,000 samples per second
    OtherBits, // not 16 bits per sample
    NoSamples, // no "data" chunk, or not one whole sample in it
};

struct VoiceWav {
    VoiceWavCheck check = VoiceWavCheck::NotWave;
    // As the "fmt " chunk gives them (0 without one).
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    QByteArray samples; // the first bytes of the "data" chunk, at most the reader's limit; empty unless Taken
    bool Taken() const { return check == VoiceWavCheck::Taken; }
};

// Reads the clip from the device's current position (a file opened for reading); at most maxSampleBytes of
// the "data" chunk are read. A "data" chunk that claims more bytes than the file holds gives those it holds.
VoiceWav ReadVoiceWav(QIODevice& file, qint64 maxSampleBytes);
