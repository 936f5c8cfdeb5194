#include "repeater/RepeaterLink.h"

#include "common/QuitLoopFromAnyThread.h"
#include "repeater/LineReader.h"
#include "repeater/RepeaterLines.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>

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
        if (enabled && !enabled_) {
            toldWhyDown_ = false; // the button pressed again
        }
        address_ = address;
        enabled_ = enabled;
        port_ = port;
    }
    wake_.notify_all();
}

void RepeaterLink::GiveUp(bool stillBusy) {
    {
        std::lock_guard lock(targetLock_);
        enabled_ = false; // the button is released; the next pass closes the socket
        toldWhyDown_ = true;
    }
    if (stillBusy) {
        emit RepeaterStillBusy();
    } else {
        emit RepeaterBusy();
    }
}

bool RepeaterLink::IsRepeaterAddress(const QString& address) {
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return false;
    }
    uint32_t value = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const uint number = part.toUInt(&ok, 10);
        if (!ok || part.isEmpty() || part.size() > 3 || number > 255 || part.startsWith(QLatin1Char('+'))) {
            return false;
        }
        value = value << 8 | number;
    }
    return value != 0 && value != 0xFFFFFFFFu;
}

void RepeaterLink::SetPassInterval(int ms) {
    {
        std::lock_guard lock(targetLock_);
        passMs_ = ms;
        rescheduled_ = true;
    }
    wake_.notify_all();
}

void RepeaterLink::SetClock(std::function<int64_t()> clock) {
    const Turn turn(*this);
    sock_.SetClock(std::move(clock));
}

bool RepeaterLink::IsConnected() const {
    return connected_.load();
}

QString RepeaterLink::ConnectedAddress() const {
    std::lock_guard lock(targetLock_);
    return reportedConnected_ ? reportedAddress_ : QString();
}

void RepeaterLink::KeeperLoop() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(targetLock_);
    // Runs the next request handed over, without the target lock; false when none waits.
    const auto runRequest = [&] {
        if (requests_.empty()) {
            return false;
        }
        const std::function<void()> request = std::move(requests_.front());
        requests_.pop_front();
        lock.unlock();
        request();
        lock.lock();
        return true;
    };
    Clock::time_point nextPass = Clock::now();
    while (!stopping_) {
        if (runRequest()) {
            continue;
        }
        if (Clock::now() >= nextPass) {
            lock.unlock();
            Pass();
            lock.lock();
            nextPass = Clock::now() + std::chrono::milliseconds(passMs_);
            continue;
        }
        wake_.wait_until(lock, nextPass, [this] { return stopping_ || !requests_.empty() || rescheduled_; });
        if (rescheduled_) {
            rescheduled_ = false;
            nextPass = std::min(nextPass, Clock::now() + std::chrono::milliseconds(passMs_));
        }
    }
    // Requests handed over meanwhile still run (they find the link closing), so nobody waits for them in
    // vain.
    while (runRequest()) {
    }
}

void RepeaterLink::Run(const std::function<void()>& use) {
    const QCoreApplication* app = QCoreApplication::instance();
    // A use with the socket to itself, in step; a busy greeting that came only now ends the link as the
    // keeper's own connect does.
    const auto turnWithTheSocket = [this, &use] {
        const Turn turn(*this);
        BackInStep();
        use();
        bool enabled = false;
        {
            std::lock_guard lock(targetLock_);
            enabled = enabled_;
        }
        if (enabled && sock_.GetState() == BaseSock::kBusy) {
            GiveUp(false);
        }
    };
    if (!app || QThread::currentThread() != app->thread() || std::this_thread::get_id() == keeper_.get_id()) {
        turnWithTheSocket();
        return;
    }
    // The keeper runs it; this thread handles its events meanwhile. The keeper wakes the wait through the
    // event queue, and not at all once the wait has gone. Once the application has been told to exit, an
    // event loop returns at once: then the wait sleeps on the handover until the keeper is done.
    struct Handover {
        std::mutex lock;
        std::condition_variable doneChanged;
        bool done = false;
        QEventLoop* loop = nullptr;
    };
    const auto handover = std::make_shared<Handover>();
    QEventLoop loop;
    handover->loop = &loop;
    {
        std::lock_guard lock(targetLock_);
        requests_.push_back([&turnWithTheSocket, handover] {
            turnWithTheSocket();
            std::lock_guard lock(handover->lock);
            handover->done = true;
            handover->doneChanged.notify_all();
            if (handover->loop) {
                QuitLoopFromAnyThread(handover->loop);
            }
        });
    }
    wake_.notify_all();

    ++waitDepth_;
    QTimer shown;
    shown.setSingleShot(true);
    connect(&shown, &QTimer::timeout, this, [this] {
        if (!waitingShown_) {
            waitingShown_ = true;
            emit Waiting(true);
        }
    });
    shown.start(kWaitingShownMs);
    for (;;) {
        {
            std::lock_guard lock(handover->lock);
            if (handover->done) {
                handover->loop = nullptr;
                break;
            }
        }
        if (loop.exec(QEventLoop::ExcludeUserInputEvents) < 0) {
            // No event loop runs any more on this thread (the application is exiting).
            std::unique_lock lock(handover->lock);
            handover->doneChanged.wait(lock, [&handover] { return handover->done; });
        }
    }
    shown.stop();
    if (--waitDepth_ == 0 && waitingShown_) {
        waitingShown_ = false;
        emit Waiting(false);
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
        enabled = enabled_ && IsRepeaterAddress(address_);
    }
    bool busy = false;
    bool connected = false;
    QString connectedTo;
    {
        const Turn turn(*this);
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
        } else if (sock_.OutOfStep()) {
            BackInStep();
        } else {
            sock_.Heartbeat();
        }
        connected = sock_.IsConnected();
        connectedTo = connected ? sock_.GetAddressText() : QString();
    }
    if (busy) {
        GiveUp(false);
    }
    bool changed = false;
    {
        std::lock_guard lock(targetLock_);
        if (connected != reportedConnected_) {
            reportedConnected_ = connected;
            reportedAddress_ = connectedTo;
            changed = true;
        }
    }
    if (changed) {
        emit ConnectionChanged(connected, connectedTo);
    }
    ++passes_;
}

void RepeaterLink::BackInStep() {
    if (!sock_.IsConnected() || !sock_.OutOfStep()) {
        return;
    }
    using Clock = std::chrono::steady_clock;
    const QString address = sock_.GetAddressText();
    const uint16_t port = sock_.GetPort();
    const Clock::time_point triesEnd =
        Clock::now() + std::chrono::milliseconds(kCatchUpWaits * std::max(sock_.OwedWaitMs(), kPassMs));
    for (;;) {
        sock_.Close();
        if (!sock_.Create() || !sock_.Connect(address, port) || sock_.GetState() != BaseSock::kBusy) {
            return; // in step again, or the repeater is gone (then the keeper connects as to any)
        }
        // The repeater serves one connection at a time and is still at the unanswered request: this busy
        // answer is the link's own old exchange, and no refusal of the user's link.
        sock_.Close();
        std::unique_lock lock(targetLock_);
        const auto targetLeft = [&] {
            return stopping_ || !enabled_ || address_ != address || port_ != port;
        };
        if (wake_.wait_until(lock,
                             std::min(triesEnd, Clock::now() + std::chrono::milliseconds(kCatchUpRetryMs)),
                             targetLeft)) {
            return;
        }
        if (Clock::now() >= triesEnd) {
            lock.unlock();
            GiveUp(true);
            return;
        }
    }
}

std::optional<QByteArray> RepeaterLink::Request(const QString& line, const QByteArray& replyName,
                                                int attempts, int waitMs, const Answers& answers,
                                                const Answers& holdsValue) {
    std::optional<QByteArray> reply;
    // The reply to this request in a text, if it holds one.
    const auto answer = [&](const QByteArray& text) -> std::optional<QByteArray> {
        std::optional<QByteArray> found = RepeaterLines::FindReply(text, replyName);
        if (found && answers && !answers(*found)) {
            return std::nullopt; // another request's
        }
        return found;
    };
    LineReader::HoldsValue holds;
    if (holdsValue) {
        holds = [&](QByteArrayView text) {
            const std::optional<QByteArray> body = answer(text.toByteArray());
            return body && holdsValue(*body) ? LineReader::Holds::Value : LineReader::Holds::Nothing;
        };
    }
    Run([&] {
        if (!sock_.IsConnected() || sock_.SendText(line) <= 0) {
            return;
        }
        // One wait of attempts x waitMs in all, however the reply is cut on its way.
        LineReader reader(sock_, attempts * waitMs);
        bool ended = true;
        while (const std::optional<QByteArray> received =
                   holds ? reader.NextLineOrValue(holds, &ended) : reader.NextLine()) {
            reply = answer(*received);
            if (reply) {
                return;
            }
        }
        sock_.SetOutOfStep(attempts * waitMs);
    });
    return reply;
}

bool RepeaterLink::Send(const QString& line) {
    bool sent = false;
    Run([&] { sent = sock_.IsConnected() && sock_.SendText(line) > 0; });
    return sent;
}

bool RepeaterLink::Exclusive(const std::function<void(BaseSock&)>& work) {
    bool connected = false;
    Run([&] {
        connected = sock_.IsConnected();
        if (connected) {
            work(sock_);
        }
    });
    return connected;
}
