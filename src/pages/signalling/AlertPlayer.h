#pragma once

#include "pages/signalling/ToneOutput.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QThread;

// What one play of a user-defined alert sounds: a copy taken when Play is pressed, so the player never reads
// the page while the user edits it.
struct AlertPattern {
    static constexpr int kSteps = 14;
    struct Step {
        int frequencyHz = 0; // 0: a pause
        int durationMs = 0;
    };
    int passes = 1;          // 0: until stopped
    int intervalSeconds = 0; // between two passes
    std::array<Step, kSteps> steps{};
};

// Plays alert patterns on a worker thread of its own through a tone output made on that thread. Stop returns
// at once and the worker ends before its next step (a tone or pause under way ends early); Finished follows
// on the user-interface thread. Destroying the player stops and ends the worker.
class CAlertPlayer : public QObject {
    Q_OBJECT
public:
    using OutputFactory = std::function<std::unique_ptr<IToneOutput>()>;

    explicit CAlertPlayer(QObject* parent = nullptr);
    ~CAlertPlayer() override;

    void SetOutputFactory(OutputFactory factory) { m_factory = std::move(factory); }
    // Starts playing; false (and nothing starts) while a play is still under way or ending.
    bool Play(const AlertPattern& pattern);
    void Stop();
    bool Busy() const { return m_pThread != nullptr; }

    // The whole play on the calling thread (the worker's body).
    static void Run(const AlertPattern& pattern, IToneOutput& output, const CStopFlag& stop);

signals:
    // The play ended (all passes done, stopped, or the output failed: error says why, empty otherwise).
    void Finished(const QString& error);

private:
    void OnThreadFinished();

    OutputFactory m_factory;
    QThread* m_pThread = nullptr;
    std::shared_ptr<CStopFlag> m_pStop;
    std::shared_ptr<QString> m_pError;
};
