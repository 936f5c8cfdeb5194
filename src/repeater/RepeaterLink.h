#pragma once

#include "repeater/BaseSock.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The repeater link of the main window: a keeper thread connects to the address of the tool bar while the
// network button is down, keeps the link alive with heartbeats once a second and closes it when the button is
// released or the address changes. Requests of the views and dialogs take turns with the keeper (one lock for
// a send and its reply), so a heartbeat never runs inside an exchange and never eats its reply.
class RepeaterLink : public QObject {
    Q_OBJECT

public:
    static constexpr uint16_t kPort = 2301;
    static constexpr int kPassMs = 1000;

    explicit RepeaterLink(QObject* parent = nullptr);
    ~RepeaterLink() override;

    // The network button (enabled) and the IP box (address).
    void SetTarget(const QString& address, bool enabled, uint16_t port = kPort);
    bool IsConnected() const;
    // The address the link is connected to, empty while it is down.
    QString ConnectedAddress() const;

    // Sends a query or command and reads replies (up to attempts x waitMs) until one names replyName; the
    // text after the name, or nothing when the link is down or no such reply came.
    std::optional<QByteArray> Request(const QString& line, const QByteArray& replyName, int attempts = 3,
                                      int waitMs = 800);
    // Sends a line without waiting for a reply; false when the link is down or the send failed.
    bool Send(const QString& line);
    // Runs work with the socket to itself (the configuration transfer); false when the link is down.
    bool Exclusive(const std::function<void(BaseSock&)>& work);

    // For tests: the keeper's pass interval and the socket's clock.
    void SetPassInterval(int ms);
    void SetClock(std::function<int64_t()> clock);

signals:
    // The link came up or went down (queued to the receiver's thread).
    void ConnectionChanged(bool connected, const QString& address);
    // The repeater refused this client ("Server busy"); the keeper stops trying until SetTarget enables
    // again.
    void RepeaterBusy();

private:
    void KeeperLoop();
    void Pass();

    BaseSock sock_;
    std::mutex turn_; // held for every use of the socket
    mutable std::mutex targetLock_;
    std::condition_variable wake_;
    QString address_;
    uint16_t port_ = kPort;
    bool enabled_ = false;
    bool stopping_ = false;
    bool reportedConnected_ = false;
    QString reportedAddress_;
    int passMs_ = kPassMs;
    std::thread keeper_;
};
