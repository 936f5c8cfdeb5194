#pragma once

#include "repeater/BaseSock.h"
#include "repeater/loader/RepeaterConsole.h"
#include "repeater/loader/ShellLogIn.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class CTelnetLayer;
class CTerminalText;

// The repeater's Linux shell over Telnet. A worker thread connects, logs in as root with the console
// password, sends the queued commands in the order written and passes everything the shell prints on through
// TextReceived, none of it lost to a send. The console counts as ready once the shell has logged in
// (CShellLogIn decides by the shell's answers, wherever the stream's pieces end). The server's Telnet
// commands are taken out of all it sends and answered, and what is typed goes out as Telnet data
// (CTelnetLayer); the shell's terminal control sequences are taken out of all it prints (CTerminalText). A
// log-in that does not succeed (the password refused, a prompt that does not come in time, the link dropped)
// ends the worker and says why through Failed.
class CTelnetConsole : public CRepeaterConsole {
    Q_OBJECT
public:
    explicit CTelnetConsole(QObject* parent = nullptr);
    ~CTelnetConsole() override;

    // The repeater's address; a change while connected makes the worker connect to the new address.
    void SetAddress(const QString& host, uint16_t port = kTelnetPort);
    // The root password answered to the shell's "Password" prompt; it is never logged.
    void SetPassword(const QString& password);
    // How long the log-in waits for each prompt after the last text, and in all (tests shorten them); set
    // before Open.
    void SetLoginPromptWait(int ms) { loginWaitMs_ = ms; }
    void SetLoginOverallWait(int ms) { loginOverallMs_ = ms; }

    // Starts the worker when none runs; it then connects and logs in by itself.
    bool Open(QString* error) override;
    bool IsReady() const override { return loggedIn_; }
    bool IsConnected() const { return connected_; }
    // Queues the command while connected (false otherwise, or when it is over the length limit).
    bool Write(const QByteArray& command) override;
    void Close() override;

    static constexpr uint16_t kTelnetPort = 23;
    // How long the log-in waits for each of its prompts ("login:", "Password", "#") after the last text that
    // came, however the network cuts them; the wait bounds the log-in, it decides nothing else.
    static constexpr int kLoginPromptWaitMs = 10000;
    static constexpr int kReceiveSliceMs = 100;

signals:
    // The worker's failure (a text number and the arguments of its placeholders, and when told is set, what
    // the shell sent last, which the message shows), told as Failed on the thread this console lives in.
    void WorkerFailed(int text, const QStringList& args, bool told, const QByteArray& came);

private:
    void Run(BaseSock& sock);
    // Connects to the address and logs in; false, with the failure told, when the connection could not be
    // made or the log-in did not succeed (nothing told when the console was closed meanwhile).
    bool ConnectAndLogIn(BaseSock& sock, CTelnetLayer& telnet, CTerminalText& terminal, const QString& host,
                         uint16_t port);
    // Notes the worker's failure, told when it ends; with came, what the shell sent before it, which the
    // message shows.
    void Fail(int text, const QStringList& args = {}, const std::optional<QByteArray>& came = {});
    void PassOn(const QByteArray& text);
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
    int loginWaitMs_ = kLoginPromptWaitMs;
    int loginOverallMs_ = CShellLogIn::kOverallMs;
    // The worker's own: its failure (text number, -1 for none) and arguments.
    int failText_ = -1;
    QStringList failArgs_;
    std::optional<QByteArray> failCame_;
};
