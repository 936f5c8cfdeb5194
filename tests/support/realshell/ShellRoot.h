#pragma once

#include <string>

// The root the real shell runs chrooted in: a tmpfs (gone with the mount namespace) into which the machine's
// /bin, /lib, /lib64 and /usr and the test's own /etc are bind-mounted read-only, with a /sbin of busybox
// applet links (root's PATH looks there first, as on a busybox system), a /dev of its own (the null devices
// and a private pseudo-terminal instance; no /proc, so nothing reaches the kernel's settings) and writable
// /tmp and /root. Everything the shell writes lands on the tmpfs. Needs a private mount namespace and root.
//
// The login program telnetd starts is busybox's login, or, for a board that writes its issue a line at a time
// or starts login late, /sbin/paced-login: a script that writes the test's /etc/issue at that pace (telnetd
// then prints no issue of its own), waits, and becomes busybox's login.
struct ShellRoot {
    std::string root;    // the (empty) folder the tmpfs is mounted on
    std::string etc;     // the test's /etc
    std::string busybox; // busybox as the shell sees it (the machine's own path, bind-mounted)
    int tftpPort = 0;    // when set, the shell's tftp fetches from this port instead of 69
    // The issue written a line at a time, this long (ms) apart (-1: by telnetd, at once).
    int issueLineMs = -1;
    int loginAfterMs = 0; // how long after the issue login starts

    // Builds the root; false with the reason.
    bool Build(std::string* error) const;
    // The program telnetd starts, and the issue file it prints, as seen inside the root.
    std::string Login() const { return Paced() ? "/sbin/paced-login" : "/sbin/login"; }
    std::string Issue() const { return issueLineMs >= 0 ? "/dev/null" : "/etc/issue"; }
    // Whether busybox holds the applet.
    static bool HasApplet(const std::string& busybox, const std::string& applet);

private:
    bool Paced() const { return issueLineMs >= 0 || loginAfterMs > 0; }
};
