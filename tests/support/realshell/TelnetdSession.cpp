/*
 * Hands a connected client to busybox's telnetd, either directly or through a relay that filters
 * its output. With cursorQuery set, the calling process itself becomes telnetd; otherwise telnetd
 * runs in a child on one end of a socket pair and the parent copies bytes between the other end
 * and the client. StartTelnetd is the last step of both ways, and it either replaces the process
 * or exits.
 */
#include "TelnetdSession.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An empty buffer counts as written, so a read that the filter holds back entirely does not end
// the relay.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// What telnetd sends with ash's cursor query taken out, however the reads cut it.
class CursorQueryFilter {
public:
    // Telnet's doubling of 0xFF can't split the query, which holds no such byte. A held tail goes
    // out with the next output, once it proves not to be a query.
    std::string Feed(const char* data, size_t size) {
        held_.append(data, size);
        std::string out;
        size_t at = 0;
        for (;;) {
            const size_t found = held_.find(kQuery, at);
            if (found == std::string::npos) {
                break;
            }
            out.append(held_, at, found - at);
            at = found + kQuery.size();
        }
        // A tail that may be the start of a query waits for the next read.
        size_t keep = 0;
        // The longest match wins: for a tail of ESC [ the loop fails at 3 bytes and keeps 2.
        for (size_t n = std::min(kQuery.size() - 1, held_.size() - at); n > 0 && keep == 0; --n) {
            keep = held_.compare(held_.size() - n, n, kQuery, 0, n) == 0 ? n : 0;
        }
        out.append(held_, at, held_.size() - at - keep);
        held_.erase(0, held_.size() - keep);
        return out;
    }

private:
    static inline const std::string kQuery = "\x1b[6n";
    std::string held_;
};

} // namespace

void TelnetdSession::StartTelnetd(int connection) const {
    // Opened before the chroot and put on descriptor 2, so error messages don't mix with the
    // Telnet stream on 0 and 1. The dup2 copies don't inherit close-on-exec and so reach telnetd.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (::dup2(connection, 0) < 0 || ::dup2(connection, 1) < 0 || null < 0 || ::dup2(null, 2) < 0) {
        ::_exit(126);
    }
    // In the root: what telnetd and login write about the session (syslog, utmp) finds no log of the
    // machine's.
    if (::chroot(root.c_str()) != 0 || ::chdir("/") != 0) {
        ::_exit(126);
    }
    ::clearenv();
    ::execl(busybox.c_str(), "telnetd", "-i", "-l", login.c_str(), "-f", issue.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
}

void TelnetdSession::Serve(int client) const {
    // Nothing after this call runs in this case.
    if (cursorQuery) {
        StartTelnetd(client);
    }
    int pair[2];
    // Close-on-exec keeps the relay's end out of telnetd, so that closing it in the parent really
    // ends the connection.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        return;
    }
    const pid_t telnetd = ::fork();
    if (telnetd == 0) {
        StartTelnetd(pair[1]);
    }
    ::close(pair[1]);
    // With the parent's copy of pair[1] closed, a read here returns 0 once telnetd's side is gone.
    const int server = pair[0];
    CursorQueryFilter filter;
    bool open = telnetd > 0;
    while (open) {
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            // An interrupted poll is tried again; any other failure ends the relay.
            open = errno == EINTR;
            continue;
        }
        char buffer[4096];
        if (fds[0].revents) {
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            open = n > 0 && WriteAll(server, buffer, static_cast<size_t>(n));
        }
        // Skipped once the client is gone, as there is nobody left to write to.
        if (open && fds[1].revents) {
            const ssize_t n = ::read(server, buffer, sizeof buffer);
            const std::string shown = n > 0 ? filter.Feed(buffer, static_cast<size_t>(n)) : std::string();
            open = n > 0 && WriteAll(client, shown.data(), shown.size());
        }
    }
    ::close(server); // telnetd ends with its connection, and the terminal's processes with it
    // After a failed fork telnetd is -1, and kill would then signal every process it may. waitpid
    // leaves no zombie behind.
    if (telnetd > 0) {
        ::kill(telnetd, SIGKILL);
        ::waitpid(telnetd, nullptr, 0);
    }
}
