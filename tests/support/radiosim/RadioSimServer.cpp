/*
 * Carries SCSI commands from a Unix stream socket to the simulator and its results back. Listen
 * must succeed before Start or Serve, since Serve returns at once without a listening socket. The
 * accept loop gives each connection a thread running ServeClient, and the set of descriptors
 * guarded by m_clientsLock lets the loop's end wake those threads. Stop joins the serving thread,
 * which itself joins the clients first.
 */
#include "radiosim/RadioSimServer.h"

#include "platform/RadioSocketDevice.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kIoTimeoutMs = 10000;

} // namespace

RadioSimServer::RadioSimServer(RadioSimulator& simulator) : m_simulator(simulator) {}

RadioSimServer::~RadioSimServer() {
    // The serving thread still polls m_listenFd, so it must have ended before the descriptor is
    // closed.
    Stop();
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        ::unlink(QFile::encodeName(m_path).constData());
    }
}

bool RadioSimServer::Listen(const QString& path, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The strict bound keeps one byte for the terminating zero, which the zeroed addr already
    // holds: a sun_path of 108 bytes takes a name of at most 107.
    if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof addr.sun_path) {
        return fail(QStringLiteral("socket path empty or too long"));
    }
    std::memcpy(addr.sun_path, name.constData(), static_cast<size_t>(name.size()));
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            return fail(QStringLiteral("%1 exists and is not a socket").arg(path));
        }
        ::unlink(name.constData());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
        // Taken before close, which may change errno.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return fail(why);
    }
    ::chmod(name.constData(), 0600);
    // Set only on success, so the destructor never unlinks a path this object did not bind.
    m_listenFd = fd;
    m_path = path;
    return true;
}

void RadioSimServer::Serve(const std::atomic<bool>& stop) {
    std::vector<std::thread> clients;
    while (!stop && m_listenFd >= 0) {
        pollfd p{m_listenFd, POLLIN, 0};
        const int rc = ::poll(&p, 1, 50);
        if (rc <= 0) {
            continue;
        }
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        {
            std::lock_guard lock(m_clientsLock);
            m_clientFds.insert(client);
        }
        clients.emplace_back([this, client, &stop] {
            ServeClient(client, stop);
            // Erased and closed under one lock: otherwise the loop below could shut down a
            // descriptor number already reused elsewhere.
            std::lock_guard lock(m_clientsLock);
            m_clientFds.erase(client);
            ::close(client);
        });
    }
    // Every wait of a client ends now: its socket's, and the simulator's own.
    m_simulator.CutWaits(true);
    {
        std::lock_guard lock(m_clientsLock);
        // shutdown wakes a blocked thread but leaves the descriptor open; closing it stays with
        // the client's own thread.
        for (const int client : m_clientFds) {
            ::shutdown(client, SHUT_RDWR);
        }
    }
    // Joined without the lock, which each client needs to take itself out of the set.
    for (std::thread& client : clients) {
        client.join();
    }
    m_simulator.CutWaits(false);
}

void RadioSimServer::ServeClient(int fd, const std::atomic<bool>& stop) {
    using namespace RadioSocketProtocol;
    std::vector<uint8_t> data;
    while (!stop) {
        uint8_t head[kHeaderSize];
        // A client may stay idle for long; wait for its next request as long as the server runs.
        if (!ReceiveAll(fd, head, 1, 24 * 3600 * 1000, &stop) ||
            !ReceiveAll(fd, head + 1, kHeaderSize - 1, kIoTimeoutMs)) {
            return;
        }
        ScsiCdb cdb;
        std::memcpy(cdb.bytes, head + 1, 12);
        // Little-endian: bytes 00 02 00 00 give 512.
        const uint32_t length = static_cast<uint32_t>(head[13]) | static_cast<uint32_t>(head[14]) << 8 |
                                static_cast<uint32_t>(head[15]) << 16 | static_cast<uint32_t>(head[16]) << 24;
        // Checked before the buffer grows to the length the client names; a bad header ends the
        // connection without an answer.
        if (length > kMaxTransfer || (head[0] != kOpWrite && head[0] != kOpRead)) {
            return;
        }
        data.assign(length, 0);
        int result;
        if (head[0] == kOpWrite) {
            if (length > 0 && !ReceiveAll(fd, data.data(), length, kIoTimeoutMs)) {
                return;
            }
            result = m_simulator.Write(cdb, data.data(), length);
        } else {
            result = m_simulator.Read(cdb, data.data(), length);
        }
        // The unsigned copy keeps the bits of a negative result: -1 travels as FF FF FF FF.
        const uint32_t r = static_cast<uint32_t>(result);
        const uint8_t answer[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(r >> 8),
                                   static_cast<uint8_t>(r >> 16), static_cast<uint8_t>(r >> 24)};
        if (!SendAll(fd, answer, sizeof answer, kIoTimeoutMs)) {
            return;
        }
        if (head[0] == kOpRead && result > 0 &&
            !SendAll(fd, data.data(), static_cast<size_t>(result), kIoTimeoutMs)) {
            return;
        }
    }
}

void RadioSimServer::Start() {
    m_stop = false;
    m_thread = std::thread([this] { Serve(m_stop); });
}

void RadioSimServer::Stop() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
