#include "link/RadioLink.h"

#include "common/Globals.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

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
// The command of the calling thread's last request, and whether its reply is still to be received.
thread_local uint16_t t_lastCommand = 0;
thread_local bool t_awaitingReply = false;
// The calling thread's last request went out while the radio may have held the start of a cut message (its
// first frame then only ended that message), and the request itself, to go out once more when nothing
// answers it.
thread_local bool t_sentAfterCut = false;
thread_local QByteArray t_cutResend;
// The code of a reply forgiven before the calling thread's last request went out (0: none): should it come
// in place of that request's reply, it is read away.
thread_local uint16_t t_forgivenReply = 0;

// Marks the link out of step with the radio behind the handle: an exchange's reply did not come whole and
// right after its request (no reply in time, a stop that cut the wait, a reply with another code, a refused
// frame, a request that did not all go out), so the radio may still hold that reply, or the rest of it, or
// hand it over later. What it is known to owe is read away, each piece within a whole wait.
void MarkOutOfStep(RadioDevice* handle, RadioLinkOwed owed = {}) {
    if (handle != nullptr) {
        handle->LinkMark().Set(owed);
    }
}

// The pause before reading away what a radio out of step still holds: time for a reply on its way to be
// ready.
constexpr int kSettlePauseMs = 50;
// The longest time reading away what the radio holds beyond what it owes may take, should a radio keep
// handing over data.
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

// How one wait for a frame ended.
enum class FrameWait { Came, DeviceFailed, NoneCame, Stopped };

// Waits for one whole frame: up to g_nRetryCount reads, g_nRetryDelay ms apart, while the radio has none
// ready (a read that finds nothing, a short read: the bytes it missed would be taken as zeros, and lost bytes
// whose XOR is zero pass both checks, or a SCSI error). A device failure ends the wait at once, and so does a
// stop asked for when the wait honours it.
FrameWait WaitForFrame(RadioDevice* handle, uint8_t* frame, bool honourStop) {
    for (int attempt = 1; attempt <= g_nRetryCount; ++attempt) {
        const int rc = RawReadOnHandle(handle, frame, kLinkFrameSize);
        if (rc == kLinkFrameSize) {
            return FrameWait::Came;
        }
        if (rc < 0 && rc != -2) {
            return FrameWait::DeviceFailed;
        }
        if (attempt < g_nRetryCount) {
            g_sleep.load()(g_nRetryDelay);
            if (honourStop && StopRequested()) {
                return FrameWait::Stopped;
            }
        }
    }
    return FrameWait::NoneCame;
}

// A frame that begins a message: it checks and its payload starts with the message's first byte.
bool BeginsMessage(const uint8_t* frame) {
    return XorChecksum(frame, kLinkFrameSize) == 0 && frame[kLinkFrameHeaderSize] == kRadioMessageStart;
}

// How getting back in step ended.
enum class BackInStep {
    Done,         // the radio paid what it owed and holds nothing more: the request may go out
    StillOwing,   // what it owes did not all come within a whole wait for each piece
    Stopped,      // a stop asked for ended it
    DeviceFailed, // nothing more can be read
};

// Takes a frame the radio handed over as payment of what it owes: a further frame of a reply first, else the
// first frame of a reply, which tells how many follow it.
void Pay(RadioLinkOwed& owed, const uint8_t* frame) {
    if (owed.frames > 0) {
        --owed.frames;
    } else if (owed.replies > 0) {
        --owed.replies;
        owed.frames = BeginsMessage(frame) ? frame[2] : 0;
    }
    if (!owed.Any()) {
        owed.replyCode = 0; // paid: nothing more of it may come
    }
}

// Gets the link back in step with a radio before its next request: nothing the radio still holds or hands
// over late is taken for the reply to a later request (every exchange after it would be one reply behind,
// and a request answered with an earlier one of its own code would go on as if the radio had taken it).
// After a short pause for a reply on its way, what the radio owes is read away, each frame and each reply
// within a whole wait; then whatever else it holds, up to the first read that brings nothing, a frame of what
// is still owed counting as paid. Whatever ends it before the radio has paid (a piece that did not come
// within its wait, a stop, a failed device) leaves the link out of step and owing the rest: the request must
// not go out, or it would take what the radio still hands over for its reply. owed is left with what is
// still owed: when Done, what is forgiven.
BackInStep GetBackInStep(RadioDevice* handle, RadioLinkOwed& owed) {
    const auto owing = [handle, &owed](BackInStep how) {
        owed.givenUp = owed.givenUp || how == BackInStep::StillOwing;
        handle->LinkMark().Set(owed);
        return how;
    };
    LinkPause(kSettlePauseMs);
    if (StopRequested()) {
        return owing(BackInStep::Stopped);
    }
    uint8_t frame[kLinkFrameSize];
    while (owed.Any()) {
        const FrameWait wait = WaitForFrame(handle, frame, true);
        if (wait == FrameWait::DeviceFailed) {
            return owing(BackInStep::DeviceFailed);
        }
        if (wait == FrameWait::Stopped) {
            return owing(BackInStep::Stopped);
        }
        if (wait == FrameWait::NoneCame) {
            break; // still owed; what else came meanwhile is read below
        }
        Pay(owed, frame);
    }
    const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (StopRequested()) {
            return owing(BackInStep::Stopped);
        }
        const int rc = RawReadOnHandle(handle, frame, kLinkFrameSize);
        if (rc < 0 && rc != -2) {
            return owing(BackInStep::DeviceFailed);
        }
        if (rc <= 0) {
            break; // nothing more ready
        }
        if (rc == kLinkFrameSize) {
            Pay(owed, frame);
        }
    }
    if (owed.Any() && !owed.lastWait) {
        return owing(BackInStep::StillOwing);
    }
    return BackInStep::Done; // paid, or owed since before the radio was opened anew and no longer waited for
}

} // namespace

void MarkRadioLinkOutOfStep(RadioDevice* handle) {
    MarkOutOfStep(handle);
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

namespace {

// Sends a built message as its frames; false at the first frame that does not go out. The radio may have
// taken the request and answer it; and when it has more than one frame, the radio may hold the start of it
// and wait for the rest.
bool SendFrames(RadioDevice* handle, const uint8_t* message, int messageLength) {
    const int frames = RadioMessageFrameCount(static_cast<uint16_t>(messageLength - kRadioMessageOverhead));
    for (int k = 0; k < frames; ++k) {
        BuildLinkFrame(message, messageLength, k, frames, t_sendFrame);
        if (!RawWriteRetryOnHandle(handle, t_sendFrame, kLinkFrameSize)) {
            RadioLinkOwed owed;
            owed.cut = frames > 1;
            MarkOutOfStep(handle, owed);
            return false;
        }
    }
    return true;
}

// Sends one message. A request that leaves a mode goes out also while the radio still owes what the link
// waited for in vain (its debt stays on the mark).
int SendMessage(RadioDevice* handle, uint16_t command, int length, const uint8_t* data) {
    t_failure = RadioLinkFailure::None;
    t_awaitingReply = false;
    t_sentAfterCut = false;
    t_forgivenReply = 0;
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
    RadioLinkOwed owed;
    bool afterCut = false;
    if (handle != nullptr && handle->LinkMark().Take(&owed)) {
        afterCut = std::exchange(owed.cut, false);
        const BackInStep inStep = GetBackInStep(handle, owed);
        if (afterCut && inStep != BackInStep::Done && !(LeavesMode(command) && inStep == BackInStep::StillOwing)) {
            RadioLinkOwed stillCut;
            stillCut.cut = true;
            MarkOutOfStep(handle, stillCut); // the request does not go out: the cut message is still there
        }
        switch (inStep) {
        case BackInStep::Done:
            t_forgivenReply = owed.replyCode;
            break;
        case BackInStep::StillOwing:
            if (LeavesMode(command)) {
                break;
            }
            t_failure = RadioLinkFailure::OutOfStep;
            return -1;
        case BackInStep::DeviceFailed:
            t_failure = RadioLinkFailure::LinkError;
            return -1;
        case BackInStep::Stopped:
            return -1;
        }
    }
    t_lastCommand = command;
    const int messageLength = BuildRadioMessage(command, data, n, t_messageBuffer);
    t_sentAfterCut = afterCut;
    if (afterCut) {
        t_cutResend = QByteArray(reinterpret_cast<const char*>(t_messageBuffer), messageLength);
    }
    if (!SendFrames(handle, t_messageBuffer, messageLength)) {
        return -1;
    }
    t_awaitingReply = true;
    return 0;
}

} // namespace

int SendRadioMessageOnHandle(RadioDevice* handle, uint16_t command, int length, const uint8_t* data) {
    return SendMessage(handle, command, length, data);
}

int SendRadioMessage(uint16_t command, int length, const uint8_t* data) {
    return SendMessage(g_hUsbDisk.get(), command, length, data);
}

int ReceiveRadioMessageOnHandle(RadioDevice* handle, uint16_t* command, uint16_t* length,
                                const uint8_t** data) {
    if (command == nullptr || length == nullptr || data == nullptr) {
        return -2;
    }
    // Only a full frame is a frame; a device failure ends the receive at once.
    int framesRead = 0;
    int framesAnnounced = 0; // by a first frame that begins a message
    bool waitEnded = false;  // a frame's wait ran out or was cut short by a stop
    const LinkFrameReader readFrame = [handle, &framesRead, &framesAnnounced, &waitEnded](uint8_t* frame) {
        switch (WaitForFrame(handle, frame, true)) {
        case FrameWait::Came:
            if (framesRead++ == 0 && BeginsMessage(frame)) {
                framesAnnounced = frame[2] + 1;
            }
            return kLinkFrameSize;
        case FrameWait::DeviceFailed:
            t_failure = RadioLinkFailure::LinkError;
            break;
        case FrameWait::NoneCame:
            t_failure = RadioLinkFailure::NoAnswer;
            waitEnded = true;
            break;
        case FrameWait::Stopped:
            waitEnded = true;
            break;
        }
        return -1;
    };
    t_failure = RadioLinkFailure::None;
    int rc = AssembleRadioMessage(readFrame, t_receiveFrame, t_messageBuffer, command, length, data);
    if (std::exchange(t_sentAfterCut, false) && t_awaitingReply && framesRead == 0 && waitEnded &&
        t_failure == RadioLinkFailure::NoAnswer) {
        // Nothing answered a request that went out while the radio may have held the start of a cut
        // message: its first frame only ended that message. It goes out once more. Should the radio have
        // taken it after all, a second reply may follow: what comes after this exchange is read away.
        waitEnded = false;
        if (!SendFrames(handle, reinterpret_cast<const uint8_t*>(t_cutResend.constData()),
                        static_cast<int>(t_cutResend.size()))) {
            t_awaitingReply = false;
            return -1;
        }
        MarkOutOfStep(handle);
        t_failure = RadioLinkFailure::None;
        rc = AssembleRadioMessage(readFrame, t_receiveFrame, t_messageBuffer, command, length, data);
    }
    if (rc == 0 && t_forgivenReply != 0 && *command == t_forgivenReply &&
        *command != RadioReplyCode(t_lastCommand)) {
        // The reply to an earlier request, forgiven when the radio was opened anew, came after all: it
        // answers that request, not this one, whose own reply follows it.
        t_forgivenReply = 0;
        framesRead = 0;
        framesAnnounced = 0;
        rc = AssembleRadioMessage(readFrame, t_receiveFrame, t_messageBuffer, command, length, data);
    }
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
    // the link back in step. A wait that ended before what the radio was handing over came leaves it owed:
    // the reply when none of it came (to a request that went out), else the frames its first one announced
    // that did not come.
    const bool awaited = t_awaitingReply;
    t_awaitingReply = false;
    if (rc != 0 || *command != RadioReplyCode(t_lastCommand)) {
        RadioLinkOwed owed;
        if (waitEnded) {
            owed.replies = framesRead == 0 && awaited ? 1 : 0;
            owed.replyCode = owed.replies > 0 ? RadioReplyCode(t_lastCommand) : 0;
            owed.frames = framesRead == 0 ? 0 : std::max(0, framesAnnounced - framesRead);
        }
        MarkOutOfStep(handle, owed);
    }
    return rc;
}

int ReceiveRadioMessage(uint16_t* command, uint16_t* length, const uint8_t** data) {
    return ReceiveRadioMessageOnHandle(g_hUsbDisk.get(), command, length, data);
}
