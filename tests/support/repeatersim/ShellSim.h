#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include "SimChunkCutter.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

// What the simulated shell does.
struct ShellSimScript {
    QByteArray password = "Ktmolxre"; // root's password
    bool askLogin = true;             // false: the shell prompt comes at once, without a log-in
    int loginPromptDelayMs = 0;       // pause before "login:" is printed
    // Printed at once on connecting, before the log-in prompt (a site's banner, which may hold "#"); with no
    // pause before the prompt both go out together.
    QByteArray banner;
    // Printed after a successful log-in, before the shell's own lines, as busybox's login prints /etc/motd
    // (a site's notice, a "Last login: ..." line).
    QByteArray motd;
    uint16_t tftpPort = 69; // the port the tftp applet asks
    int tftpTimeoutMs = 1000;
    QByteArray hostName = "VTR2160";
    // The width of the terminal the shell's line editor assumes. The Telnet console sends no window size, so
    // the repeater's busybox takes 80 columns: when a typed line reaches the last column, its echo goes on in
    // the next line after "\r\r\n" (the line editor's CR LF, the terminal driver's CR before the LF). 0: the
    // echo never wraps.
    int terminalColumns = 80;
    // The repeater's file system on the host; empty: a temporary folder of the simulator's own.
    QString root;
    // The busybox whose tftp applet fetches and sends, as the repeater's own busybox does; empty: the
    // simulator's built-in client.
    QString busybox;
    // Everything the shell prints cut on its way to the program.
    SimChunkCuts cuts;
    // The shell's output held back this long (ms) right after the first time it holds the text, in each
    // session: a pause the network puts at a chosen byte.
    QList<QPair<QByteArray, int>> pauses;
};

// The repeater's Linux shell on a loopback Telnet port (plain text, no option negotiation): the log-in as
// root, a prompt that ends in the working folder and "#", and the commands the loader types (mkdir, cd, rm,
// tftp -g/-p, mv, tar, chmod and running a script). The repeater's file system is a temporary folder; tests
// look at its files through Path(). One connection at a time.
class ShellSim {
public:
    using Script = ShellSimScript;

    explicit ShellSim(Script script = {});
    ~ShellSim();
    ShellSim(const ShellSim&) = delete;
    ShellSim& operator=(const ShellSim&) = delete;

    bool Listening() const { return listenFd_ >= 0; }
    uint16_t Port() const { return port_; }
    // The host folder that holds the repeater's path ("/autostart/chcu_config.ini").
    QString Path(const QString& repeaterPath) const;

    // The lines run at the prompt, in order, as received; everything received; logins that succeeded.
    QList<QByteArray> Commands() const;
    QByteArray Received() const;
    int Logins() const { return logins_; }
    int Connections() const { return connections_; }
    // Scripts run (their repeater paths).
    QList<QByteArray> ScriptsRun() const;
    void DropConnection();
    // The port the tftp applet asks from now on.
    void SetTftpPort(uint16_t port);

private:
    void Serve();
    void Session(int client);
    // Sends through the cutter, holding back at the script's pauses.
    bool Say(int client, QByteArray bytes);
    QByteArray Execute(const QByteArray& line);
    QByteArray Tftp(const QList<QByteArray>& args);
    QString HostPath(const QByteArray& path) const;
    QByteArray Prompt() const;

    Script script_;
    QString Root() const { return script_.root.isEmpty() ? temporaryRoot_.path() : script_.root; }
    QByteArray RunBusyboxTftp(bool get, const QByteArray& remote, const QString& hostLocal,
                              const QByteArray& host, uint16_t port) const;

    QTemporaryDir temporaryRoot_;
    mutable std::mutex lock_;
    QByteArray cwd_ = "/";
    QList<QByteArray> commands_;
    QByteArray received_;
    QList<QByteArray> scriptsRun_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    std::atomic<int> clientFd_{-1};
    uint16_t port_ = 0;
    std::atomic<int> logins_{0};
    std::atomic<int> connections_{0};
    std::atomic<bool> stopping_{false};
    SimChunkCutter cutter_; // of the session served
    QByteArray said_;       // what the session has printed
    QList<bool> paused_;    // the script's pauses made in the session
    std::thread thread_;
};
