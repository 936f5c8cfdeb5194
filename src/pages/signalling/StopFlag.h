#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A stop request shared between the user-interface thread and a worker: the worker waits on it and ends any
// wait as soon as the request is made.
class CStopFlag {
public:
    void Request();
    bool Requested() const;
    // Waits up to duration or until a stop is requested; true when one is.
    bool WaitFor(std::chrono::milliseconds duration) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_bRequested = false;
};
