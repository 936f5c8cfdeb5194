#include "repeater/RepeaterLink.h"

#include "repeater/RepeaterLines.h"

namespace {
constexpr int kReplyPiece = 1024;
// Far above any reply; what is read beyond it is not searched.
constexpr qsizetype kMaxReplyBytes = 16 * 1024;
} // namespace

RepeaterLink::RepeaterLink(QObject* parent) : QObject(parent), keeper_([this] { KeeperLoop(); }) {}

RepeaterLink::~RepeaterLink() {
    {
        std::lock_guard lock(targetLock_);
        stopping_ = true;
    }
    sock_.Interrupt();
    wake_.notify_all();
    keeper_.join();
    sock_.Close();
}

void RepeaterLink::SetTarget(const QString& address, bool enabled, uint16_t port) {
    {
        std::lock_guard lock(targetLock_);
        address_ = address;
        enabled_ = enabled;
        port_ = port;
    }
    wake_.notify_all();
}

void RepeaterLink::SetPassInterval(int ms) {
    std::lock_guard lock(targetLock_);
    passMs_ = ms;
}

void RepeaterLink::SetClock(std::function<int64_t()> clock) {
    std::lock_guard turn(turn_);
    sock_.SetClock(std::move(clock));
}

bool RepeaterLink::IsConnected() const {
    return sock_.IsConnected();
}

QString RepeaterLink::ConnectedAddress() const {
    std::lock_guard lock(targetLock_);
    return reportedConnected_ ? reportedAddress_ : QString();
}

void RepeaterLink::KeeperLoop() {
    std::unique_lock lock(targetLock_);
    while (!stopping_) {
        lock.unlock();
        Pass();
        lock.lock();
        wake_.wait_for(lock, std::chrono::milliseconds(passMs_), [this] { return stopping_; });
    }
}

void RepeaterLink::Pass() {
    QString address;
    uint16_t port = 0;
    bool enabled = false;
    {
        std::lock_guard lock(targetLock_);
        address = address_;
        port = port_;
        enabled = enabled_;
    }
    bool busy = false;
    {
        std::lock_guard turn(turn_);
        const int state = sock_.GetState();
        if (!enabled) {
            if (state != BaseSock::kClosed) {
                sock_.Close();
            }
        } else if (state == BaseSock::kClosed || state == BaseSock::kListening) {
            if (state == BaseSock::kClosed) {
                sock_.Close();
                sock_.Create();
            }
            sock_.Connect(address, port);
            busy = sock_.GetState() == BaseSock::kBusy;
        } else if (state == BaseSock::kBusy) {
            busy = true;
        } else if (sock_.GetAddressText() != address || sock_.GetPort() != port) {
            sock_.Close();
        } else {
            sock_.Heartbeat();
        }
    }
    if (busy) {
        {
            std::lock_guard lock(targetLock_);
            enabled_ = false; // the button is released; the next pass closes the socket
        }
        emit RepeaterBusy();
    }
    const bool connected = sock_.IsConnected();
    bool changed = false;
    {
        std::lock_guard lock(targetLock_);
        if (connected != reportedConnected_) {
            reportedConnected_ = connected;
            reportedAddress_ = connected ? sock_.GetAddressText() : QString();
            changed = true;
        }
    }
    if (changed) {
        emit ConnectionChanged(connected, connected ? sock_.GetAddressText() : QString());
    }
}

std::optional<QByteArray> RepeaterLink::Request(const QString& line, const QByteArray& replyName,
                                                int attempts, int waitMs) {
    std::lock_guard turn(turn_);
    if (!sock_.IsConnected() || sock_.SendText(line) <= 0) {
        return std::nullopt;
    }
    QByteArray received;
    for (int i = 0; i < attempts && sock_.IsConnected(); ++i) {
        char piece[kReplyPiece];
        const int n = sock_.Receive(piece, static_cast<int>(sizeof piece), waitMs);
        if (n <= 0) {
            continue;
        }
        received.append(piece, n);
        if (received.size() > kMaxReplyBytes) {
            received = received.right(kMaxReplyBytes);
        }
        if (std::optional<QByteArray> reply = RepeaterLines::FindReply(received, replyName)) {
            return reply;
        }
    }
    return std::nullopt;
}

bool RepeaterLink::Send(const QString& line) {
    std::lock_guard turn(turn_);
    return sock_.IsConnected() && sock_.SendText(line) > 0;
}

bool RepeaterLink::Exclusive(const std::function<void(BaseSock&)>& work) {
    std::lock_guard turn(turn_);
    if (!sock_.IsConnected()) {
        return false;
    }
    work(sock_);
    return true;
}
