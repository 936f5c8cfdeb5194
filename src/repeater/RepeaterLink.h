#pragma once

#include "repeater/BaseSock.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The repeater link of the main window: a keeper thread connects to the address of the tool bar while the
// network button is down, keeps the link alive with heartbeats once a second and closes it when the button is
// released or the address changes. Requests of the views and dialogs take turns with the keeper (one lock for
// a send and its reply), so a heartbeat never runs inside an exchange and never eats its reply.
//
// A request made on the user-interface thread runs on the keeper thread: meanwhile the user-interface thread
// goes on handling its events (painting, timers, the link's own signals) with the user's input held back
// until the request has ended, and Waiting tells when a request has been waiting long enough to show it.
// Every request ends within its own time budget.
class RepeaterLink : public QObject {
    Q_OBJECT

public:
    static constexpr uint16_t kPort = 2301;
    static constexpr int kPassMs = 1000;
    // A request still running after this long is shown as waiting.
    static constexpr int kWaitingShownMs = 300;
    // The link's own new connection after an unanswered request is tried again while the repeater refuses it
    // as busy, every kCatchUpRetryMs, for up to this many times the late request's wait (at least kPassMs):
    // a repeater may take well beyond the program's wait (a write result 12 s late, its wait 5 s).
    static constexpr int kCatchUpWaits = 2;
    static constexpr int kCatchUpRetryMs = 200;

    explicit RepeaterLink(QObject* parent = nullptr);
    ~RepeaterLink() override;

    // The network button (enabled) and the IP box (address). Only a repeater's address is connected to: a
    // dotted IPv4 address other than 0.0.0.0 (no address yet, which would reach this machine) and
    // 255.255.255.255.
    void SetTarget(const QString& address, bool enabled, uint16_t port = kPort);
    static bool IsRepeaterAddress(const QString& address);
    bool IsConnected() const;
    // Whether the link took itself down and told the user why (RepeaterBusy, RepeaterStillBusy): a use that
    // finds the link down then tells nothing more. Cleared when the network button is pressed again.
    bool ToldWhyDown() const { return toldWhyDown_.load(); }
    // The address the link is connected to, empty while it is down.
    QString ConnectedAddress() const;

    // Which text answers a request, given the text after the reply's name: a reply that names what it
    // answers (the channel of a CHECK report) answers only the request that asked for it.
    using Answers = std::function<bool(const QByteArray& body)>;

    // Sends a query or command and reads whole lines for up to attempts x waitMs in all until one holds the
    // reply to this request: a reply to replyName and, where answers is given, one whose text it accepts. The
    // text after the name up to the line end, or nothing when the link is down or no such reply came.
    // Replies to other requests (a late one of an earlier request) are dropped on the way and the wait goes
    // on. A reply whose line has not ended is read only where the caller can tell from its parse that it
    // holds its value: then it is taken as any value without a line end is, once something that is no digit
    // follows it, the repeater has closed the connection or the whole wait has run out
    // (LineReader::NextLineOrValue).
    //
    // Replies to queries of one name (CLOCK, a tuning group, INFO) carry nothing that tells two requests of
    // that name apart. A request whose reply did not come within its wait leaves the connection out of step
    // (its reply may still come, however late): the next use of the link starts on a new connection, so that
    // nothing of the old exchange can reach it. A repeater that serves one connection at a time and is still
    // busy with that request refuses the new connection as busy: the link then tries again, for up to
    // kCatchUpWaits times the late request's wait, keeping the link (and the use waiting) meanwhile, and only
    // then tells RepeaterStillBusy.
    std::optional<QByteArray> Request(const QString& line, const QByteArray& replyName, int attempts = 3,
                                      int waitMs = 800, const Answers& answers = {},
                                      const Answers& holdsValue = {});
    // Sends a line without waiting for a reply; false when the link is down or the send failed.
    bool Send(const QString& line);
    // Runs work with the socket to itself (the configuration transfer); false when the link is down. Work
    // whose answer did not come whole leaves the socket out of step (BaseSock::SetOutOfStep).
    bool Exclusive(const std::function<void(BaseSock&)>& work);

    // For tests: the keeper's pass interval and the socket's clock, and the passes it has ended so far (a
    // test that expects no connection waits for passes, not for time).
    void SetPassInterval(int ms);
    void SetClock(std::function<int64_t()> clock);
    int Passes() const { return passes_.load(); }

signals:
    // The link came up or went down (queued to the receiver's thread).
    void ConnectionChanged(bool connected, const QString& address);
    // The repeater refused this client ("Server busy"); the keeper stops trying until SetTarget enables
    // again.
    void RepeaterBusy();
    // The link's own new connection after an unanswered request was still refused as busy when its tries
    // ended: the repeater is still busy with the last request. The link is down and the keeper stops trying
    // until SetTarget enables again.
    void RepeaterStillBusy();
    // On the user-interface thread: a request has been running for kWaitingShownMs (true), and the requests
    // have all ended (false).
    void Waiting(bool waiting);

private:
    // A turn with the socket: holds turn_, and notes the socket's state for IsConnected when it ends.
    class Turn {
    public:
        explicit Turn(RepeaterLink& link) : link_(link), lock_(link.turn_) {}
        ~Turn() { link_.connected_.store(link_.sock_.IsConnected()); }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        RepeaterLink& link_;
        std::lock_guard<std::mutex> lock_;
    };

    void KeeperLoop();
    void Pass();
    // The repeater refused the link (busy) or is still busy with the last request: the button is released,
    // the keeper stops trying, and the user is told once.
    void GiveUp(bool stillBusy);
    // A connection left out of step is closed and made anew to the same repeater before the socket is used
    // again, tried again while the repeater refuses it as busy (see Request).
    void BackInStep();
    // Runs a use of the socket with the socket to itself: on the keeper thread when called on the
    // user-interface thread (see above), else on the calling thread.
    void Run(const std::function<void()>& use);

    BaseSock sock_;
    std::mutex turn_; // held for every use of the socket
    // The socket's state as the last turn left it: asked from any thread without waiting for a turn (a
    // configuration transfer holds the socket for seconds).
    std::atomic<bool> connected_{false};
    std::atomic<int> passes_{0};
    std::atomic<bool> toldWhyDown_{false};
    mutable std::mutex targetLock_;
    std::condition_variable wake_;
    QString address_;
    uint16_t port_ = kPort;
    bool enabled_ = false;
    bool stopping_ = false;
    bool reportedConnected_ = false;
    QString reportedAddress_;
    int passMs_ = kPassMs;
    bool rescheduled_ = false;                   // the interval changed: the next pass is due by the new one
    std::deque<std::function<void()>> requests_; // uses handed to the keeper, under targetLock_
    int waitDepth_ = 0;                          // requests the user-interface thread is waiting for
    bool waitingShown_ = false;
    std::thread keeper_;
};
