#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

// The program's TCP socket for the repeater's line protocol (and the loader's Telnet console): connect with a
// time budget, the repeater's greeting, sends and timed receives, and the heartbeat that keeps the link
// alive. Every wait polls a wake-up descriptor as well, so Interrupt() ends it at once from any thread.
//
// One thread at a time uses a socket; RepeaterLink takes turns for the user-interface requests and the
// keeper.
class BaseSock {
public:
    enum State : int {
        kClosed = 0,
        kListening = 1,
        kConnected = 2,
        kBusy = 99, // the repeater refused this client with "Server busy"
    };

    BaseSock();
    ~BaseSock();
    BaseSock(const BaseSock&) = delete;
    BaseSock& operator=(const BaseSock&) = delete;

    bool Create();
    // True when connected (state 2) or refused as busy (state 99).
    bool Connect(const QString& host, uint16_t port);
    bool IsConnected() const { return fd_ >= 0 && state_ == kConnected; }
    bool IsOpen() const { return fd_ >= 0; }
    int GetState() const { return state_; }
    void Close();

    // Sends the text in the ANSI code page, all of it or nothing reported as sent.
    int SendText(const QString& text);
    // Bytes sent (all of them); 0 for nothing to send or a held-back heartbeat; -1 without a socket; a
    // negative value after a send error, which closes the socket. A secret (a password) is never traced.
    int Send(const QByteArray& bytes, bool secret = false);
    // Bytes received; 0 on time-out, and 0 when the peer has closed (the socket is then closed at once);
    // negative on error; -1 without a socket. Bytes put back come first, without a wait.
    int Receive(char* buffer, int size, int timeoutMs);
    // Keeps bytes received but not used yet (the unfinished end of a line) for the next Receive.
    void PutBack(const QByteArray& bytes);
    // Throws away what is already waiting, the bytes put back included; the number of bytes thrown away.
    int DrainInput();
    // 1 while the link stays up, 0 once it was closed or is not open.
    int Heartbeat();

    QString GetAddressText() const { return address_; }
    // The whole lines the peer sent during the greeting wait of the last Connect, with their line ends; the
    // unfinished rest is left for the next Receive (a Telnet server's log-in prompt).
    QByteArray Greeting() const { return greeting_; }
    uint16_t GetPort() const { return port_; }
    int MissedHeartbeats() const { return missed_; }

    // A request whose answer did not come whole within its wait leaves the connection out of step: the answer
    // may still come, at any time, and nothing tells it from the answer of a later request. The owner then
    // makes a new connection before the next request. Connect and Close put it back in step. owedWaitMs is
    // how long the request waited for its answer: a repeater may be busy with it for a while yet.
    void SetOutOfStep(int owedWaitMs = 0) {
        outOfStep_ = fd_ >= 0;
        owedWaitMs_ = owedWaitMs;
    }
    bool OutOfStep() const { return outOfStep_; }
    int OwedWaitMs() const { return owedWaitMs_; }

    // Ends a wait of another thread at once (connect, receive); the socket is left as it is.
    void Interrupt();
    // A console's socket (the loader's Telnet shell): a send keeps what the peer has sent meanwhile for the
    // next Receive. Off: input waiting is thrown away before every send, so that a reply read afterwards
    // belongs to this send.
    void SetKeepInputOnSend(bool keep) { keepInput_ = keep; }
    // A socket whose peer sends no greeting of the line protocol (the loader's Telnet console): Connect
    // returns once connected, leaving everything the peer sends to Receive as it came, and no text of it is
    // read as the busy mark.
    void SetReadsGreeting(bool reads) { readsGreeting_ = reads; }

    // The millisecond clock the heartbeat rule reads (tests set their own).
    void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }
    // Traces name the command and the length only, never a payload; off unless switched on.
    static void SetTracing(bool on) { s_tracing = on; }

    static constexpr int kConnectBudgetMs = 2000;
    static constexpr int kGreetingWaitMs = 1000;
    // A greeting that stopped inside the busy mark ("Serv") is read on for up to this long, until the mark is
    // whole or cannot come any more: a pause inside the mark decides nothing.
    static constexpr int kBusyMarkWaitMs = 5000;
    static constexpr int kHeartbeatPauseMs = 3000;
    static constexpr int kMissedHeartbeatsToClose = 11;

private:
    // 1 readable, 0 time-out, -1 error or interrupted.
    // The bytes received are looked at while the first line of the connection (its greeting, however late
    // it comes) has not ended: "Server busy" in it refuses this client (state kBusy).
    void Took(const char* bytes, qsizetype n);
    // The peer has closed the connection: closed, a refusal as busy kept.
    void PeerClosed();
    int WaitReadable(int timeoutMs);
    bool WaitWritable(int timeoutMs);
    void Trace(const char* what, const QByteArray& bytes) const;

    int fd_ = -1;
    int wakeFd_ = -1;
    std::atomic<int> state_{kClosed};
    QString address_;
    QByteArray greeting_;
    QByteArray firstLine_; // of the connection, while it has not ended (firstLineOpen_)
    bool firstLineOpen_ = false;
    QByteArray putBack_;
    uint16_t port_ = 0;
    int64_t lastReceive_ = 0;
    int missed_ = 0;
    bool keepInput_ = false;
    bool readsGreeting_ = true;
    bool outOfStep_ = false;
    int owedWaitMs_ = 0;
    std::function<int64_t()> clock_;
    static inline std::atomic<bool> s_tracing{false};
};
