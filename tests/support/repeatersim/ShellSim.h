#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include "SimChunkCutter.h"
#include "SimTelnetInput.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// What the simulated shell does.
struct ShellSimScript {
    QByteArray password = "Ktmolxre"; // root's password
    bool noPassword = false;          // root has no password: login asks none, as busybox's login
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
    // The shell's prompt ends "$ ", as for a user who is not root.
    bool userPrompt = false;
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
    // How long login waits before it answers a wrong password "Login incorrect" (busybox: 3 s).
    int loginFailDelayMs = 3000;
    // The terminal still echoes this long (ms) after "Password: " is printed: busybox's login prints its
    // prompt before it turns the echo off.
    int passwordEchoOffMs = 0;
    // The shell's line editor asks where the cursor is (ESC [ 6 n) after each prompt, as busybox's ash does.
    bool cursorQuery = false;
    // Everything the shell prints cut on its way to the program.
    SimChunkCuts cuts;
    // The shell's output held back this long (ms) right after the first time it holds the text, in each
    // session: a pause the network puts at a chosen byte.
    QList<QPair<QByteArray, int>> pauses;
    // The shell's output held back this long (ms) after its first n bytes in each session ({n, ms}; n < 0:
    // none): a cut at any chosen place.
    QPair<qsizetype, int> pauseAfterBytes{-1, 0};
    // Every byte the shell prints goes out alone, this long (ms) after the one before (-1: as printed): a
    // relay that passes the stream on in 1-byte pieces.
    int bytePieceMs = -1;
    // The banner and the motd written a line at a time, this long (ms) after the line before, as a serial
    // console bridged to Telnet passes them on; -1: each at once.
    int writerLineMs = -1;
    // The banner and the motd written at this many bytes a second, as a slow serial console bridged to
    // Telnet passes them on (2400 baud: 240); 0: as writerLineMs has it.
    int writerBytesPerSecond = 0;
    // What the terminal holds of login's output that telnetd has not taken yet (the pseudo-terminal's
    // buffer): a writer that fills it waits, and telnetd takes at most this much at a time.
    int terminalBytes = 4096;
    // Telnet: the commands the server sends first on each connection, before the banner (busybox's telnetd:
    // DO ECHO, DO NAWS, WILL ECHO, WILL SGA); empty: none.
    QByteArray telnetOpening;
    // The server starts login only once the client has answered each option of its opening (inetutils'
    // telnetd waits so for the terminal type, speed and environment it asked about).
    bool telnetAwaitsAnswers = false;
    // Telnet commands sent right after the first time the output holds the text, in each session (a NOP and
    // DO NAWS after login's prompt, as a keep-alive).
    QList<QPair<QByteArray, QByteArray>> telnetAfter;
};

// The repeater's Linux shell on a loopback Telnet port: the log-in as root, a prompt that ends in the working
// folder and "#", and the commands the loader types (mkdir, cd, rm, tftp -g/-p, echo, mv, tar, chmod and
// running a script). The repeater's file system is a temporary folder; tests look at its files through
// Path(). One connection at a time.
//
// As a telnetd does, it takes the client's Telnet commands out of what is typed and doubles each 0xFF of its
// output; it negotiates only where the script says so (an opening, commands after a text). A client that
// answers the server's WILL ECHO with DONT ECHO gets no echo from then on, as a server that keeps to the
// option does.
//
// The log-in keeps what busybox 1.35's telnetd, login and ash do on a pseudo-terminal set as telnetd sets it
// (echo on, CR LF out): the terminal echoes typed input the moment it comes, whatever reads it, where its
// output stands then: inside a banner still being written (between its lines when it is written a line at a
// time, anywhere when a banner written at once waits for room in the terminal), right behind a prompt when
// the prompt was the last thing written, however far behind the network delivers it. Login throws away what
// was typed ahead right before it asks for the name and before it asks for the password (echoed all the
// same), asks root for no password when it has none, asks again after an empty name and ends the session at
// the tenth, waits before "Login incorrect" and ends the session after the third.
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
    // Everything the shell printed, all sessions together (what a terminal showed, echo included).
    QByteArray Printed() const;
    int Logins() const { return logins_; }
    int Connections() const { return connections_; }
    // What the terminal got of what was received: the Telnet commands taken out.
    QByteArray Typed() const;
    // The Telnet option commands received (IAC, verb, option each), in order.
    QByteArray TelnetOptions() const;
    // What login read as user names, and at its password prompt; the empty user names among them.
    QList<QByteArray> UserNames() const;
    QList<QByteArray> PasswordLines() const;
    int EmptyUserNames() const;
    // Scripts run (their repeater paths).
    QList<QByteArray> ScriptsRun() const;
    void DropConnection();
    // The port the tftp applet asks from now on.
    void SetTftpPort(uint16_t port);

private:
    void Serve();
    void Session(int client);
    // A typed character as the terminal takes it: CR as '\n', the LF or NUL that follows a CR passed over
    // (false).
    bool TakeTyped(char& c);
    // Takes what was typed (waiting up to waitMs, -1: until something comes) and echoes it at once when the
    // terminal echoes; false once the connection ended or the simulator stops. The shell's stage.
    bool Drain(int client, int waitMs);
    // The terminal of the log-in stage: a reader takes what is typed and echoes it into the terminal's output
    // the moment it comes; telnetd passes the output on through the network (Say).
    void TerminalReader(int client, int stopFd);
    void TerminalSender(int client);
    // Login writes to the terminal: waits while it is full; false once the session ended.
    bool Write(const QByteArray& bytes);
    // Writes a text at the writer's pace (a line at a time, or at once); false once the session ended.
    bool WritePaced(const QByteArray& text);
    // Throws away what was typed ahead (its echo already went out), sets the echo and writes the prompt, all
    // at once, as login flushes the terminal's input right before it asks.
    void FlushAndAsk(const QByteArray& prompt, bool echo);
    // The next line typed, as login reads it; false when the session ended.
    bool ReadLine(QByteArray* line);
    // Waits ms unless the session ends; false when it ended.
    bool Pause(int ms);
    // login up to a shell: false when it ended the session.
    bool LogIn(int client);
    bool LogInSteps();
    void Echo(int client, char c);
    // Sends through the cutter, holding back at the script's pauses and sending its Telnet commands after
    // their texts.
    bool Say(int client, QByteArray bytes);
    // Where the text first ends in the bytes about to be said, counted in them; -1: it does not.
    qsizetype MarkEnd(const QByteArray& bytes, const QByteArray& text) const;
    // Sends data (each 0xFF doubled) or Telnet commands (as they are) at the script's pace.
    bool Send(int client, const QByteArray& bytes, bool commands = false);
    // The client's data of what it sent (the Telnet commands taken out), recorded.
    QByteArray TakeInput(const char* bytes, qsizetype n);
    // The opening, and with telnetAwaitsAnswers the client's answers to it; false when the session ended.
    bool Negotiate(int client);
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
    QList<QByteArray> userNames_;
    QList<QByteArray> passwordLines_;
    // The log-in stage's terminal: its output not yet taken by telnetd, guarded with what was typed and the
    // echo by termLock_.
    std::mutex termLock_;
    std::condition_variable termChanged_;
    QByteArray output_;
    bool sessionOver_ = false;  // the connection ended, the simulator stops or the log-in stage is over
    bool senderFailed_ = false; // telnetd could not pass the output on
    // The session's terminal: what was typed and not read yet (line ends as '\n'), whether it echoes, the
    // column of its cursor after the prompt, and a CR whose LF is still to be passed over.
    QByteArray pending_;
    bool echo_ = true;
    int column_ = 0;
    bool lastWasCr_ = false;
    bool shellStage_ = false;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    std::atomic<int> clientFd_{-1};
    uint16_t port_ = 0;
    std::atomic<int> logins_{0};
    std::atomic<int> connections_{0};
    std::atomic<bool> stopping_{false};
    SimChunkCutter cutter_;  // of the session served
    QByteArray said_;        // what the session has printed
    QList<bool> paused_;     // the script's pauses made in the session
    QList<bool> telnetSaid_; // the script's Telnet commands after a text sent in the session
    SimTelnetInput telnetIn_;
    QByteArray typed_;         // of all sessions, guarded by lock_
    QByteArray telnetOptions_; // of all sessions, guarded by lock_
    bool echoRefused_ = false; // the client answered the server's WILL ECHO with DONT ECHO
    mutable std::mutex printedLock_;
    QByteArray printed_; // what all sessions printed
    bool pausedAtByte_ = false;
    std::thread thread_;
};
