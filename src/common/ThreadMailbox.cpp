/*
 * Queues posted work under a lock and runs it in batches on the mailbox's thread.
 */
#include "common/ThreadMailbox.h"

CThreadMailbox::CThreadMailbox() {
    connect(this, &CThreadMailbox::Arrived, this, &CThreadMailbox::RunWaiting, Qt::QueuedConnection);
}

CThreadMailbox::~CThreadMailbox() = default;

void CThreadMailbox::Post(std::function<void()> work) {
    {
        std::lock_guard lock(m_lock);
        m_waiting.push_back(std::move(work));
    }
    emit Arrived();
}

void CThreadMailbox::RunWaiting() {
    std::deque<std::function<void()>> work;
    {
        std::lock_guard lock(m_lock);
        // Swapping the queue out frees the lock, so running work may itself call Post.
        work.swap(m_waiting);
    }
    for (const std::function<void()>& w : work) {
        w();
    }
}
