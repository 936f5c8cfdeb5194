#pragma once

#include "common/Base.h"
#include "link/RadioLink.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

// The program's text of a language id, as the dialogs show it.
inline QString Text(int id) {
    return CBase::GetLangText(id);
}

// A link pause that returns at once, so that the transfers' retry pauses cost no time.
inline void NoSleep(int) {}

// The link's pause between reads, closed while a test acts at the moment an answer is awaited: the radio has
// taken the request, and the dialog's worker waits for the answer until the gate opens. Open, it does not
// wait, as NoSleep.
inline std::atomic<bool> g_gateClosed{false};

inline void GateSleep(int) {
    while (g_gateClosed.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class SleepGate {
public:
    SleepGate() {
        g_gateClosed = true;
        SetLinkSleepFunction(&GateSleep);
    }
    ~SleepGate() { Open(); }
    SleepGate(const SleepGate&) = delete;
    SleepGate& operator=(const SleepGate&) = delete;
    void Open() { g_gateClosed = false; }
};
