/*
 * Accepts loopback clients one at a time on a background thread and joins each to a new server
 * connection. Client bytes are sent on as soon as they are read, while server bytes queue up and
 * leave in pieces when due, by gap or rate, latency and pauses. One poll loop per connection
 * handles both directions, the timing and the stop signal. The pauses, rate and latency are read
 * without the lock, so they must be set before Start; the lock guards the two byte records.
 */
#include "support/PieceRelay.h"

#include "support/LoopbackListener.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int ConnectToLoopback(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return -1;
}

// Without this, Nagle's algorithm could hold small pieces back and join them, losing the piece
// boundaries.
void NoDelay(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool SendAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        // send may take only part of the data, so the loop goes on from where it stopped;
        // MSG_NOSIGNAL makes a closed peer an error return in place of SIGPIPE.
        const ssize_t n = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

PieceRelay::PieceRelay(uint16_t serverPort, int pieceBytes, int gapMs)
    : serverPort_(serverPort), pieceBytes_(pieceBytes), gapMs_(gapMs) {}

PieceRelay::~PieceRelay() {
    if (thread_.joinable()) {
        // The byte is never read, so the pipe stays readable: Relay leaves its loop on it, and Run
        // then sees it too and returns.
        const char stop = 0;
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &stop, 1);
        thread_.join();
    }
    // Closed only after the join, as the thread polls these descriptors.
    for (const int fd : {listener_, wake_[0], wake_[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool PieceRelay::Start() {
    listener_ = ListenOnLoopback(4, &port_);
    if (listener_ < 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
        return false;
    }
    thread_ = std::thread([this] { Run(); });
    return true;
}

QByteArray PieceRelay::FromServer() const {
    std::lock_guard guard(lock_);
    return fromServer_;
}

QByteArray PieceRelay::FromClient() const {
    std::lock_guard guard(lock_);
    return fromClient_;
}

int PieceRelay::PauseAt(const QByteArray& sent) const {
    int ms = 0;
    // Pauses add up: with "b" set to 10 ms and "ab" to 20 ms, sent ending in "ab" gives 30.
    for (const auto& [text, pause] : pauses_) {
        ms += sent.endsWith(text) ? pause : 0;
    }
    return ms;
}

void PieceRelay::Run() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        if (fds[1].revents) {
            return;
        }
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                Relay(client);
                ::close(client);
            }
        }
    }
}

void PieceRelay::Relay(int client) {
    const int server = ConnectToLoopback(serverPort_);
    if (server < 0) {
        return;
    }
    NoDelay(client);
    NoDelay(server);
    QByteArray waiting;                                          // from the server, not yet passed on
    std::deque<std::pair<Clock::time_point, qsizetype>> arrived; // when the waiting bytes came, and how many
    QByteArray sent;                                             // passed on over this connection
    Clock::time_point next = Clock::now();
    bool serverOpen = true;
    // When the next piece may go: after the gap or at the link's rate, and not before the latency is over.
    const auto due = [&] {
        return std::max(next, arrived.front().first + std::chrono::milliseconds(latencyMs_));
    };
    for (;;) {
        int timeoutMs = -1;
        if (!waiting.isEmpty()) {
            // Whole milliseconds are cut down, so with under 1 ms left the poll returns at once
            // and the loop spins until the piece is due.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(due() - Clock::now()).count();
            timeoutMs = static_cast<int>(std::max<long long>(0, left));
        } else if (!serverOpen) {
            break; // all the server sent has gone out
        }
        // A closed server stays readable at end of stream, so POLLIN is no longer asked for and
        // the poll can sleep until the next piece is due.
        pollfd fds[3] = {
            {client, POLLIN, 0}, {server, serverOpen ? short(POLLIN) : short(0), 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 3, timeoutMs) < 0 && errno != EINTR) {
            break;
        }
        if (fds[2].revents) {
            break;
        }
        char buffer[4096];
        if (fds[0].revents) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0 || !SendAll(server, buffer, n)) {
                break;
            }
            std::lock_guard guard(lock_);
            fromClient_.append(buffer, n);
        }
        if (fds[1].revents) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0) {
                serverOpen = false;
            } else {
                // A link idle until now passes the first byte at once (after its latency).
                next = waiting.isEmpty() ? std::max(next, Clock::now()) : next;
                waiting.append(buffer, n);
                arrived.emplace_back(Clock::now(), n);
            }
        }
        if (!waiting.isEmpty() && Clock::now() >= due()) {
            // Taken before the arrival entries are used up, because due reads the front one.
            const Clock::time_point wasDue = due();
            const QByteArray piece = waiting.left(pieceBytes_);
            waiting.remove(0, piece.size());
            // Keeps the counts in arrived equal to the size of waiting, which due relies on: a
            // piece of 5 over arrivals of 3 and 4 drops the first and leaves 2 in the second.
            for (qsizetype left = piece.size(); left > 0;) {
                const qsizetype taken = std::min(left, arrived.front().second);
                left -= taken;
                if ((arrived.front().second -= taken) == 0) {
                    arrived.pop_front();
                }
            }
            if (!SendAll(client, piece.constData(), piece.size())) {
                break;
            }
            sent += piece;
            {
                std::lock_guard guard(lock_);
                fromServer_ += piece;
            }
            const auto pause = std::chrono::milliseconds(PauseAt(sent));
            // A rate counts from the due time, so lateness does not add up: 10 bytes at 1000 a
            // second put the next piece 10 ms after wasDue. A gap counts from now, after the send.
            next =
                bytesPerSecond_ > 0
                    ? wasDue + std::chrono::microseconds(piece.size() * 1'000'000 / bytesPerSecond_) + pause
                    : Clock::now() + std::chrono::milliseconds(gapMs_) + pause;
        }
    }
    ::close(server);
}
