// realshell: the real busybox login and shell behind busybox's own telnetd on a free loopback port, in
// namespaces of their own, for the tests that log in to a real shell rather than to the repeater simulator.
//
//   realshell --root FOLDER --etc FOLDER [--busybox PATH] [--password PASSWORD] [--cursor-query on|off]
//             [--login-after MS] [--issue-line-ms MS] [--hostname NAME] [--tftp-port N]
//
// It needs root and a busybox with the telnetd applet (Debian's busybox-static): it makes private mount,
// process and host-name namespaces, mounts a tmpfs on FOLDER (an empty folder of the test's) as the shell's
// root (ShellRoot) and serves each connection with busybox's telnetd chrooted there, which starts busybox's
// login (TelnetdSession); --password writes root's entry into the test's /etc/shadow (an empty one: root
// has no password). Its
// first line says "realshell: serving 127.0.0.1:PORT, root in process PID" (PID: a process whose
// /proc/PID/root shows the namespaces' mounts), "realshell: unavailable: REASON" (not root, namespaces
// refused; it then ends with code 77) or "realshell: failed: REASON" (the root could not be built).
// Everything it started ends with it: SIGTERM or the end of the process that started it ends the process
// namespace. It and what it starts run at the lowest real-time priority, as a board of their own would run
// whatever the test machine's load.
#include "ShellRoot.h"
#include "TelnetdSession.h"

#include <arpa/inet.h>
#include <cerrno>
#include <crypt.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kUnavailable = 77;

struct Options {
    ShellRoot root;
    bool cursorQuery = true;
    std::string hostname = "VTR2160";
    std::optional<std::string> password; // root's, written to the test's /etc/shadow (empty: root has none)
};

bool ParseOptions(int argc, char** argv, Options* options) {
    options->root.busybox = "/bin/busybox";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--root") {
            options->root.root = value;
        } else if (name == "--etc") {
            options->root.etc = value;
        } else if (name == "--busybox") {
            options->root.busybox = value;
        } else if (name == "--cursor-query") {
            options->cursorQuery = value == "on";
        } else if (name == "--login-after") {
            options->root.loginAfterMs = std::stoi(value);
        } else if (name == "--issue-line-ms") {
            options->root.issueLineMs = std::stoi(value);
        } else if (name == "--hostname") {
            options->hostname = value;
        } else if (name == "--password") {
            options->password = value;
        } else if (name == "--tftp-port") {
            options->root.tftpPort = std::stoi(value);
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options->root.root.empty() && !options->root.etc.empty();
}

// Root's entry of /etc/shadow for the password (SHA-512, as busybox's login reads it; an empty one leaves
// the entry empty, and login then asks for no password).
bool WriteShadow(const std::string& etc, const std::string& password) {
    crypt_data data{};
    const char* hash = password.empty() ? "" : ::crypt_r(password.c_str(), "$6$realshell$", &data);
    if (!hash || (!password.empty() && hash[0] != '$')) {
        return false;
    }
    FILE* file = std::fopen((etc + "/shadow").c_str(), "we");
    if (!file) {
        return false;
    }
    const bool written = std::fprintf(file, "root:%s:19000:0:99999:7:::\n", hash) > 0;
    return std::fclose(file) == 0 && written && ::chmod((etc + "/shadow").c_str(), 0600) == 0;
}

int Unavailable(const std::string& reason) {
    std::printf("realshell: unavailable: %s\n", reason.c_str());
    std::fflush(stdout);
    return kUnavailable;
}

int Listen(uint16_t* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

// The first process of the new process namespace: builds the root, serves connections one session process
// each, reaps what ends, and ends when its parent does (the life pipe closes).
int Serve(const Options& options, int ready, int life) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::string error;
    uint16_t port = 0;
    const int listener = Listen(&port);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        error = std::string("private mounts: ") + std::strerror(errno);
    } else if (::sethostname(options.hostname.data(), options.hostname.size()) != 0) {
        error = std::string("host name: ") + std::strerror(errno);
    } else if (listener < 0) {
        error = std::string("listen: ") + std::strerror(errno);
    } else {
        options.root.Build(&error);
    }
    const std::string line = error.empty() ? "serving 127.0.0.1:" + std::to_string(port) : "failed: " + error;
    if (::write(ready, line.data(), line.size()) < 0 || !error.empty()) {
        return 1;
    }
    ::close(ready);
    const TelnetdSession session{options.root.root, options.root.busybox, options.root.Login(),
                                 options.root.Issue(), options.cursorQuery};
    for (;;) {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        pollfd fds[2] = {{listener, POLLIN, 0}, {life, POLLIN, 0}};
        if (::poll(fds, 2, 200) < 0 && errno != EINTR) {
            return 1;
        }
        if (fds[1].revents) {
            return 0;
        }
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0 && ::fork() == 0) {
                ::close(listener);
                session.Serve(client);
                ::_exit(0);
            }
            if (client >= 0) {
                ::close(client);
            }
        }
    }
}

pid_t g_server = -1;

void Stop(int) {
    if (g_server > 0) {
        ::kill(g_server, SIGKILL);
    }
}

// Runs the tool; its exit code.
int Run(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: realshell --root FOLDER --etc FOLDER [--busybox PATH] [--cursor-query "
                             "on|off] [--login-after MS] [--issue-line-ms MS] "
                             "[--hostname NAME] [--tftp-port N] [--password PASSWORD]\n");
        return 2;
    }
    if (options.password && !WriteShadow(options.root.etc, *options.password)) {
        std::printf("realshell: failed: /etc/shadow not written\n");
        return 1;
    }
    if (::geteuid() != 0) {
        return Unavailable("it needs root (private mount and process namespaces, mounts)");
    }
    if (::access(options.root.busybox.c_str(), X_OK) != 0) {
        return Unavailable(options.root.busybox +
                           " is not installed (tools/install-deps installs busybox-static)");
    }
    if (!ShellRoot::HasApplet(options.root.busybox, "telnetd")) {
        return Unavailable(
            options.root.busybox +
            " has no telnetd (Debian's busybox-static has it; tools/install-deps installs it)");
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The repeater's shell runs on a board of its own, which no load of the PC's holds back. Here it shares
    // the test machine: beside a loaded test run on two processors the kernel kept a runnable login or shell
    // waiting up to 13 s (its run queue delay), longer than the console's prompt wait. At the lowest
    // real-time priority, which everything started here inherits, they run as soon as they are ready; they
    // need so little that nothing else waits for them. Where real-time scheduling is refused they run as
    // other processes do.
    sched_param lowest{};
    lowest.sched_priority = ::sched_get_priority_min(SCHED_RR);
    static_cast<void>(::sched_setscheduler(0, SCHED_RR, &lowest));
    if (::unshare(CLONE_NEWNS | CLONE_NEWPID | CLONE_NEWUTS) != 0) {
        return Unavailable(std::string("unshare refused: ") + std::strerror(errno));
    }
    int ready[2];
    int life[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(life, O_CLOEXEC) != 0) {
        return 1;
    }
    g_server = ::fork();
    if (g_server == 0) {
        ::close(ready[0]);
        ::close(life[1]);
        ::_exit(Serve(options, ready[1], life[0]));
    }
    ::close(ready[1]);
    ::close(life[0]);
    if (g_server < 0) {
        return Unavailable(std::string("no process namespace: ") + std::strerror(errno));
    }
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    char buffer[512];
    const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
    const std::string line = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "failed: no answer";
    if (line.rfind("serving ", 0) != 0) {
        ::kill(g_server, SIGKILL);
        ::waitpid(g_server, nullptr, 0);
        std::printf("realshell: %s\n", line.c_str());
        return 1;
    }
    std::printf("realshell: %s, root in process %d\n", line.c_str(), static_cast<int>(g_server));
    std::fflush(stdout);
    int status = 0;
    while (::waitpid(g_server, &status, 0) < 0 && errno == EINTR) {
    }
    return 0;
}

} // namespace

// The tool ends without the exit handlers: the leak checker of a sanitized build would run there, and it
// cannot stop the world from a process whose children live in another process namespace.
int main(int argc, char** argv) {
    const int code = Run(argc, argv);
    std::fflush(stdout);
    ::_exit(code);
}
