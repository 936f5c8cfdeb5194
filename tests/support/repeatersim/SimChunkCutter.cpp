/*
 * Sends each chunk whole, or with a seed in random pieces with random pauses between them. Send
 * picks the cuts and SendAll writes each piece out, both giving up once the wake descriptor is
 * readable. Each cut chunk advances the generator, so repeating the cuts takes the same chunks in
 * the same order.
 */
#include "SimChunkCutter.h"

#include "SimPause.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <vector>

SimChunkCutter::SimChunkCutter(const SimChunkCuts& cuts, int connection, int wakeFd)
    : maxPauseMs_(cuts.maxPauseMs), maxPieces_(std::max(1, cuts.maxPieces)), wakeFd_(wakeFd) {
    if (cuts.seed) {
        random_.emplace(*cuts.seed * 7919u + static_cast<unsigned>(connection));
    }
}

bool SimChunkCutter::SendAll(int fd, const char* bytes, qsizetype size) const {
    qsizetype sent = 0;
    while (sent < size) {
        // poll ignores a negative descriptor, so with wakeFd_ at -1 only the socket counts.
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (fds[1].revents & POLLIN) {
            return false;
        }
        // MSG_DONTWAIT leaves the waiting to poll, which also sees a stop; MSG_NOSIGNAL makes a
        // closed peer an error instead of SIGPIPE.
        const ssize_t n =
            ::send(fd, bytes + sent, static_cast<size_t>(size - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += n;
    }
    return true;
}

bool SimChunkCutter::Send(int fd, const QByteArray& bytes) {
    if (!random_ || bytes.size() < 2) {
        return SendAll(fd, bytes.constData(), bytes.size());
    }
    auto& random = *random_;
    // No more pieces than bytes, or the loop below would never find enough distinct cuts.
    const int pieces = std::uniform_int_distribution<int>(
        1, static_cast<int>(std::min<qsizetype>(maxPieces_, bytes.size())))(random);
    // Distinct cut positions inside the chunk, in order.
    std::vector<qsizetype> cuts;
    while (static_cast<int>(cuts.size()) < pieces - 1) {
        const qsizetype at = std::uniform_int_distribution<qsizetype>(1, bytes.size() - 1)(random);
        if (std::find(cuts.begin(), cuts.end(), at) == cuts.end()) {
            cuts.push_back(at);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    // The end closes the last piece: 10 bytes cut at 3 and 7 go out as 3, 4 and 3.
    cuts.push_back(bytes.size());
    qsizetype from = 0;
    for (const qsizetype to : cuts) {
        if (from > 0) {
            const int pause = std::uniform_int_distribution<int>(0, std::max(0, maxPauseMs_))(random);
            if (!SimPause(pause, wakeFd_)) {
                return false;
            }
        }
        if (!SendAll(fd, bytes.constData() + from, to - from)) {
            return false;
        }
        from = to;
    }
    return true;
}
