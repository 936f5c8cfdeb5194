#pragma once

#include "repeater/BaseSock.h"
#include "repeater/loader/RepeaterConsole.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// The repeater's Linux shell over Telnet (plain text both ways, no option negotiation). A worker thread
// connects, logs in as root with the console password, sends the queued commands in the order written and
// passes everything the shell prints on through TextReceived. The console counts as ready once a prompt
// ("#") has been seen.
class CTelnetConsole : public CRepeaterConsole {
    Q_OBJECT
public:
    explicit CTelnetConsole(QObject* parent = nullptr);
    ~CTelnetConsole() override;

    // The repeater's address; a change while connected makes the worker connect to the new address.
    void SetAddress(const QString& host, uint16_t port = kTelnetPort);
    // The root password answered to the shell's "Password" prompt; it is never logged.
    void SetPassword(const QString& password);

    // Starts the worker when none runs; it then connects and logs in by itself.
    bool Open(QString* error) override;
    bool IsReady() const override { return loggedIn_; }
    bool IsConnected() const { return connected_; }
    // Queues the command while connected (false otherwise, or when it is over the length limit).
    bool Write(const QByteArray& command) override;
    void Close() override;

    static constexpr uint16_t kTelnetPort = 23;
    // The log-in waits end when the server has been quiet this long (the first prompt, each later step), and
    // at the cap however long it goes on sending.
    static constexpr int kPromptWaitMs = 500;
    static constexpr int kLoginStepWaitMs = 800;
    static constexpr int kLoginStepCapMs = 5000;
    static constexpr int kReceiveSliceMs = 100;

private:
    void Run(BaseSock& sock);
    // Connects to the address and logs in; false when the connection could not be made.
    bool ConnectAndLogIn(BaseSock& sock, const QString& host, uint16_t port);
    // Receives until the text holds one of the marks or the server has been quiet for quietMs; the text
    // received.
    QByteArray Collect(BaseSock& sock, QByteArray text, const QList<QByteArray>& marks, int quietMs);
    // Passes on what is already waiting, so a send never throws received text away.
    bool PassWaitingInput(BaseSock& sock);
    void Join();

    // A fresh socket for every run of the worker (made and dropped on the user-interface thread).
    std::unique_ptr<BaseSock> sock_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> loggedIn_{false};
    std::atomic<bool> connected_{false};
    mutable std::mutex lock_;
    std::deque<QByteArray> queue_;
    QString host_;
    uint16_t port_ = kTelnetPort;
    QByteArray password_;
};
