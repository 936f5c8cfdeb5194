#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

// Hands work from other threads to the thread the mailbox lives in, in the order it was posted: the work is
// kept under a mutex, and a queued signal wakes the mailbox's thread, which runs everything waiting. The
// hand-over is plain C++ synchronisation, which ThreadSanitizer follows (a queued call of Qt's own passes
// through Qt's event queue, which it cannot see into). Every thread that posts must have stopped before
// the mailbox goes; work still waiting then is dropped.
class CThreadMailbox : public QObject {
    Q_OBJECT
public:
    // Lives in the calling thread.
    CThreadMailbox();
    ~CThreadMailbox() override;

    // Any thread.
    void Post(std::function<void()> work);

signals:
    void Arrived();

private:
    void RunWaiting();

    std::mutex m_lock;
    std::deque<std::function<void()>> m_waiting;
};
