/*
 * Carries command blocks and their data over a Unix stream socket, one blocking exchange at a
 * time. Write and Read check their arguments, send a header through SendRequest, then take the
 * four-byte result through ReceiveResult; Read goes on to fetch the payload that result announces.
 * All of them share m_fd, and the stream has no marker to resynchronise on, so an exchange that
 * breaks midway closes the socket through Drop. From then on m_fd is -1 and both transfers return
 * -1 at once.
 */
#include "platform/RadioSocketDevice.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace RadioSocketProtocol {
namespace {

// Waits until fd is ready for events; false on time-out, error or stop.
bool WaitReady(int fd, short events, int timeoutMs, const std::atomic<bool>* stop) {
    int left = timeoutMs;
    while (true) {
        if (stop && *stop) {
            return false;
        }
        // With a stop flag the wait is cut into slices so the flag is noticed soon: 120 ms is
        // polled as 50, 50 and 20. Without one, a single poll covers the whole time.
        const int slice = stop ? std::min(left, 50) : left;
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, slice);
        if (rc > 0) {
            // A hang-up counts as ready, so that the caller can still read bytes already queued
            // and then meet the end of the stream itself.
            return (p.revents & (events | POLLHUP)) != 0 && (p.revents & (POLLERR | POLLNVAL)) == 0;
        }
        if (rc < 0 && errno != EINTR) {
            return false;
        }
        if (rc == 0) {
            left -= slice;
            if (left <= 0) {
                return false;
            }
        }
    }
}

} // namespace

bool SendAll(int fd, const void* data, size_t length, int timeoutMs) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (length > 0) {
        if (!WaitReady(fd, POLLOUT, timeoutMs, nullptr)) {
            return false;
        }
        // Poll only promises room for some bytes; without MSG_DONTWAIT a large send could block
        // beyond the time-out. MSG_NOSIGNAL turns a closed peer into an error return instead of
        // SIGPIPE.
        const ssize_t n = ::send(fd, p, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            return false;
        }
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool ReceiveAll(int fd, void* data, size_t length, int timeoutMs, const std::atomic<bool>* stop) {
    auto* p = static_cast<uint8_t*>(data);
    while (length > 0) {
        if (!WaitReady(fd, POLLIN, timeoutMs, stop)) {
            return false;
        }
        const ssize_t n = ::recv(fd, p, length, MSG_DONTWAIT);
        if (n == 0) {
            return false; // end of stream
        }
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            return false;
        }
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace RadioSocketProtocol

RadioSocketDevice::RadioSocketDevice(int fd, int timeoutMs) : m_fd(fd), m_timeoutMs(timeoutMs) {}

RadioSocketDevice::~RadioSocketDevice() {
    Drop();
}

std::unique_ptr<RadioSocketDevice> RadioSocketDevice::Connect(const QString& path, int timeoutMs) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // A name that fills sun_path exactly is refused too, since the zeroed addr must keep at least
    // one byte as the terminator.
    if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof addr.sun_path) {
        return nullptr;
    }
    std::memcpy(addr.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<RadioSocketDevice>(fd, timeoutMs);
}

void RadioSocketDevice::Drop() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool RadioSocketDevice::SendRequest(uint8_t op, const ScsiCdb& cdb, uint32_t length, const uint8_t* data) {
    uint8_t head[RadioSocketProtocol::kHeaderSize];
    head[0] = op;
    std::memcpy(head + 1, cdb.bytes, 12);
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first, whatever the host's order: 0x00012345 is stored as 45 23 01 00.
        head[13 + i] = static_cast<uint8_t>(length >> (8 * i));
    }
    if (!RadioSocketProtocol::SendAll(m_fd, head, sizeof head, m_timeoutMs)) {
        return false;
    }
    return data == nullptr || RadioSocketProtocol::SendAll(m_fd, data, length, m_timeoutMs);
}

bool RadioSocketDevice::ReceiveResult(int* result) {
    // Assembled as unsigned so that the top byte can be shifted into the sign bit; FE FF FF FF
    // becomes -2.
    uint8_t r[4];
    if (!RadioSocketProtocol::ReceiveAll(m_fd, r, sizeof r, m_timeoutMs)) {
        return false;
    }
    *result = static_cast<int>(static_cast<uint32_t>(r[0]) | static_cast<uint32_t>(r[1]) << 8 |
                               static_cast<uint32_t>(r[2]) << 16 | static_cast<uint32_t>(r[3]) << 24);
    return true;
}

int RadioSocketDevice::Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) {
    // Refused before anything is sent, so the connection stays usable after a bad argument.
    if (m_fd < 0 || length > RadioSocketProtocol::kMaxTransfer || (length > 0 && data == nullptr)) {
        return -1;
    }
    int result = -1;
    // An answer of -1 or -2 is a complete exchange and keeps the socket open; a result outside -2
    // to 0 means the two sides no longer agree.
    if (!SendRequest(RadioSocketProtocol::kOpWrite, cdb, length, length > 0 ? data : nullptr) ||
        !ReceiveResult(&result) || result > 0 || result < -2) {
        Drop();
        return -1;
    }
    return result;
}

int RadioSocketDevice::Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) {
    if (m_fd < 0 || length > RadioSocketProtocol::kMaxTransfer || (length > 0 && data == nullptr)) {
        return -1;
    }
    int result = -1;
    // The count is checked against length before any payload is received, so data cannot be
    // overrun: 600 in answer to 512 ends the connection.
    if (!SendRequest(RadioSocketProtocol::kOpRead, cdb, length, nullptr) || !ReceiveResult(&result) ||
        result < -2 || (result > 0 && static_cast<uint32_t>(result) > length)) {
        Drop();
        return -1;
    }
    if (result > 0 &&
        !RadioSocketProtocol::ReceiveAll(m_fd, data, static_cast<size_t>(result), m_timeoutMs)) {
        // Data may already be partly filled here.
        Drop();
        return -1;
    }
    return result;
}
