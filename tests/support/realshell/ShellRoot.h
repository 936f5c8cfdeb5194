#pragma once

#include <string>

// The root the real shell runs chrooted in: a tmpfs (gone with the mount namespace) into which the machine's
// /bin, /lib, /lib64 and /usr and the test's own /etc are bind-mounted read-only, with a /sbin of busybox
// applet links (root's PATH looks there first, as on a busybox system), a /dev of its own (the null devices
// and a private pseudo-terminal instance; no /proc, so nothing reaches the kernel's settings) and writable
// /tmp and /root. Everything the shell writes lands on the tmpfs. Needs a private mount namespace and root.
struct ShellRoot {
    std::string root;    // the (empty) folder the tmpfs is mounted on
    std::string etc;     // the test's /etc
    std::string busybox; // busybox as the shell sees it (the machine's own path, bind-mounted)
    int tftpPort = 0;    // when set, the shell's tftp fetches from this port instead of 69

    // Builds the root; false with the reason.
    bool Build(std::string* error) const;
    // The pseudo-terminal multiplexer of the root's own instance.
    std::string Ptmx() const { return root + "/dev/pts/ptmx"; }
};
