#include "pages/signalling/AudioToneOutput.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace {

constexpr double kVolume = 0.3;
constexpr int kFadeMs = 5;
constexpr int kPollMs = 10; // how soon a stop request ends a tone
constexpr int kDrainSlackMs = 500;

} // namespace

CAudioToneOutput::CAudioToneOutput() = default;
CAudioToneOutput::~CAudioToneOutput() {
    if (m_pSink) {
        m_pSink->stop();
    }
}

bool CAudioToneOutput::Open() {
    if (m_pSink) {
        return true;
    }
    if (!m_strError.isEmpty()) {
        return false;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        m_strError = QStringLiteral("no sound output device");
        return false;
    }
    m_format = device.preferredFormat();
    if (m_format.sampleFormat() != QAudioFormat::Int16 && m_format.sampleFormat() != QAudioFormat::Float) {
        m_format.setSampleFormat(QAudioFormat::Int16);
    }
    if (!device.isFormatSupported(m_format)) {
        m_strError =
            QStringLiteral("the sound output %1 plays no format the tones can use").arg(device.description());
        return false;
    }
    m_pSink = std::make_unique<QAudioSink>(device, m_format);
    return true;
}

QByteArray CAudioToneOutput::Samples(int frequencyHz, int durationMs) const {
    const int rate = m_format.sampleRate();
    const int channels = std::max(1, m_format.channelCount());
    const qint64 frames = static_cast<qint64>(rate) * durationMs / 1000;
    const qint64 fade = std::max<qint64>(1, static_cast<qint64>(rate) * kFadeMs / 1000);
    const bool isFloat = m_format.sampleFormat() == QAudioFormat::Float;
    const int sampleBytes = isFloat ? 4 : 2;
    QByteArray bytes(static_cast<qsizetype>(frames * channels * sampleBytes), '\0');
    char* out = bytes.data();
    for (qint64 i = 0; i < frames; ++i) {
        const double envelope =
            std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(frames - i) / fade});
        const double value = kVolume * envelope * std::sin(2 * std::numbers::pi * frequencyHz * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (isFloat) {
                const float f = static_cast<float>(value);
                std::memcpy(out, &f, 4);
            } else {
                const auto s = static_cast<int16_t>(std::lround(value * 32767));
                std::memcpy(out, &s, 2);
            }
            out += sampleBytes;
        }
    }
    return bytes;
}

void CAudioToneOutput::Tone(int frequencyHz, int durationMs, const CStopFlag& stop) {
    if (durationMs <= 0 || stop.Requested() || !Open()) {
        return;
    }
    QByteArray samples = Samples(frequencyHz, durationMs);
    QBuffer buffer(&samples);
    buffer.open(QIODevice::ReadOnly);
    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Played out when the sink ran dry; a sink that never starts ends the tone after its time anyway.
        if (stop.Requested() || m_pSink->state() == QAudio::IdleState ||
            m_pSink->state() == QAudio::StoppedState || elapsed.elapsed() > durationMs + kDrainSlackMs) {
            loop.quit();
        }
    });
    m_pSink->start(&buffer);
    if (m_pSink->error() == QAudio::OpenError || m_pSink->error() == QAudio::FatalError) {
        m_strError = QStringLiteral("the sound output could not be opened");
        m_pSink->stop();
        return;
    }
    poll.start(kPollMs);
    loop.exec();
    m_pSink->stop();
}
