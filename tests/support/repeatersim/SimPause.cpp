#include "SimPause.h"

#include <chrono>
#include <poll.h>

bool SimPause(int ms, int wakeFd, int watchFd, const std::function<void()>& onWatched) {
    using Clock = std::chrono::steady_clock;
    // The clock, not the poll's return, tells when the pause is over; each wait is the time left rounded up
    // to whole milliseconds, so that no wait ends before it.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {onWatched ? watchFd : -1, POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        if (fds[0].revents & POLLIN) {
            return false;
        }
        if (fds[1].revents & POLLIN) {
            onWatched();
        }
    }
    return true;
}
