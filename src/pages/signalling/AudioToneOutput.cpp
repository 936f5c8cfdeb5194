/*
 * Turns alert steps into PCM samples and streams them into one sink on the default audio device.
 * Tone and Pause open the sink on first use, build the whole step with Samples and hand it to
 * Write, so pauses travel through the same stream as tones. Write returns while the last samples
 * are still buffered, so Finish has to follow the last step for the end of the melody to be heard.
 * The waiting loops check the stop flag on each round, and failures are kept as text in
 * m_strError.
 */
#include "pages/signalling/AudioToneOutput.h"

#include "common/Globals.h"
#include "common/UfApp.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace {

// Peak amplitude as a fraction of full scale: in 16-bit samples 0.3 * 32767 gives a peak of about
// 9830.
constexpr double kVolume = 0.3;
constexpr int kFadeMs = 5;
constexpr int kPollMs = 5;          // how soon a stop request silences the output
constexpr int kDrainLimitMs = 2000; // the longest the end of a play waits for the output to run dry

// Why the output cannot sound, in the interface's language; "%1" stands for the output's name.
QString Reason(int text, const QString& device = {}) {
    return CUfApp::GetLangText(text).replace(QStringLiteral("%1"), device);
}

} // namespace

CAudioToneOutput::CAudioToneOutput() = default;

CAudioToneOutput::~CAudioToneOutput() {
    // The reset drops what is still buffered, so destroying the output in mid-play does not let
    // the rest sound.
    if (m_pSink) {
        m_pSink->reset();
        m_pSink->stop();
    }
}

bool CAudioToneOutput::Open() {
    if (m_pSink) {
        return true;
    }
    // A missing device or an unsupported format leaves no sink, so the kept error makes later
    // steps give up without asking for the device again.
    if (!m_strError.isEmpty()) {
        return false;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        m_strError = Reason(81060_txt);
        return false;
    }
    m_format = device.preferredFormat();
    // Samples writes only 16-bit integers and floats. Another preferred format is switched to
    // 16-bit at the device's own rate and channel count, which is why support is checked
    // afterwards.
    if (m_format.sampleFormat() != QAudioFormat::Int16 && m_format.sampleFormat() != QAudioFormat::Float) {
        m_format.setSampleFormat(QAudioFormat::Int16);
    }
    if (!device.isFormatSupported(m_format)) {
        m_strError = Reason(81061_txt, device.description());
        return false;
    }
    m_pSink = std::make_unique<QAudioSink>(device, m_format);
    m_pStream = m_pSink->start();
    if (!m_pStream || m_pSink->error() == QAudio::OpenError || m_pSink->error() == QAudio::FatalError) {
        m_strError = Reason(81062_txt, device.description());
        return false;
    }
    return true;
}

QByteArray CAudioToneOutput::Samples(int frequencyHz, int durationMs) const {
    const int rate = m_format.sampleRate();
    const int channels = std::max(1, m_format.channelCount());
    // The product is taken in 64 bits: at 48000 Hz an int would overflow from about 44.7 seconds.
    // A 250 ms step gives 12000 frames, or 48000 bytes in 16-bit stereo.
    const qint64 frames = static_cast<qint64>(rate) * durationMs / 1000;
    const bool isFloat = m_format.sampleFormat() == QAudioFormat::Float;
    const int sampleBytes = isFloat ? 4 : 2;
    QByteArray bytes(static_cast<qsizetype>(frames * channels * sampleBytes), '\0');
    if (frequencyHz <= 0) {
        return bytes; // silence is zero in both sample formats
    }
    // Fade length in frames, 240 at 48000 Hz; the lower bound of 1 keeps the divisions below away
    // from zero.
    const double fade = std::max(1.0, rate * kFadeMs / 1000.0);
    char* out = bytes.data();
    for (qint64 i = 0; i < frames; ++i) {
        // The smallest of the rising ramp, the falling ramp and 1 wins. A step shorter than two
        // fades never reaches full volume: 240 frames with a 240-frame fade peak at 0.5.
        const double envelope = std::min({1.0, i / fade, (frames - i) / fade});
        const double value = kVolume * envelope * std::sin(2 * std::numbers::pi * frequencyHz * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (isFloat) {
                const auto f = static_cast<float>(value);
                std::memcpy(out, &f, sizeof f);
            } else {
                const auto s = static_cast<int16_t>(std::lround(value * 32767));
                std::memcpy(out, &s, sizeof s);
            }
            out += sampleBytes;
        }
    }
    return bytes;
}

// Feeds the samples as fast as the output takes them; returns when all are written (they sound a buffer's
// length later) or at once on a stop, dropping what is buffered.
void CAudioToneOutput::Write(const QByteArray& samples, const CStopFlag& stop) {
    qsizetype done = 0;
    while (done < samples.size()) {
        if (stop.Requested()) {
            m_pSink->reset();
            return;
        }
        const qsizetype free = std::min<qsizetype>(m_pSink->bytesFree(), samples.size() - done);
        if (free > 0) {
            // A failed write returns -1; counting it as 0 keeps the position from moving
            // backwards.
            done += std::max<qint64>(0, m_pStream->write(samples.constData() + done, free));
        }
        if (m_pSink->error() == QAudio::FatalError) {
            m_strError = Reason(81063_txt);
            return;
        }
        if (done < samples.size()) {
            // This loop holds the thread, so events queued for objects living on it are delivered
            // only here.
            QCoreApplication::processEvents();
            stop.WaitFor(std::chrono::milliseconds(kPollMs));
        }
    }
}

void CAudioToneOutput::Tone(int frequencyHz, int durationMs, const CStopFlag& stop) {
    // Steps of no length, and steps after a stop, leave the device unopened.
    if (durationMs > 0 && !stop.Requested() && Open()) {
        Write(Samples(frequencyHz, durationMs), stop);
    }
}

void CAudioToneOutput::Pause(int durationMs, const CStopFlag& stop) {
    if (durationMs > 0 && !stop.Requested() && Open()) {
        Write(Samples(0, durationMs), stop);
    }
}

void CAudioToneOutput::Finish(const CStopFlag& stop) {
    if (!m_pSink) {
        return;
    }
    // The output runs dry (idle) once everything written has sounded.
    QElapsedTimer waited;
    waited.start();
    // The time limit ends the wait even if the sink never leaves the active state.
    while (!stop.Requested() && m_pSink->state() == QAudio::ActiveState && waited.elapsed() < kDrainLimitMs) {
        QCoreApplication::processEvents();
        stop.WaitFor(std::chrono::milliseconds(kPollMs));
    }
}
