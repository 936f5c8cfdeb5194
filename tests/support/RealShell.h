#pragma once

#include "support/SimProcess.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The real busybox login and ash on a pseudo-terminal behind busybox's own telnetd on a free loopback port
// (the realshell tool), the peer a repeater's Telnet shell is. They run in private mount, process and
// host-name namespaces, chrooted into a tmpfs root made in the test's folder: the machine's /bin, /lib,
// /lib64 and /usr and the test's own /etc (passwd, shadow with root's password, issue, motd and a profile
// whose prompt ends "# ") read-only, so whatever the shell does stays inside the test and vanishes with it.
// It needs root and a busybox with telnetd (busybox-static): elsewhere Start says why it is unavailable, and
// the test is skipped, unless VORL_REAL_SHELL is "required" (as in CI): then that is a failure.
class RealShell {
public:
    struct Setup {
        QByteArray issue;                 // printed before the log-in prompt by telnetd (up to some 16 KiB)
        QByteArray motd;                  // printed by login once root has logged in
        QByteArray password = "Ktmolxre"; // root's (empty: root has none, and login asks for none)
        bool cursorQuery = false;         // ash's cursor query after each prompt reaches the client
        int loginAfterMs = 0;             // login starts this long after the issue (a slow board)
        int issueLineMs = -1;  // the board writes the issue a line at a time this far apart (-1: no)
        uint16_t tftpPort = 0; // the port the shell's tftp fetches from (0: 69)
    };

    explicit RealShell(QString folder);
    ~RealShell();
    RealShell(const RealShell&) = delete;
    RealShell& operator=(const RealShell&) = delete;

    // True once the server listens. False with Unavailable() set when this machine cannot run it (not root,
    // namespaces refused, no busybox) and the real shell is not required, false with Failure() otherwise.
    bool Start(const Setup& setup);
    QString Unavailable() const { return unavailable_; }
    QString Failure() const { return failure_; }
    uint16_t Port() const { return port_; }
    // A file as the shell sees it ("/autostart/Loop1.out"), read while the server runs; "<missing>" when
    // there is none.
    QByteArray File(const QString& path) const;
    // Puts a file where the shell sees it ("/autostart/chcu_config.ini"), its folders made, while the server
    // runs; false when it could not be written.
    bool Put(const QString& path, const QByteArray& bytes) const;
    // Ends the server and everything it started; true when it ended by itself.
    bool Stop();

    // What of the machine's own a run could touch: the log-in files of its /etc and the names in its root.
    static QByteArray MachineFiles();
    // The shell's prompt in a folder ("VTR2160:/autostart# ").
    static QByteArray Prompt(const QByteArray& folder);

private:
    QString folder_;
    SimProcess process_;
    QString unavailable_;
    QString failure_;
    uint16_t port_ = 0;
    QString rootProcess_; // /proc/PID/root of a process in the namespaces
};
