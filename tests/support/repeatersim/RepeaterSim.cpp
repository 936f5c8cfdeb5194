#include "RepeaterSim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

const QByteArray kQueryPrefix = "TEST_CHCU_TO_OAM:";
const QByteArray kHeartbeat = "TEST_CHCU_TO_OAM:HEARTBEAT;";

void SendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += n;
    }
}

} // namespace

RepeaterSim::Script RepeaterSim::DefaultScript() {
    Script script;
    script.replies.insert("INFO",
                          "SIM-0001,HW1.2,Linux 4.9,ARM V2.3,DSP V1.1,FPGA V3.0,00:11:22:33:44:55,\r\n");
    return script;
}

RepeaterSim::RepeaterSim(Script script, uint16_t port) : script_(std::move(script)) {
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 4) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return;
    }
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

RepeaterSim::~RepeaterSim() {
    stopping_ = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
    }
    ::close(wakeFd_);
}

void RepeaterSim::SetScript(const Script& script) {
    std::lock_guard lock(lock_);
    script_ = script;
}

QList<QByteArray> RepeaterSim::Lines() const {
    std::lock_guard lock(lock_);
    return lines_;
}

int RepeaterSim::Heartbeats() const {
    std::lock_guard lock(lock_);
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), kHeartbeat));
}

void RepeaterSim::DropConnection() {
    const int fd = clientFd_.load();
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
    }
}

void RepeaterSim::Serve() {
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN)) {
            continue;
        }
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        ++connections_;
        clientFd_ = client;
        Handle(client);
        clientFd_ = -1;
        ::close(client);
    }
}

void RepeaterSim::Handle(int client) {
    Script script;
    {
        std::lock_guard lock(lock_);
        script = script_;
    }
    if (!script.greeting.isEmpty()) {
        SendAll(client, script.greeting);
    }
    QByteArray pending;
    int lineCount = 0;
    while (!stopping_) {
        pollfd fds[2] = {{client, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN)) {
            continue;
        }
        char piece[4096];
        const ssize_t n = ::recv(client, piece, sizeof piece, 0);
        if (n <= 0) {
            return;
        }
        pending.append(piece, n);
        for (qsizetype end = pending.indexOf("\r\n"); end >= 0; end = pending.indexOf("\r\n")) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 2);
            {
                std::lock_guard lock(lock_);
                lines_.append(line);
                script = script_;
            }
            if (!script.silent) {
                if (script.replyDelayMs > 0 && line != kHeartbeat) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(script.replyDelayMs));
                }
                Answer(client, line);
            }
            if (script.closeAfterLines >= 0 && ++lineCount >= script.closeAfterLines) {
                return;
            }
        }
    }
}

void RepeaterSim::Answer(int client, const QByteArray& line) {
    Script script;
    {
        std::lock_guard lock(lock_);
        script = script_;
    }
    if (line == kHeartbeat) {
        if (script.answerHeartbeats) {
            SendAll(client, kHeartbeat + "\r\n");
        }
        return;
    }
    if (!line.startsWith(kQueryPrefix) || !line.endsWith("=?")) {
        return;
    }
    const QByteArray name = line.mid(kQueryPrefix.size(), line.size() - kQueryPrefix.size() - 2);
    const auto reply = script.replies.constFind(name);
    if (reply != script.replies.constEnd()) {
        SendAll(client, kQueryPrefix + name + *reply);
    }
}
