/*
 * Plays an alert pattern on a worker thread and reports the end, with any error text, through
 * Finished. Play starts the thread, Run walks the steps there, and OnThreadFinished cleans up and
 * makes the player ready again. The threads share only a stop flag and an error string, both held
 * by shared pointers.
 */
#include "pages/signalling/AlertPlayer.h"

#include "pages/signalling/AudioToneOutput.h"

#include <QThread>

CAlertPlayer::CAlertPlayer(QObject* parent)
    : QObject(parent), m_factory([] { return std::make_unique<CAudioToneOutput>(); }) {}

CAlertPlayer::~CAlertPlayer() {
    if (m_pThread) {
        // The request must come before the wait: a pattern with 0 passes repeats until it is
        // stopped.
        m_pStop->Request();
        m_pThread->wait();
        delete m_pThread;
    }
}

bool CAlertPlayer::Play(const AlertPattern& pattern) {
    if (m_pThread || !m_factory) {
        return false;
    }
    m_pStop = std::make_shared<CStopFlag>();
    m_pError = std::make_shared<QString>();
    // Captures copies and shared pointers but not the player itself; the output is created, used
    // and destroyed on the worker thread.
    m_pThread = QThread::create([pattern, factory = m_factory, stop = m_pStop, error = m_pError] {
        std::unique_ptr<IToneOutput> output = factory();
        if (output) {
            Run(pattern, *output, *stop);
            if (!stop->Requested() && output->Error().isEmpty()) {
                output->Finish(*stop);
            }
            *error = output->Error();
        }
    });
    // The queued connection runs the slot on the player's thread, where waiting for the worker and
    // deleting it is possible.
    connect(m_pThread, &QThread::finished, this, &CAlertPlayer::OnThreadFinished, Qt::QueuedConnection);
    m_pThread->start();
    return true;
}

// Only asks for the end and returns at once; Finished follows later.
void CAlertPlayer::Stop() {
    if (m_pStop) {
        m_pStop->Request();
    }
}

void CAlertPlayer::OnThreadFinished() {
    if (!m_pThread) {
        return;
    }
    m_pThread->wait();
    delete m_pThread;
    // Play refuses to start while this pointer is set.
    m_pThread = nullptr;
    emit Finished(*m_pError);
}

void CAlertPlayer::Run(const AlertPattern& pattern, IToneOutput& output, const CStopFlag& stop) {
    for (int pass = 0; (pattern.passes == 0 || pass < pattern.passes) && !stop.Requested(); ++pass) {
        // The interval falls between passes, so three passes have two intervals.
        if (pass > 0) {
            output.Pause(pattern.intervalSeconds * 1000, stop);
        }
        int sounded = 0;
        for (const AlertPattern::Step& step : pattern.steps) {
            if (stop.Requested() || !output.Error().isEmpty()) {
                return;
            }
            if (step.durationMs <= 0) {
                continue;
            }
            if (step.frequencyHz > 0) {
                output.Tone(step.frequencyHz, step.durationMs, stop);
            } else {
                output.Pause(step.durationMs, stop);
            }
            // Silent steps count too: a 200 ms tone and a 100 ms pause give 300.
            sounded += step.durationMs;
        }
        // A pattern that takes no time at all would repeat without end: it is played once.
        if (sounded == 0 && pattern.intervalSeconds == 0) {
            return;
        }
    }
}
