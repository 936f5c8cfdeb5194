#pragma once

#include <QByteArray>
#include <QUuid>

#include <cstdint>

class QIODevice;

// A voice clip file as the radio takes it: a RIFF/WAVE file whose "fmt " chunk says PCM, one channel, 8,000
// samples per second and 16 bits per sample, and whose "data" chunk holds at least one sample. PCM is format
// 1, or the extensible header (format 0xFFFE) whose subformat is PCM: its 16-bit containers are the same
// plain 16-bit samples (fewer valid bits sit in the top of each container, the rest zero). Chunks are found
// by their ids wherever they lie: others ("LIST", "fact", ...) are skipped, a chunk of odd size with its pad
// byte. Only the bytes of the "data" chunk are samples, and only whole samples: an odd byte at the end of the
// chunk (half a sample, which players drop too) is left out. The clip chooser, the batch add and the write
// judge every clip by this one reading.
enum class VoiceWavCheck : uint8_t {
    Taken,
    NotWave,          // no RIFF/WAVE header, or no whole "fmt " chunk
    NotPcm,           // samples in another format: A-law, mu-law, floating point, ...
    ExtensibleCut,    // the extensible header too short to name its subformat
    ExtensibleNotPcm, // the extensible header names a subformat other than PCM
    NotMono,          // more than one channel (or none)
    OtherRate,        // not 8,000 samples per second
    OtherBits,        // not 16 bits per sample (an extensible header: containers or valid bits)
    NoSamples,        // no "data" chunk, or not one whole sample in it
    DataCut,          // the "data" chunk claims more bytes than the file holds
};

struct VoiceWav {
    VoiceWavCheck check = VoiceWavCheck::NotWave;
    // As the "fmt " chunk gives them (0 without one).
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0; // bits per sample; with 16-bit containers of an extensible header, its valid bits
    QUuid subformat;   // the extensible header's subformat (null for other headers)
    // The size the "data" chunk claims and how many of those bytes the file holds.
    qint64 dataSize = 0;
    qint64 dataHeld = 0;
    QByteArray samples; // the first bytes of the "data" chunk, at most the reader's limit; empty unless Taken
    bool Taken() const { return check == VoiceWavCheck::Taken; }
};

// The subformat of PCM samples in an extensible header (KSDATAFORMAT_SUBTYPE_PCM).
inline const QUuid kWavSubformatPcm{0x00000001, 0x0000, 0x0010, 0x80, 0x00, 0x00,
                                    0xAA,       0x00,   0x38,   0x9B, 0x71};

// Reads the clip from the device's current position (a file opened for reading); at most maxSampleBytes (an
// even number) of the "data" chunk are read. A "data" chunk that claims more bytes than the file holds is
// refused (DataCut): the clip would be cut short.
VoiceWav ReadVoiceWav(QIODevice& file, qint64 maxSampleBytes);
