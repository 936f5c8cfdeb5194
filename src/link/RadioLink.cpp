#include "link/RadioLink.h"

#include "common/Globals.h"
#include "link/RadioDebt.h"

#include <QByteArray>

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

// The calling thread's exchange under way.
struct Exchange {
    uint16_t command = 0;       // the last request
    bool awaitingReply = false; // its reply is still to be received
    // The request went out while the radio may have held the start of a cut message (its first frame then
    // only ended that message), and the request itself, to go out once more when nothing answers it.
    bool afterCut = false;
    QByteArray resend;
    bool heldBack = false; // nothing of the last send was handed to the device
};
thread_local Exchange t_exchange;

// The link is out of step with the radio behind the handle: an exchange's reply did not come whole and right
// after its request (no reply in time, a stop that cut the wait, a reply with another code, a refused frame,
// a request that did not all go out), so the radio may still hold that reply, or the rest of it, or hand it
// over later. What it is known to owe is read away, each piece within a whole wait.
void MarkOutOfStep(RadioDevice* handle, RadioDebt::Account owed = {}) {
    if (handle != nullptr) {
        owed.outOfStep = true;
        RadioDebt::Of(*handle).Add(std::move(owed));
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

// How getting back in step ended.
enum class BackInStep {
    Done,         // the radio paid what it owed and holds nothing more: the request may go out
    StillOwing,   // what it owes did not all come within a whole wait for each piece
    Stopped,      // a stop asked for ended it
    DeviceFailed, // nothing more can be read
};

// Gets the link back in step with a radio before its next request: nothing the radio still holds or hands
// over late is taken for the reply to a later request (every exchange after it would be one reply behind,
// and a request answered with an earlier one of its own code would go on as if the radio had taken it).
// After a short pause for a reply on its way, what the radio owes and is still waited for is read away, each
// frame and each reply within a whole wait; then whatever else it holds, up to the first read that brings
// nothing, a frame of what is owed counting as paid. Whatever ends it before the radio has paid (a piece that
// did not come within its wait, a stop, a failed device) leaves the link out of step and owing the rest: the
// request must not go out, or it would take what the radio still hands over for its reply. What is left of
// the account goes back to the radio's debt: when Done, the replies forgiven, which the request's receive
// reads away should they come in place of its reply.
BackInStep GetBackInStep(RadioDevice* handle, RadioDebt::Account& account) {
    const auto owing = [handle, &account](BackInStep how) {
        if (how == BackInStep::StillOwing) {
            account.WaitedInVain();
        }
        account.outOfStep = how != BackInStep::Done;
        RadioDebt::Of(*handle).Add(std::move(account));
        return how;
    };
    LinkPause(kSettlePauseMs);
    if (StopRequested()) {
        return owing(BackInStep::Stopped);
    }
    uint8_t frame[kLinkFrameSize];
    while (account.WaitsForReply()) {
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
        account.Pay(frame);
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
            account.Pay(frame);
        }
    }
    account.WaitedInVain();
    return owing(account.WaitsForReply() ? BackInStep::StillOwing : BackInStep::Done);
}

} // namespace

void MarkRadioLinkOutOfStep(RadioDevice* handle) {
    MarkOutOfStep(handle);
}

RadioLinkFailure LastRadioLinkFailure() {
    return t_failure;
}

bool LastSendHeldBack() {
    return t_exchange.heldBack;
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
            RadioDebt::Account owed;
            owed.cut = frames > 1;
            MarkOutOfStep(handle, std::move(owed));
            return false;
        }
    }
    return true;
}

// Sends one message. A request that leaves a mode goes out also while the radio still owes what the link
// waited for in vain (its debt stays known).
int SendMessage(RadioDevice* handle, uint16_t command, int length, const uint8_t* data) {
    t_failure = RadioLinkFailure::None;
    t_exchange.awaitingReply = false;
    t_exchange.afterCut = false;
    t_exchange.heldBack = true;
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
    bool afterCut = false;
    RadioDebt::Account account;
    if (handle != nullptr && RadioDebt::Of(*handle).TakeUnsettled(&account)) {
        afterCut = std::exchange(account.cut, false);
        const BackInStep inStep = GetBackInStep(handle, account);
        const bool leaveGoesOut = LeavesMode(command, n, data) && inStep == BackInStep::StillOwing;
        if (afterCut && inStep != BackInStep::Done && !leaveGoesOut) {
            RadioDebt::Account stillCut;
            stillCut.cut = true;
            MarkOutOfStep(handle,
                          std::move(stillCut)); // the request does not go out: the cut message is still there
        }
        switch (inStep) {
        case BackInStep::Done:
            break;
        case BackInStep::StillOwing:
            if (leaveGoesOut) {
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
    t_exchange.command = command;
    const int messageLength = BuildRadioMessage(command, data, n, t_messageBuffer);
    t_exchange.afterCut = afterCut;
    if (afterCut) {
        t_exchange.resend = QByteArray(reinterpret_cast<const char*>(t_messageBuffer), messageLength);
    }
    t_exchange.heldBack = handle == nullptr;
    if (!SendFrames(handle, t_messageBuffer, messageLength)) {
        return -1;
    }
    t_exchange.awaitingReply = true;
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
    // What the frames read so far tell; the reader holds one reference, so that it needs no allocation.
    struct Frames {
        RadioDevice* handle;
        int read = 0;
        int announced = 0;      // by a first frame that begins a message
        bool waitEnded = false; // a frame's wait ran out or was cut short by a stop
    } frames{handle};
    int& framesRead = frames.read;
    int& framesAnnounced = frames.announced;
    bool& waitEnded = frames.waitEnded;
    const LinkFrameReader readFrame = [&frames](uint8_t* frame) {
        switch (WaitForFrame(frames.handle, frame, true)) {
        case FrameWait::Came:
            if (frames.read++ == 0 && BeginsRadioMessage(frame)) {
                frames.announced = frame[2] + 1;
            }
            return kLinkFrameSize;
        case FrameWait::DeviceFailed:
            t_failure = RadioLinkFailure::LinkError;
            break;
        case FrameWait::NoneCame:
            t_failure = RadioLinkFailure::NoAnswer;
            frames.waitEnded = true;
            break;
        case FrameWait::Stopped:
            frames.waitEnded = true;
            break;
        }
        return -1;
    };
    t_failure = RadioLinkFailure::None;
    int rc = AssembleRadioMessage(readFrame, t_receiveFrame, t_messageBuffer, command, length, data);
    if (std::exchange(t_exchange.afterCut, false) && t_exchange.awaitingReply && framesRead == 0 &&
        waitEnded && t_failure == RadioLinkFailure::NoAnswer) {
        // Nothing answered a request that went out while the radio may have held the start of a cut
        // message: its first frame only ended that message. It goes out once more. Should the radio have
        // taken it after all, a second reply may follow: what comes after this exchange is read away.
        waitEnded = false;
        if (!SendFrames(handle, reinterpret_cast<const uint8_t*>(t_exchange.resend.constData()),
                        static_cast<int>(t_exchange.resend.size()))) {
            t_exchange.awaitingReply = false;
            return -1;
        }
        MarkOutOfStep(handle);
        t_failure = RadioLinkFailure::None;
        rc = AssembleRadioMessage(readFrame, t_receiveFrame, t_messageBuffer, command, length, data);
    }
    const uint16_t own = RadioReplyCode(t_exchange.command);
    // A reply the radio owed from before this request (its request's wait ran out, or it was forgiven when
    // the radio was opened anew) that comes in place of this request's: read away, and this request's own
    // reply awaited within the same wait. The radio hands them over in order. A reply with this request's own
    // code (a leave sent again while the first one's reply was owed) that nothing follows within a whole wait
    // was this request's own: the one owed never came, and it is owed no longer.
    while (rc == 0 && handle != nullptr && RadioDebt::Of(*handle).PaidBy(*command, *command == own)) {
        const bool ownCode = *command == own;
        framesRead = 0;
        framesAnnounced = 0;
        rc = AssembleRadioMessage(readFrame, t_receiveFrame, t_messageBuffer, command, length, data);
        if (ownCode && rc != 0 && framesRead == 0 && t_failure == RadioLinkFailure::NoAnswer) {
            rc = 0; // the reply read away is still the one received
            t_failure = RadioLinkFailure::None;
            waitEnded = false;
            break;
        }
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
    const bool awaited = t_exchange.awaitingReply;
    t_exchange.awaitingReply = false;
    if (rc == 0 && *command == own) {
        if (handle != nullptr) {
            RadioDebt::Of(*handle).Answered();
        }
        return rc;
    }
    RadioDebt::Account owed;
    if (waitEnded) {
        if (framesRead == 0 && awaited) {
            owed.replies.push_back({own, 0, RadioDebt::Owing::Due});
        } else if (framesRead > 0 && framesAnnounced > framesRead) {
            owed.replies.push_back({0, framesAnnounced - framesRead, RadioDebt::Owing::Due});
        }
    }
    MarkOutOfStep(handle, std::move(owed));
    return rc;
}

int ReceiveRadioMessage(uint16_t* command, uint16_t* length, const uint8_t** data) {
    return ReceiveRadioMessageOnHandle(g_hUsbDisk.get(), command, length, data);
}
