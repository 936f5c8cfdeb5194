#include "link/VoiceWav.h"

#include <QIODevice>

#include <algorithm>

namespace {

constexpr qint64 kRiffHeaderBytes = 12; // "RIFF", the size of what follows, "WAVE"
constexpr qint64 kChunkHeaderBytes = 8; // the chunk's id and the size of its body
constexpr qint64 kSizeNotSet = 0xFFFFFFFF;
constexpr qint64 kFormatBytes = 16;     // the fields of a PCM "fmt " chunk
// The extensible header: the 16 bytes of PCM, the size of the extension (at least 22), then valid bits per
// sample (2 bytes), the channel mask (4) and the subformat (a GUID of 16 bytes).
constexpr qint64 kExtensibleBytes = 40;
constexpr int kExtensionSizeAt = 16;
constexpr uint32_t kExtensionBytes = 22;
constexpr int kValidBitsAt = 18;
constexpr int kSubformatAt = 24;
constexpr uint16_t kPcm = 1;
constexpr uint16_t kExtensible = 0xFFFE;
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

// A GUID as Windows stores it: a 32-bit, two 16-bit little-endian fields, then eight bytes as they stand.
QUuid Guid(const QByteArray& b, int at) {
    const auto byte = [&b, at](int i) { return static_cast<uchar>(b[at + 8 + i]); };
    return QUuid(U32(b, at), static_cast<ushort>(U16(b, at + 4)), static_cast<ushort>(U16(b, at + 6)),
                 byte(0), byte(1), byte(2), byte(3), byte(4), byte(5), byte(6), byte(7));
}

// What the "fmt " chunk says, judged before the samples are.
VoiceWavCheck JudgeFormat(const VoiceWav& wav, bool extensionWhole, uint16_t validBits) {
    if (wav.format == kExtensible) {
        if (!extensionWhole) {
            return VoiceWavCheck::ExtensibleCut;
        }
        if (wav.subformat != kWavSubformatPcm) {
            return VoiceWavCheck::ExtensibleNotPcm;
        }
    } else if (wav.format != kPcm) {
        return VoiceWavCheck::NotPcm;
    }
    if (wav.channels != kChannels) {
        return VoiceWavCheck::NotMono;
    }
    if (wav.rate != kRate) {
        return VoiceWavCheck::OtherRate;
    }
    if (wav.bits != kBits || (wav.format == kExtensible && (validBits == 0 || validBits > kBits))) {
        return VoiceWavCheck::OtherBits;
    }
    return VoiceWavCheck::Taken;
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
    bool extensionWhole = false;
    uint16_t validBits = 0;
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
            const QByteArray format = file.read(std::min(size, kExtensibleBytes));
            if (format.size() < kFormatBytes) {
                return wav;
            }
            wav.format = static_cast<uint16_t>(U16(format, 0));
            wav.channels = static_cast<uint16_t>(U16(format, 2));
            wav.rate = U32(format, 4);
            wav.bits = static_cast<uint16_t>(U16(format, 14));
            if (wav.format == kExtensible && format.size() == kExtensibleBytes &&
                U16(format, kExtensionSizeAt) >= kExtensionBytes) {
                extensionWhole = true;
                validBits = static_cast<uint16_t>(U16(format, kValidBitsAt));
                wav.subformat = Guid(format, kSubformatAt);
            }
            haveFormat = true;
            left -= format.size();
        } else if (id == "data" && !haveData) {
            samples = file.read(std::min(size, maxSampleBytes));
            haveData = true;
            wav.dataSize = size;
            const qint64 rest = size - samples.size();
            const qint64 skipped = std::max<qint64>(file.skip(rest), 0);
            wav.dataHeld = samples.size() + skipped;
            if (skipped != rest) {
                break; // the file ends inside the samples
            }
            left = size & 1;
        }
        if (file.skip(left) != left) {
            break; // the file ends inside this chunk
        }
    }
    if (!haveFormat) {
        wav.check = VoiceWavCheck::NotWave;
        return wav;
    }
    wav.check = JudgeFormat(wav, extensionWhole, validBits);
    if (wav.check == VoiceWavCheck::OtherBits && wav.bits == kBits) {
        wav.bits = validBits; // the containers are right, their valid bits are not
    }
    if (wav.check != VoiceWavCheck::Taken) {
        return wav;
    }
    samples.chop(samples.size() % kSampleBytes); // half a sample at the end is not sent
    // A writer that streams its samples and never goes back to set the data size leaves 4 GiB - 1 there: the
    // samples then run to the end of the file, and the size is no claim the file could fall short of.
    if (haveData && wav.dataHeld < wav.dataSize && wav.dataSize != kSizeNotSet) {
        wav.check = VoiceWavCheck::DataCut;
    } else if (samples.size() < kSampleBytes) {
        wav.check = VoiceWavCheck::NoSamples;
    } else {
        wav.samples = samples;
    }
    return wav;
}
