#include "link/VoiceWav.h"

#include <QIODevice>

#include <algorithm>

namespace {

constexpr qint64 kRiffHeaderBytes = 12; // "RIFF", the size of what follows, "WAVE"
constexpr qint64 kChunkHeaderBytes = 8; // the chunk's id and the size of its body
constexpr qint64 kFormatBytes = 16;     // the fields of a PCM "fmt " chunk
constexpr uint16_t kPcm = 1;
constexpr uint16_t kChannels = 1;
constexpr uint32_t kRate = 8000;
constexpr uint16_t kBits = 16;
constexpr qint64 kSampleBytes = kBits / 8;

uint32_t U16(const QByteArray& b, int at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

uint32_t U32(const QByteArray& b, int at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

} // namespace

VoiceWav ReadVoiceWav(QIODevice& file, qint64 maxSampleBytes) {
    VoiceWav wav;
    const QByteArray riff = file.read(kRiffHeaderBytes);
    if (riff.size() < kRiffHeaderBytes || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") {
        return wav;
    }
    bool haveFormat = false;
    bool haveData = false;
    QByteArray samples;
    while (!(haveFormat && haveData)) {
        const QByteArray head = file.read(kChunkHeaderBytes);
        if (head.size() < kChunkHeaderBytes) {
            break;
        }
        const QByteArray id = head.left(4);
        const qint64 size = U32(head, 4);
        qint64 left = size + (size & 1); // a body of odd size is followed by a pad byte
        if (id == "fmt " && !haveFormat) {
            const QByteArray format = file.read(kFormatBytes);
            if (size < kFormatBytes || format.size() < kFormatBytes) {
                return wav;
            }
            wav.format = static_cast<uint16_t>(U16(format, 0));
            wav.channels = static_cast<uint16_t>(U16(format, 2));
            wav.rate = U32(format, 4);
            wav.bits = static_cast<uint16_t>(U16(format, 14));
            haveFormat = true;
            left -= kFormatBytes;
        } else if (id == "data" && !haveData) {
            samples = file.read(std::min(size, maxSampleBytes));
            haveData = true;
            left -= samples.size();
        }
        if (file.skip(left) != left) {
            break; // the file ends inside this chunk
        }
    }
    if (!haveFormat) {
        wav.check = VoiceWavCheck::NotWave;
    } else if (wav.format != kPcm) {
        wav.check = VoiceWavCheck::NotPcm;
    } else if (wav.channels != kChannels) {
        wav.check = VoiceWavCheck::NotMono;
    } else if (wav.rate != kRate) {
        wav.check = VoiceWavCheck::OtherRate;
    } else if (wav.bits != kBits) {
        wav.check = VoiceWavCheck::OtherBits;
    } else if (samples.size() < kSampleBytes) {
        wav.check = VoiceWavCheck::NoSamples;
    } else {
        wav.check = VoiceWavCheck::Taken;
        wav.samples = samples;
    }
    return wav;
}
