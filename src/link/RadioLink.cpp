#include "link/RadioLink.h"

#include "common/Globals.h"

#include <chrono>
#include <thread>

std::unique_ptr<RadioDevice> g_hUsbDisk;
std::atomic<int> g_bScsiBusy{0};

namespace {

void RealSleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::atomic<LinkSleepFunction> g_sleep{&RealSleep};

thread_local const std::atomic<bool>* t_stop = nullptr;

bool StopRequested() {
    return t_stop != nullptr && t_stop->load();
}

// The pause between two tries; false when a stop was asked for meanwhile, and the exchange then ends.
bool RetryPause() {
    g_sleep.load()(g_nRetryDelay);
    return !StopRequested();
}

// The buffers of the message functions, one set per thread.
thread_local uint8_t t_messageBuffer[kRadioMessageBufferSize];
thread_local uint8_t t_sendFrame[kLinkFrameSize];
thread_local uint8_t t_receiveFrame[kLinkFrameSize];
thread_local RadioLinkFailure t_failure = RadioLinkFailure::None;
// The command of the calling thread's last request, and whether a stop cut its receive's wait short.
thread_local uint16_t t_lastCommand = 0;
thread_local bool t_waitCut = false;

// Marks the link out of step with the radio behind the handle: an exchange's reply did not come whole and
// right after its request (no reply in time, a stop that cut the wait, a reply with another code, a refused
// frame), so the radio may still hold that reply, or the rest of it, or hand it over later.
void MarkOutOfStep(RadioDevice* handle, bool replyOwed) {
    if (handle == nullptr) {
        return;
    }
    handle->linkOutOfStep = true;
    handle->linkReplyOwed = handle->linkReplyOwed || replyOwed;
}

// The pause before reading away what a radio out of step still holds: time for a reply on its way to be
// ready.
constexpr int kSettlePauseMs = 50;
// The longest time reading away may take, should a radio keep handing over data.
constexpr auto kDrainLimit = std::chrono::seconds(4);

ScsiCdb Cdb(uint8_t operation) {
    ScsiCdb cdb;
    cdb.bytes[0] = operation;
    return cdb;
}

// Marks a pass-through call in progress for its duration.
class BusyScope {
public:
    // A read waits, polling every millisecond, until no call is in progress, and claims the flag.
    explicit BusyScope(bool waitForClear) {
        if (!waitForClear) {
            g_bScsiBusy.fetch_add(1);
            return;
        }
        int expected = 0;
        while (!g_bScsiBusy.compare_exchange_weak(expected, 1)) {
            expected = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~BusyScope() { g_bScsiBusy.fetch_sub(1); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Gets the link back in step with a radio before its next request: everything the radio still holds is read
// away, so that a reply that came late is never taken for the reply to a later request (every exchange after
// it would be one reply behind, and a request answered with an earlier one of its own code would go on as if
// the radio had taken it). After a short pause for a reply on its way, reads go on until one brings nothing;
// when a stop cut the last wait short the reply is still to come, and it is given the rest of a whole wait.
// The stop flag is not looked at: the next request must not go out before this is over.
void GetBackInStep(RadioDevice* handle, bool replyOwed) {
    LinkPause(kSettlePauseMs);
    const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
    uint8_t frame[kLinkFrameSize];
    int emptyReadsAllowed = replyOwed ? g_nRetryCount : 1;
    int emptyReads = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const int rc = RawReadOnHandle(handle, frame, kLinkFrameSize);
        if (rc == -1) {
            return; // the device failed: nothing more can be read
        }
        if (rc > 0) {
            emptyReadsAllowed = 1; // what was owed came; anything after it follows at once
            emptyReads = 0;
            continue;
        }
        if (++emptyReads >= emptyReadsAllowed) {
            return;
        }
        g_sleep.load()(g_nRetryDelay);
    }
}

} // namespace

void MarkRadioLinkOutOfStep(RadioDevice* handle) {
    MarkOutOfStep(handle, false);
}

RadioLinkFailure LastRadioLinkFailure() {
    return t_failure;
}

void SetLinkStopFlag(const std::atomic<bool>* flag) {
    t_stop = flag;
}

const std::atomic<bool>* LinkStopFlag() {
    return t_stop;
}

void SetLinkSleepFunction(LinkSleepFunction function) {
    g_sleep.store(function ? function : &RealSleep);
}

void LinkPause(int milliseconds) {
    g_sleep.load()(milliseconds);
}

bool OpenRadioDisk(const QString& path) {
    CloseRadioDisk();
    g_hUsbDisk = OpenRadioDevice(path);
    return g_hUsbDisk != nullptr;
}

int RadioOpenRefusedText() {
    return LastRadioOpenRefused() ? 80900_txt : 0;
}

void CloseRadioDisk() {
    g_hUsbDisk.reset();
}

int RawWriteOnHandle(RadioDevice* handle, const uint8_t* buffer, uint32_t length) {
    if (handle == nullptr) {
        return -1;
    }
    BusyScope busy(false);
    const int rc = handle->Write(Cdb(kScsiRadioWrite), buffer, length);
    return rc == 0 || rc == -2 ? rc : -1;
}

int RawReadOnHandle(RadioDevice* handle, uint8_t* buffer, uint32_t length) {
    if (handle == nullptr) {
        return -1;
    }
    BusyScope busy(true);
    const int rc = handle->Read(Cdb(kScsiRadioRead), buffer, length);
    if (rc == -2 || (rc >= 0 && static_cast<uint32_t>(rc) <= length)) {
        return rc;
    }
    return -1;
}

int RawWrite(const uint8_t* buffer, uint32_t length) {
    return RawWriteOnHandle(g_hUsbDisk.get(), buffer, length);
}

int RawRead(uint8_t* buffer, uint32_t length) {
    return RawReadOnHandle(g_hUsbDisk.get(), buffer, length);
}

bool RawWriteRetryOnHandle(RadioDevice* handle, const uint8_t* buffer, uint32_t length) {
    for (int attempt = 1; attempt <= g_nRetryCount; ++attempt) {
        const int rc = RawWriteOnHandle(handle, buffer, length);
        if (rc == 0) {
            return true;
        }
        if (rc != -2) {
            t_failure = RadioLinkFailure::LinkError;
            return false;
        }
        if (attempt < g_nRetryCount && !RetryPause()) {
            return false;
        }
    }
    t_failure = RadioLinkFailure::NoAnswer;
    return false;
}

bool RawReadRetryOnHandle(RadioDevice* handle, uint8_t* buffer, uint32_t length) {
    for (int attempt = 1; attempt <= g_nRetryCount; ++attempt) {
        const int rc = RawReadOnHandle(handle, buffer, length);
        if (rc < 0) {
            return false;
        }
        if (static_cast<uint32_t>(rc) >= length) {
            return true;
        }
        if (attempt < g_nRetryCount && !RetryPause()) {
            return false;
        }
    }
    return false;
}

bool RawWriteRetry(const uint8_t* buffer, uint32_t length) {
    return RawWriteRetryOnHandle(g_hUsbDisk.get(), buffer, length);
}

bool RawReadRetry(uint8_t* buffer, uint32_t length) {
    return RawReadRetryOnHandle(g_hUsbDisk.get(), buffer, length);
}

int SendRadioMessageOnHandle(RadioDevice* handle, uint16_t command, int length, const uint8_t* data) {
    t_failure = RadioLinkFailure::None;
    const uint16_t n = static_cast<uint16_t>(length);
    if (n != 0 && data == nullptr) {
        t_failure = RadioLinkFailure::LinkError;
        return -1;
    }
    // The message is built in the message buffer; a body that does not fit it is refused.
    if (n > kMaxRadioMessageBody) {
        t_failure = RadioLinkFailure::LinkError;
        return -1;
    }
    if (handle != nullptr && handle->linkOutOfStep) {
        GetBackInStep(handle, handle->linkReplyOwed);
        handle->linkOutOfStep = false;
        handle->linkReplyOwed = false;
    }
    t_lastCommand = command;
    const int messageLength = BuildRadioMessage(command, data, n, t_messageBuffer);
    const int frames = RadioMessageFrameCount(n);
    for (int k = 0; k < frames; ++k) {
        BuildLinkFrame(t_messageBuffer, messageLength, k, frames, t_sendFrame);
        if (!RawWriteRetryOnHandle(handle, t_sendFrame, kLinkFrameSize)) {
            MarkOutOfStep(handle, false); // the radio may have taken the request and answer it
            return -1;
        }
    }
    return 0;
}

int SendRadioMessage(uint16_t command, int length, const uint8_t* data) {
    return SendRadioMessageOnHandle(g_hUsbDisk.get(), command, length, data);
}

int ReceiveRadioMessageOnHandle(RadioDevice* handle, uint16_t* command, uint16_t* length,
                                const uint8_t** data) {
    if (command == nullptr || length == nullptr || data == nullptr) {
        return -2;
    }
    // Only a full frame is a frame. A read that finds nothing ready, a short read (the bytes it missed would
    // be taken as zeros, and lost bytes whose XOR is zero pass both checks) or a SCSI error is tried again; a
    // device failure ends the receive at once.
    const LinkFrameReader readFrame = [handle](uint8_t* frame) {
        for (int attempt = 1; attempt <= g_nRetryCount; ++attempt) {
            const int rc = RawReadOnHandle(handle, frame, kLinkFrameSize);
            if (rc == kLinkFrameSize) {
                return rc;
            }
            if (rc < 0 && rc != -2) {
                t_failure = RadioLinkFailure::LinkError;
                return -1;
            }
            if (attempt < g_nRetryCount && !RetryPause()) {
                t_waitCut = true;
                return -1;
            }
        }
        t_failure = RadioLinkFailure::NoAnswer;
        return -1;
    };
    t_failure = RadioLinkFailure::None;
    t_waitCut = false;
    int rc = AssembleRadioMessage(readFrame, t_receiveFrame, t_messageBuffer, command, length, data);
    if (rc == kOversizedMessage) {
        // A message came, too long to take; dropping its frames may have ended on a read that found none.
        t_failure = RadioLinkFailure::LinkError;
        rc = -1;
    }
    if (rc != 0 && t_failure == RadioLinkFailure::None) {
        t_failure = RadioLinkFailure::LinkError; // frames came, but they made no valid message
    }
    // Nothing is taken as the answer to a request unless it answers it: after a reply that did not come, came
    // spoilt or answers another request, the radio may still hold a reply, and the next request first gets
    // the link back in step.
    if (rc != 0 || *command != RadioReplyCode(t_lastCommand)) {
        MarkOutOfStep(handle, rc != 0 && t_waitCut);
    }
    return rc;
}

int ReceiveRadioMessage(uint16_t* command, uint16_t* length, const uint8_t** data) {
    return ReceiveRadioMessageOnHandle(g_hUsbDisk.get(), command, length, data);
}
