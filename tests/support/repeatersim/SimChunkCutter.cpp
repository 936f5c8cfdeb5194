#include "SimChunkCutter.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

bool SendAll(int fd, const char* bytes, qsizetype size) {
    qsizetype sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd, bytes + sent, static_cast<size_t>(size - sent), MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += n;
    }
    return true;
}

} // namespace

SimChunkCutter::SimChunkCutter(const SimChunkCuts& cuts, int connection)
    : maxPauseMs_(cuts.maxPauseMs), maxPieces_(std::max(1, cuts.maxPieces)) {
    if (cuts.seed) {
        random_.emplace(*cuts.seed * 7919u + static_cast<unsigned>(connection));
    }
}

bool SimChunkCutter::Send(int fd, const QByteArray& bytes) {
    if (!random_ || bytes.size() < 2) {
        return SendAll(fd, bytes.constData(), bytes.size());
    }
    auto& random = *random_;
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
    cuts.push_back(bytes.size());
    qsizetype from = 0;
    for (const qsizetype to : cuts) {
        if (from > 0) {
            const int pause = std::uniform_int_distribution<int>(0, std::max(0, maxPauseMs_))(random);
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        }
        if (!SendAll(fd, bytes.constData() + from, to - from)) {
            return false;
        }
        from = to;
    }
    return true;
}
