#pragma once

#include "pages/signalling/ToneOutput.h"

#include <QAudioFormat>

#include <memory>

class QAudioSink;
class QIODevice;

// Alert tones on the PC's default sound output: one stream for the whole play, into which each tone is
// written as a sine wave of its frequency and duration (with short fades so that steps do not click) and each
// pause as silence, so the melody keeps its timing. A stop drops what is still buffered.
class CAudioToneOutput : public IToneOutput {
public:
    CAudioToneOutput();
    ~CAudioToneOutput() override;

    void Tone(int frequencyHz, int durationMs, const CStopFlag& stop) override;
    void Pause(int durationMs, const CStopFlag& stop) override;
    void Finish(const CStopFlag& stop) override;
    QString Error() const override { return m_strError; }

private:
    bool Open();
    QByteArray Samples(int frequencyHz, int durationMs) const;
    void Write(const QByteArray& samples, const CStopFlag& stop);

    std::unique_ptr<QAudioSink> m_pSink;
    QIODevice* m_pStream = nullptr;
    QAudioFormat m_format;
    QString m_strError;
};
