// Voice clip files read by their RIFF chunks: what the radio takes, what is refused and why, and which bytes
// are samples. The files are laid out chunk by chunk as the RIFF/WAVE format describes them.
#include "link/VoiceWav.h"
#include "link/VoiceClipTable.h"
#include "support/WavFile.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

VoiceWav Read(const QByteArray& file, qint64 limit = kVoiceClipSampleBytes) {
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    return ReadVoiceWav(buffer, limit);
}

const QByteArray kSamples = QByteArray::fromHex("0100ff7f0080fffe3412");
const QByteArray kPcm = WavChunk("fmt ", WavFormatBody(1, 1, 8000, 16));
const QByteArray kData = WavChunk("data", kSamples);
// What editors put around the samples: a LIST chunk of text (odd size: a pad byte follows) and a fact chunk.
const QByteArray kList =
    WavChunk("LIST", QByteArray("INFOISFT") + QByteArray::fromHex("09000000") + "Editor 1");
const QByteArray kFact = WavChunk("fact", QByteArray::fromHex("05000000"));

TEST(VoiceWav, TheSamplesAreTheDataChunksBytesWhereverTheChunksLie) {
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"the plain 44-byte header", Wav(kSamples)},
        {"fmt, data", RiffWave(kPcm + kData)},
        {"a LIST chunk before fmt", RiffWave(kList + kPcm + kData)},
        {"a LIST chunk after data", RiffWave(kPcm + kData + kList)},
        {"LIST before fmt and after data", RiffWave(kList + kPcm + kData + kList)},
        {"a fact chunk between fmt and data", RiffWave(kPcm + kFact + kData)},
        {"an 18-byte fmt chunk (with its empty extension size)",
         RiffWave(WavChunk("fmt ", WavFormatBody(1, 1, 8000, 16, QByteArray(2, '\0'))) + kData)},
        {"an odd-sized unknown chunk with its pad byte", RiffWave(WavChunk("junk", "abc") + kPcm + kData)},
        {"a RIFF size that is wrong", Wav(kSamples).replace(4, 4, QByteArray(4, '\0'))},
        {"an extensible header whose subformat is PCM",
         RiffWave(WavChunk("fmt ", WavFormatBody(0xFFFE, 1, 8000, 16, WavExtension(16, 4, kWavSubtypePcm))) +
                  kFact + kData)},
        {"an extensible header of PCM with 12 valid bits in each 16-bit sample",
         RiffWave(WavChunk("fmt ", WavFormatBody(0xFFFE, 1, 8000, 16, WavExtension(12, 0, kWavSubtypePcm))) +
                  kData)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const VoiceWav wav = Read(c.file);
        EXPECT_EQ(wav.check, VoiceWavCheck::Taken);
        EXPECT_EQ(wav.samples, kSamples);
    }
}

TEST(VoiceWav, AClipTheRadioCannotTakeIsNamedForWhatIsWrong) {
    using C = VoiceWavCheck;
    QByteArray avi = Wav(kSamples);
    avi.replace(8, 4, "AVI ");
    const auto extensible = [](uint16_t channels, uint16_t bits, uint16_t validBits,
                               const QByteArray& subtype) {
        return RiffWave(WavChunk("fmt ", WavFormatBody(0xFFFE, channels, 8000, bits,
                                                       WavExtension(validBits, 4, subtype))) +
                        kData);
    };
    const struct {
        const char* what;
        QByteArray file;
        C check;
    } cases[] = {
        {"stereo", Wav(kSamples, 8000, 16, 2), C::NotMono},
        {"no channel", Wav(kSamples, 8000, 16, 0), C::NotMono},
        {"floating point claiming 16 bits", RiffWave(WavChunk("fmt ", WavFormatBody(3, 1, 8000, 16)) + kData),
         C::NotPcm},
        {"A-law claiming 16 bits",
         RiffWave(WavChunk("fmt ", WavFormatBody(6, 1, 8000, 16, QByteArray(2, '\0'))) + kFact + kData),
         C::NotPcm},
        {"mu-law", RiffWave(WavChunk("fmt ", WavFormatBody(7, 1, 8000, 8, QByteArray(2, '\0'))) + kData),
         C::NotPcm},
        {"extensible, floating point", extensible(1, 16, 16, kWavSubtypeFloat), C::ExtensibleNotPcm},
        {"extensible without its extension",
         RiffWave(WavChunk("fmt ", WavFormatBody(0xFFFE, 1, 8000, 16, QByteArray(2, '\0'))) + kData),
         C::ExtensibleCut},
        {"extensible with an extension of 20 bytes",
         RiffWave(WavChunk("fmt ", WavFormatBody(0xFFFE, 1, 8000, 16,
                                                 WavExtension(16, 4, kWavSubtypePcm).replace(0, 1, "\x14"))) +
                  kData),
         C::ExtensibleCut},
        {"extensible, its subformat cut off",
         RiffWave(WavChunk("fmt ",
                           WavFormatBody(0xFFFE, 1, 8000, 16, WavExtension(16, 4, kWavSubtypePcm)).left(30)) +
                  kData),
         C::ExtensibleCut},
        {"extensible PCM, stereo", extensible(2, 16, 16, kWavSubtypePcm), C::NotMono},
        {"extensible PCM, 24-bit", extensible(1, 24, 24, kWavSubtypePcm), C::OtherBits},
        {"extensible PCM, 20 valid bits in 16", extensible(1, 16, 20, kWavSubtypePcm), C::OtherBits},
        {"extensible PCM, no valid bits", extensible(1, 16, 0, kWavSubtypePcm), C::OtherBits},
        {"16 kHz", Wav(kSamples, 16000), C::OtherRate},
        {"73,536 Hz: 8,000 in the rate's low half", Wav(kSamples, 73536), C::OtherRate},
        {"8,000 + 2^24 Hz", Wav(kSamples, 8000 + (1u << 24)), C::OtherRate},
        {"8-bit", Wav(kSamples, 8000, 8), C::OtherBits},
        {"24-bit", Wav(kSamples, 8000, 24), C::OtherBits},
        {"AVI", avi, C::NotWave},
        {"nothing", QByteArray(), C::NotWave},
        {"RIFF and WAVE alone", RiffWave({}), C::NotWave},
        {"no fmt chunk", RiffWave(kList + kData), C::NotWave},
        {"a fmt chunk too short", RiffWave(WavChunk("fmt ", WavFormatBody(1, 1, 8000, 16).left(14)) + kData),
         C::NotWave},
        {"a fmt chunk cut off by the file's end", RiffWave(kPcm).left(12 + 8 + 10), C::NotWave},
        {"no data chunk", RiffWave(kPcm + kList), C::NoSamples},
        {"an empty data chunk", RiffWave(kPcm + WavChunk("data", {}) + kList), C::NoSamples},
        {"half a sample", RiffWave(kPcm + WavChunk("data", "x")), C::NoSamples},
        {"the plain header alone", Wav(QByteArray()), C::NoSamples},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const VoiceWav wav = Read(c.file);
        EXPECT_EQ(wav.check, c.check);
        EXPECT_FALSE(wav.Taken());
        EXPECT_TRUE(wav.samples.isEmpty());
    }
    // What the user is told comes from the format chunk as found.
    const VoiceWav stereo = Read(Wav(kSamples, 22050, 8, 2));
    EXPECT_EQ(stereo.channels, 2);
    EXPECT_EQ(stereo.rate, 22050u);
    EXPECT_EQ(stereo.bits, 8);
    EXPECT_EQ(Read(RiffWave(WavChunk("fmt ", WavFormatBody(6, 1, 8000, 16)) + kData)).format, 6);
    const VoiceWav floating = Read(extensible(1, 16, 16, kWavSubtypeFloat));
    EXPECT_EQ(floating.format, 0xFFFE);
    EXPECT_EQ(floating.subformat.toString(QUuid::WithBraces).toUpper(),
              QStringLiteral("{00000003-0000-0010-8000-00AA00389B71}"));
    EXPECT_EQ(Read(extensible(1, 16, 20, kWavSubtypePcm)).bits, 20); // the valid bits are what is wrong
    EXPECT_EQ(Read(extensible(1, 24, 24, kWavSubtypePcm)).bits, 24);
}

// A data chunk is read up to the limit. One that claims more than the file holds is refused, whether or not
// the missing bytes lie within the limit: the clip would go out cut short. A size left unset is no claim.
TEST(VoiceWav, TheDataChunkIsReadUpToTheLimitAndAClipCutShortIsRefused) {
    const QByteArray many(40000, 's');
    const VoiceWav limited = Read(Wav(many) + kList);
    EXPECT_EQ(limited.check, VoiceWavCheck::Taken);
    EXPECT_EQ(limited.samples, many.left(kVoiceClipSampleBytes));

    const struct {
        const char* what;
        QByteArray file;
        qint64 claimed;
        qint64 held;
    } cases[] = {
        {"the file ends before the data chunk does", RiffWave(kPcm + kData).chopped(4), 10, 6},
        {"the missing bytes lie past the limit", Wav(many).chopped(5000), 40000, 35000},
        {"no sample at all", RiffWave(kPcm) + "data" + QByteArray::fromHex("10000000"), 16, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const VoiceWav wav = Read(c.file);
        EXPECT_EQ(wav.check, VoiceWavCheck::DataCut);
        EXPECT_EQ(wav.dataSize, c.claimed);
        EXPECT_EQ(wav.dataHeld, c.held);
        EXPECT_TRUE(wav.samples.isEmpty());
    }

    // A size of 4 GiB - 1 is what a writer that streams its samples and never goes back to set the size leaves:
    // the samples run to the end of the file.
    const VoiceWav streamed = Read(RiffWave(kPcm) + "data" + QByteArray(4, '\xFF') + kSamples);
    EXPECT_EQ(streamed.check, VoiceWavCheck::Taken);
    EXPECT_EQ(streamed.samples, kSamples);
}

// A data chunk of odd size ends in half a sample: the whole samples before it are sent, the odd byte is not.
TEST(VoiceWav, AnOddByteAtTheEndOfTheSamplesIsLeftOut) {
    const QByteArray odd = kSamples + "z"; // 11 bytes
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"with its pad byte and a chunk after it", RiffWave(kPcm + WavChunk("data", odd) + kList)},
        {"at the file's end without a pad byte", RiffWave(kPcm + WavChunk("data", odd)).chopped(1)},
        {"in the plain 44-byte header", Wav(odd)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const VoiceWav wav = Read(c.file);
        EXPECT_EQ(wav.check, VoiceWavCheck::Taken);
        EXPECT_EQ(wav.dataSize, 11);
        EXPECT_EQ(wav.samples, kSamples);
    }
}

// The group image takes each clip's samples, at most kVoiceClipSampleBytes of them, and zeros after.
TEST(VoiceWav, GroupImageTakesEachClipsSamples) {
    std::array<QByteArray, 16> samples;
    samples[0] = QByteArray(100000, 'x'); // 31,956 bytes used
    samples[1] = QByteArray(20000, 'y');  // 20,000, then 12,000 zeros
    const QByteArray image = BuildVoiceGroupImage(samples);
    ASSERT_EQ(image.size(), 512000);
    EXPECT_EQ(image.mid(0, 31956), QByteArray(31956, 'x'));
    EXPECT_EQ(image.mid(31956, 44), QByteArray(44, '\0'));
    EXPECT_EQ(image.mid(32000, 20000), QByteArray(20000, 'y'));
    EXPECT_EQ(image.mid(52000, 12000), QByteArray(12000, '\0'));
    EXPECT_EQ(image.mid(64000), QByteArray(512000 - 64000, '\0'));
}

} // namespace
