#pragma once

#include "pages/signalling/ToneOutput.h"

#include <QAudioFormat>

#include <memory>

class QAudioSink;

// Alert tones on the PC's default sound output: each tone is a sine wave of its frequency and duration, with
// short fades so that steps do not click.
class CAudioToneOutput : public IToneOutput {
public:
    CAudioToneOutput();
    ~CAudioToneOutput() override;

    void Tone(int frequencyHz, int durationMs, const CStopFlag& stop) override;
    QString Error() const override { return m_strError; }

private:
    bool Open();
    QByteArray Samples(int frequencyHz, int durationMs) const;

    std::unique_ptr<QAudioSink> m_pSink;
    QAudioFormat m_format;
    QString m_strError;
};
