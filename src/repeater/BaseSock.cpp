/*
 * Runs one TCP connection through its life: Create makes the descriptor, Connect uses it up or
 * brings it to connected or busy, and Close resets it. Received bytes pass through Took, which
 * looks for the refusal in the first line, before the caller gets them or DrainInput drops them.
 * Bytes put back are served before the network is read. Waits poll the socket and the wake-up
 * descriptor together, and the time of the last receipt decides whether a heartbeat is sent at
 * all.
 */
#include "repeater/BaseSock.h"

#include "platform/CodePage.h"
#include "repeater/LineReader.h"

#include <QDebug>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kHeartbeatMark = "TEST_CHCU_TO_OAM:HEARTBEAT";
const QByteArray kBusyMark = "Server busy";
constexpr int kHeartbeatReplyBytes = 32;
constexpr int kHeartbeatReplyWaitMs = 200;
constexpr int kDrainPiece = 1024;
// Bounds each wait for room in the send buffer, not the whole send: it starts anew after every
// piece that gets through.
constexpr int kSendWaitMs = 5000;

int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The first IPv4 address of a dotted address or a host name.
bool Resolve(const QString& host, sockaddr_in& address) {
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toLatin1().constData(), nullptr, &hints, &found) != 0 || !found) {
        return false;
    }
    address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    freeaddrinfo(found);
    return true;
}

// Whether text ends with a beginning of the busy mark ("S", "Serv", "Server bus"): the rest may follow.
bool EndsInsideBusyMark(QByteArrayView text) {
    // Starts one byte short of the mark (10 of its 11), since callers look for the whole mark
    // themselves.
    for (qsizetype n = std::min(text.size(), kBusyMark.size() - 1); n > 0; --n) {
        if (text.endsWith(QByteArrayView(kBusyMark).first(n))) {
            return true;
        }
    }
    return false;
}

// The command name of a line ("TEST_OAM_TO_CHCU:MODE" of "TEST_OAM_TO_CHCU:MODE3;"), for traces.
QByteArray LineName(const QByteArray& bytes) {
    qsizetype end = 0;
    while (end < bytes.size() && end < 48 &&
           (std::isalnum(static_cast<unsigned char>(bytes[end])) || bytes[end] == '_' || bytes[end] == ':')) {
        ++end;
    }
    return bytes.left(end);
}

} // namespace

BaseSock::BaseSock() : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), clock_(SteadyMs) {
    lastReceive_ = clock_();
}

BaseSock::~BaseSock() {
    Close();
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
    }
}

bool BaseSock::Create() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return fd_ >= 0;
}

// The descriptor is a counter, so several calls before a wait merge into one wake-up, and a call
// made while nobody waits ends the next wait that polls.
void BaseSock::Interrupt() {
    const uint64_t one = 1;
    if (wakeFd_ >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
}

void BaseSock::Trace(const char* what, const QByteArray& bytes) const {
    if (s_tracing) {
        qDebug().noquote() << "repeater link" << what << LineName(bytes) << bytes.size() << "bytes";
    }
}

int BaseSock::WaitReadable(int timeoutMs) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int n = ::poll(fds, 2, timeoutMs);
    if (n < 0) {
        return errno == EINTR ? 0 : -1;
    }
    // The wake-up wins over data that is ready as well; that data stays in the socket. Reading the
    // counter sets it back to 0, otherwise every later wait would end at once.
    if (fds[1].revents & POLLIN) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &count, sizeof count);
        return -1;
    }
    if (n == 0) {
        return 0;
    }
    // Also reached on a hang-up or socket error without data, so that the recv that follows
    // reports it.
    return 1;
}

bool BaseSock::WaitWritable(int timeoutMs) {
    pollfd fds[2] = {{fd_, POLLOUT, 0}, {wakeFd_, POLLIN, 0}};
    const int n = ::poll(fds, 2, timeoutMs);
    if (n <= 0 || (fds[1].revents & POLLIN)) {
        if (n > 0) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &count, sizeof count);
        }
        return false;
    }
    return (fds[0].revents & POLLOUT) != 0;
}

// Needs a fresh descriptor from Create each time: a failed attempt closes it, so a retry has to
// call Create again.
bool BaseSock::Connect(const QString& host, uint16_t port) {
    if (fd_ < 0) {
        return false;
    }
    address_ = host;
    port_ = port;
    greeting_.clear();
    outOfStep_ = false;
    sockaddr_in target{};
    if (!Resolve(host, target)) {
        Close();
        return false;
    }
    target.sin_port = htons(port);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    bool connected = ::connect(fd_, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
    if (!connected && errno == EINPROGRESS && WaitWritable(kConnectBudgetMs)) {
        // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
        int error = 0;
        socklen_t length = sizeof error;
        connected = ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    if (!connected) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    const int bufferSize = 65535;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
    missed_ = 0;
    lastReceive_ = clock_();
    state_ = kConnected;
    firstLine_.clear();
    firstLineOpen_ = readsGreeting_;
    if (!readsGreeting_) {
        return true;
    }
    // The greeting is waited for until its line has ended; a "Server busy" cut by the network counts once it
    // is whole, however many pieces it came in, and also without its line end: more text cannot take the
    // mark away. A greeting that has stopped inside the mark when the greeting wait ends is read on: the mark
    // may still be on its way.
    const auto busy = [](QByteArrayView text) {
        return text.contains(kBusyMark) ? LineReader::Holds::Whole : LineReader::Holds::Nothing;
    };
    // The second round runs only when the first ended inside the mark: after "Serv" within 1000
    // ms, up to 5000 ms more are allowed for "er busy". The reader needs its own scope, because
    // its destructor puts the unfinished line into putBack_, which the test below examines and the
    // second reader receives first.
    for (int waitMs : {kGreetingWaitMs, kBusyMarkWaitMs}) {
        {
            LineReader reader(*this, waitMs);
            for (const QByteArray& line : reader.Lines(busy)) {
                // The reader strips line ends, so they are added again here, also after a busy
                // mark that came without one.
                greeting_ += line + "\r\n";
            }
        }
        if (fd_ < 0 || greeting_.contains(kBusyMark) || !EndsInsideBusyMark(putBack_)) {
            break;
        }
    }
    if (greeting_.contains(kBusyMark)) {
        state_ = kBusy; // also when the repeater closed the connection after saying so
        return true;
    }
    return fd_ >= 0; // false: the repeater closed the connection at once
}

// Collects the first line across pieces, so that "Server b" followed by "usy" is still found. It
// can turn the state to busy long after Connect has returned. Bytes served from putBack_ do not
// come through here again, as they were seen when they first arrived.
void BaseSock::Took(const char* bytes, qsizetype n) {
    if (!firstLineOpen_) {
        return;
    }
    const QByteArrayView piece(bytes, n);
    const qsizetype end = piece.indexOf('\n');
    firstLine_ += end < 0 ? piece : piece.first(end);
    if (firstLine_.contains(kBusyMark)) {
        state_ = kBusy; // the greeting, whenever it came, refuses this client
    }
    // Far longer than a greeting: whatever follows is no greeting any more.
    constexpr qsizetype kGreetingBytes = 512;
    if (end >= 0 || state_ == kBusy || firstLine_.size() >= kGreetingBytes) {
        firstLineOpen_ = false;
        firstLine_.clear();
    }
}

void BaseSock::PeerClosed() {
    // Read before Close, which sets the state to closed.
    const bool busy = state_ == kBusy;
    Close();
    if (busy) {
        state_ = kBusy; // as when the repeater closes the connection right after saying so
    }
}

void BaseSock::Close() {
    if (fd_ >= 0) {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        fd_ = -1;
    }
    state_ = kClosed;
    lastReceive_ = 0;
    // Leftovers of this connection must not be read as the start of the next one. The address,
    // port and greeting stay readable after closing.
    putBack_.clear();
    outOfStep_ = false;
    firstLineOpen_ = false;
    firstLine_.clear();
}

int BaseSock::SendText(const QString& text) {
    return Send(CodePage::FromUnicode(text, CodePage::DefaultAnsi()));
}

int BaseSock::Send(const QByteArray& bytes, bool secret) {
    if (fd_ < 0) {
        return -1;
    }
    const bool heartbeat = bytes.contains(kHeartbeatMark);
    // Recent input already proves the link alive. Connect sets lastReceive_ too: connected at
    // 10000 with nothing received since, a heartbeat at 12999 is held back and one at 13000 is
    // sent.
    if (heartbeat && clock_() - lastReceive_ < kHeartbeatPauseMs) {
        return 0;
    }
    if (bytes.isEmpty()) {
        return 0;
    }
    if (!heartbeat && !secret) {
        Trace("send", bytes);
    }
    if (!keepInput_) {
        DrainInput();
    }
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a vanished peer into an error return; without it SIGPIPE would by
        // default end the program. The call may take only part of the bytes, hence the loop.
        const ssize_t n =
            ::send(fd_, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (WaitWritable(kSendWaitMs)) {
                continue;
            }
            // A time-out or a wake-up ends the connection here, because part of the line may
            // already have gone out and cannot be taken back.
            Close();
            return -2;
        }
        if (n <= 0) {
            Close();
            return n < 0 ? -errno : -2;
        }
        sent += n;
    }
    if (heartbeat) {
        char reply[kHeartbeatReplyBytes];
        // The reply's content is dropped; what counts is that Receive sets missed_ to 0 and renews
        // lastReceive_.
        Receive(reply, static_cast<int>(sizeof reply), kHeartbeatReplyWaitMs);
    }
    return static_cast<int>(sent);
}

// A result of 0 means either a time-out or a closed peer, and -1 either a lost socket or an
// interrupted wait with the socket still open; IsOpen() tells them apart.
int BaseSock::Receive(char* buffer, int size, int timeoutMs) {
    if (fd_ < 0) {
        return -1;
    }
    if (!putBack_.isEmpty() && size > 0) {
        const int n = static_cast<int>(std::min<qsizetype>(size, putBack_.size()));
        std::copy_n(putBack_.constData(), n, buffer);
        putBack_.remove(0, n);
        return n;
    }
    const int ready = WaitReadable(timeoutMs);
    if (ready <= 0) {
        return ready;
    }
    const ssize_t n = ::recv(fd_, buffer, static_cast<size_t>(size), 0);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return 0;
        }
        Close();
        return -1;
    }
    if (n == 0) {
        PeerClosed(); // nothing more will come, and nothing sent will arrive
        return 0;
    }
    Took(buffer, n);
    Trace("received", QByteArray(buffer, static_cast<qsizetype>(n)));
    missed_ = 0;
    lastReceive_ = clock_();
    return static_cast<int>(n);
}

void BaseSock::PutBack(const QByteArray& bytes) {
    if (fd_ >= 0) {
        // Goes in front, because these bytes were taken earlier than whatever is still held.
        putBack_.prepend(bytes);
    }
}

int BaseSock::DrainInput() {
    int thrown = static_cast<int>(putBack_.size());
    putBack_.clear();
    char piece[kDrainPiece];
    while (fd_ >= 0) {
        // Does not wait: the loop ends as soon as the socket has nothing more to give.
        const ssize_t n = ::recv(fd_, piece, sizeof piece, MSG_DONTWAIT);
        if (n == 0) {
            PeerClosed();
            break;
        }
        if (n < 0) {
            break;
        }
        // Dropped bytes are still searched, or a late refusal would vanish with them.
        Took(piece, n);
        thrown += static_cast<int>(n);
        missed_ = 0;
    }
    return thrown;
}

// Counts calls since anything was last received, those held back by Send included. An answered
// heartbeat leaves the count at 1, as Receive clears it before the step below adds one. With
// silence from a count of 0, ten calls return 1 and the eleventh closes the link.
int BaseSock::Heartbeat() {
    if (state_ == kClosed || fd_ < 0) {
        return 0;
    }
    const int result = SendText(QStringLiteral("TEST_CHCU_TO_OAM:HEARTBEAT;\r\n"));
    if (result < 0) {
        missed_ = 0;
        Close();
        return 0;
    }
    if (fd_ < 0) {
        return 0; // the reply wait found the peer gone
    }
    if (++missed_ >= kMissedHeartbeatsToClose) {
        missed_ = 0;
        Close();
        return 0;
    }
    return 1;
}
