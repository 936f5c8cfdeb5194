#pragma once

#include <functional>

// A pause of the simulated peers: it lasts at least ms, whatever wakes the wait early (a signal, a poll that
// rounds its time down), unless wakeFd (when given) becomes readable: the simulator is stopping, and the
// pause ends at once (false). While it lasts, watchFd (when given) readable calls onWatched (a connection
// waiting to be refused).
bool SimPause(int ms, int wakeFd, int watchFd = -1, const std::function<void()>& onWatched = {});
