/*
 * Builds the folder tree for a chrooted shell out of mounts, links, device nodes and small
 * scripts, and reports the first step that fails. Build works in a fixed order: the tmpfs comes
 * first, as all later paths lie on it, and a folder exists before anything is mounted or made in
 * it. The helpers share one convention, true on success or false with a reason in *error, so a
 * chain of || stops at the first failure. A failed Build leaves its earlier mounts in place.
 */
#include "ShellRoot.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Returns false so that callers can end with it or chain it after ||; the reason is errno as it
// stands at the call.
bool Fail(std::string* error, const std::string& what) {
    *error = what + ": " + std::strerror(errno);
    return false;
}

bool MakeDir(const std::string& path, mode_t mode, std::string* error) {
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) {
        return Fail(error, "mkdir " + path);
    }
    // mkdir cuts the mode by the umask and leaves an existing folder's mode alone, so chmod sets
    // it exactly, the sticky bit of 01777 included.
    return ::chmod(path.c_str(), mode) == 0 || Fail(error, "chmod " + path);
}

bool BindReadOnly(const std::string& from, const std::string& to, std::string* error) {
    if (!MakeDir(to, 0755, error)) {
        return false;
    }
    if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
        return Fail(error, "bind " + from);
    }
    // The kernel ignores MS_RDONLY while it makes a bind mount; the flag takes this second call,
    // which remounts the bind.
    if (::mount(nullptr, to.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        return Fail(error, "read-only " + to);
    }
    return true;
}

bool WriteText(const std::string& path, const std::string& text, mode_t mode, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        return Fail(error, "create " + path);
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written || Fail(error, "write " + path);
}

// The applets the busybox binary holds, one per line.
bool Applets(const std::string& busybox, std::string* list, std::string* error) {
    FILE* out = ::popen((busybox + " --list").c_str(), "r");
    if (!out) {
        return Fail(error, busybox + " --list");
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) {
        list->append(buffer, n);
    }
    // popen succeeds even when its shell can't start busybox; that shows only as a non-zero status
    // here.
    return ::pclose(out) == 0 || Fail(error, busybox + " --list failed");
}

bool Device(const std::string& path, unsigned major, unsigned minor, std::string* error) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0 || Fail(error, "mknod " + path);
}

} // namespace

bool ShellRoot::Build(std::string* error) const {
    // MS_NODEV is left out because the device nodes made below would not open with it.
    if (::mount("tmpfs", root.c_str(), "tmpfs", MS_NOSUID, "mode=0755,size=65536k") != 0) {
        return Fail(error, "tmpfs on " + root);
    }
    // A folder the machine lacks, such as /lib64 on some, is skipped and is no error.
    for (const char* folder : {"/bin", "/lib", "/lib64", "/usr"}) {
        if (::access(folder, F_OK) == 0 && !BindReadOnly(folder, root + folder, error)) {
            return false;
        }
    }
    if (!BindReadOnly(etc, root + "/etc", error) || !MakeDir(root + "/root", 0700, error) ||
        !MakeDir(root + "/tmp", 01777, error) || !MakeDir(root + "/sbin", 0755, error) ||
        !MakeDir(root + "/dev", 0755, error) || !MakeDir(root + "/dev/pts", 0755, error)) {
        return false;
    }
    if (::mount("devpts", (root + "/dev/pts").c_str(), "devpts", MS_NOSUID | MS_NOEXEC,
                "newinstance,ptmxmode=0666,mode=0620") != 0) {
        return Fail(error, "devpts");
    }
    // The link is relative, so it leads to this instance's ptmx both from outside the root and
    // after the chroot.
    if (::symlink("pts/ptmx", (root + "/dev/ptmx").c_str()) != 0) {
        return Fail(error, "/dev/ptmx");
    }
    if (!Device(root + "/dev/null", 1, 3, error) || !Device(root + "/dev/zero", 1, 5, error) ||
        !Device(root + "/dev/urandom", 1, 9, error) || !Device(root + "/dev/tty", 5, 0, error)) {
        return false;
    }
    std::string applets;
    if (!Applets(busybox, &applets, error)) {
        return false;
    }
    size_t at = 0;
    // For "ash\ncat\n", at goes 0, 4, 8 and the names are "ash" and "cat"; a last name without a
    // line end runs to the end of the text.
    while (at < applets.size()) {
        const size_t end = applets.find('\n', at);
        const std::string applet = applets.substr(at, end == std::string::npos ? end : end - at);
        at = end == std::string::npos ? applets.size() : end + 1;
        // A tftp link here would make the later WriteText open busybox itself through the link
        // instead of creating a script.
        if (applet.empty() || (applet == "tftp" && tftpPort > 0)) {
            continue;
        }
        if (::symlink(busybox.c_str(), (root + "/sbin/" + applet).c_str()) != 0) {
            return Fail(error, "link " + applet);
        }
    }
    // The loader names the TFTP server by its address alone (port 69); busybox's tftp takes the test's port
    // as its last argument.
    if (tftpPort > 0 && !WriteText(root + "/sbin/tftp",
                                   "#!" + busybox + " sh\nexec " + busybox + " tftp \"$@\" " +
                                       std::to_string(tftpPort) + "\n",
                                   0755, error)) {
        return false;
    }
    if (!Paced()) {
        return true;
    }
    // Each line of the issue by itself (its last one too when it has no line end), the pause after it.
    const std::string pace = "usleep " + std::to_string(std::max(issueLineMs, 0) * 1000);
    std::string script = "#!" + busybox + " sh\n";
    if (issueLineMs >= 0) {
        // read fails on a last line without a line end but still fills line, hence the test after
        // the loop. IFS= and -r keep blanks and backslashes as they are.
        script += "while IFS= read -r line; do printf '%s\\n' \"$line\"; " + pace +
                  "; done < /etc/issue\n[ -z \"$line\" ] || { printf '%s' \"$line\"; " + pace + "; }\n";
    }
    // For loginAfterMs 1500 this is usleep 1500000. exec lets login take over the script's process
    // and terminal.
    script += "usleep " + std::to_string(loginAfterMs * 1000) + "\nexec /sbin/login\n";
    return WriteText(root + "/sbin/paced-login", script, 0755, error);
}

bool ShellRoot::HasApplet(const std::string& busybox, const std::string& applet) {
    std::string list;
    std::string error;
    // The line ends around both sides make it match whole names: "telnet" is not found in a list
    // that holds only "telnetd". A list that can't be read counts as lacking the applet.
    return Applets(busybox, &list, &error) && ("\n" + list).find("\n" + applet + "\n") != std::string::npos;
}
