#include "link/TuningTransfer.h"

#include "link/RadioCommand.h"
#include "link/RadioLink.h"

#include <QThread>

#include <atomic>

namespace TuningTransfer {

namespace {

constexpr int kIdentityAt = 3;
constexpr int kMinIdentityWord = 151;
constexpr int kBandLowAt = kIdentityAt + 148;
constexpr int kBandHighAt = kIdentityAt + 150;

uint16_t U16(const QByteArray& b, int at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// One request; false when it did not go out.
bool Send(uint16_t command, const QByteArray& request) {
    return SendRadioMessage(command, static_cast<int>(request.size()),
                            reinterpret_cast<const uint8_t*>(request.constData())) == 0;
}

// The reply to the request just sent; false when none came or its code is not the expected one.
bool Receive(uint16_t command, QByteArray& reply) {
    uint16_t code = 0;
    uint16_t length = 0;
    const uint8_t* data = nullptr;
    if (ReceiveRadioMessage(&code, &length, &data) != 0 || code != RadioReplyCode(command)) {
        return false;
    }
    reply = data ? QByteArray(reinterpret_cast<const char*>(data), length) : QByteArray();
    return true;
}

// The text of a failed exchange: the radio still owing an earlier reply is told as such.
int FailedText() {
    return LastRadioLinkFailure() == RadioLinkFailure::OutOfStep ? kOutOfStepText : kFailedText;
}

// True when the calling thread's exchange has been asked to stop.
bool StopAsked() {
    const std::atomic<bool>* stop = LinkStopFlag();
    return stop != nullptr && stop->load();
}

// The table's request and its reply. Once the request has gone, a stop asked for no longer cuts the wait for
// the reply: the radio has the request and acts on it, and the exchange ends as it does. stopped tells
// whether a stop kept the request from going.
bool TableExchange(uint16_t command, const QByteArray& request, QByteArray& reply, bool* stopped) {
    if (!Send(command, request)) {
        *stopped = StopAsked();
        return false;
    }
    *stopped = false;
    const LinkStopScope unstoppable(nullptr);
    return Receive(command, reply);
}

} // namespace

bool Enter(uint8_t mode, Entry& entry, int* failedText) {
    if (!Send(CMD_ENTER_PROGRAM, QByteArray(1, static_cast<char>(mode)))) {
        if (failedText) {
            *failedText = FailedText();
        }
        if (LastRadioLinkFailure() == RadioLinkFailure::LinkError) {
            Leave(1); // the request's frame may have reached the radio although its transfer failed
        }
        return false;
    }
    // From here on the radio has the request and may be in programming mode, where it would stay: every
    // failed entry (no reply in time, a stop ending the wait, a reply refused) tells it to leave.
    QByteArray reply;
    // Every field is read only once the body is known to hold it.
    bool accepted = Receive(CMD_ENTER_PROGRAM, reply) && reply.size() >= kBandHighAt + 2 &&
                    U16(reply, 1) >= kMinIdentityWord;
    Entry got;
    if (accepted) {
        got.identity = reply.mid(kIdentityAt);
        got.lowMhz = U16(reply, kBandLowAt);
        got.highMhz = U16(reply, kBandHighAt);
        got.points = got.highMhz - got.lowMhz + 1;
        CTuningTable::Points points;
        accepted = CTuningTable::PointsOf(got.points, points);
    }
    if (!accepted) {
        if (failedText) {
            *failedText = FailedText();
        }
        Leave(1);
        return false;
    }
    entry = got;
    return true;
}

void Leave(uint8_t failed) {
    // The leave is what a stop waits for: a radio busy at that moment still gets it, with the link's retries.
    const LinkStopScope unstoppable(nullptr);
    QByteArray reply;
    if (Send(CMD_EXIT_PROGRAM, QByteArray(1, static_cast<char>(failed)))) {
        Receive(CMD_EXIT_PROGRAM, reply);
    }
}

int Read(CTuningTable& table, Entry& entry) {
    int failed = kFailedText;
    if (!Enter(kReadMode, entry, &failed)) {
        return StopAsked() ? kStoppedReadText : failed;
    }
    QThread::msleep(50);
    if (StopAsked()) {
        Leave(1);
        return kStoppedReadText;
    }
    QByteArray reply;
    bool stopped = false;
    if (!TableExchange(CMD_READ_PARAM, {}, reply, &stopped) || reply.size() != CTuningTable::kTableBytes ||
        !table.TakeReply(reply)) {
        failed = stopped ? kStoppedReadText : FailedText();
        Leave(1);
        return failed;
    }
    Leave(0);
    return 0;
}

int Write(const CTuningTable& table, const Band& band, Entry& entry) {
    int failed = kFailedText;
    if (!Enter(kWriteMode, entry, &failed)) {
        return StopAsked() ? kStoppedWriteText : failed;
    }
    const bool edgesKnown = band.lowMhz != 0 || band.highMhz != 0;
    if (entry.points != band.points ||
        (edgesKnown && (entry.lowMhz != band.lowMhz || entry.highMhz != band.highMhz)) ||
        (band.byTestFrequencies && table.TestFrequencyOutside(entry.lowMhz, entry.highMhz) != 0)) {
        Leave(1);
        return kOtherBandText;
    }
    QThread::msleep(50);
    if (StopAsked()) {
        Leave(1);
        return kStoppedWriteText;
    }
    QByteArray reply;
    bool stopped = false;
    if (!TableExchange(CMD_WRITE_TUNING, table.Request(), reply, &stopped)) {
        failed = stopped ? kStoppedWriteText : FailedText();
        Leave(1);
        return failed;
    }
    Leave(0);
    return 0;
}

} // namespace TuningTransfer
