#pragma once

#include "common/ThreadMailbox.h"

#include <QByteArray>
#include <QObject>

#include <thread>
#include <vector>

// Writes the picked voice groups to the radio on a worker thread, one group image after another: the load
// command with the group's code, the 512,000-byte image in 512-byte transfers and the two status packets.
// A group that fails does not stop the next one; a refused load command ends the write. Progress and the
// outcome reach the owner's thread as queued signals; the destructor joins the worker.
class CVoiceWriteJob : public QObject {
    Q_OBJECT
public:
    struct Group {
        uint8_t code = 0;
        QByteArray image; // kVoiceGroupBytes
    };
    enum class Outcome { AllWritten, SomeFailed, CommandRefused };
    Q_ENUM(Outcome)

    explicit CVoiceWriteJob(QObject* parent = nullptr);
    ~CVoiceWriteJob() override;

    bool Start(std::vector<Group> groups); // on the radio disk handle; false when one runs already
    bool IsRunning() const { return m_bRunning; }
    void Join();
    Outcome Run(const std::vector<Group>& groups);

signals:
    void GroupStarted(int index); // the index of the group in the list given to Start
    void Progress(int blocks);    // blocks of the current group written, 0 to 1000
    void Finished(CVoiceWriteJob::Outcome outcome);

private:
    // Hands the outcome over to the job's thread by plain C++ synchronisation, which ThreadSanitizer follows:
    // a queued signal would copy it through Qt's event queue, which it cannot see.
    CThreadMailbox m_finished;
    std::thread m_thread;
    std::atomic<bool> m_bRunning{false};
};
