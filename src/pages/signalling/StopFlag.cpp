/*
 * Passes a stop request between threads through a mutex-guarded flag and a condition variable.
 */
#include "pages/signalling/StopFlag.h"

void CStopFlag::Request() {
    {
        std::lock_guard lock(m_mutex);
        m_bRequested = true;
    }
    m_changed.notify_all();
}

bool CStopFlag::Requested() const {
    std::lock_guard lock(m_mutex);
    return m_bRequested;
}

bool CStopFlag::WaitFor(std::chrono::milliseconds duration) const {
    std::unique_lock lock(m_mutex);
    // The predicate catches a request made before the wait and ignores spurious wake-ups.
    return m_changed.wait_for(lock, duration, [this] { return m_bRequested; });
}
