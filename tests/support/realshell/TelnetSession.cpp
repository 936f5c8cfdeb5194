/*
 * Serves a Telnet client from a pseudo-terminal without a telnetd program: the parent relays bytes
 * while a forked child becomes login on the terminal. Client bytes pass through TelnetInput to the
 * master side; terminal output passes through CursorQueryFilter, unless the query is wanted, then
 * has its IAC bytes doubled. Both filters keep state between reads, so a sequence cut by a read
 * boundary is still recognised. The child opens its terminal by the outside path and therefore
 * must do so before it enters the chroot.
 */
#include "TelnetSession.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr unsigned char kIac = 255;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;
// kWill to kDont, 251 to 254, are the four commands followed by one option byte; TelnetInput tests
// them as a range.
constexpr unsigned char kWill = 251;
constexpr unsigned char kDont = 254;

// What telnetd sends when a client connects: DO ECHO, DO NAWS, WILL ECHO, WILL SGA.
const unsigned char kOpening[] = {kIac, 253, 1, kIac, 253, 31, kIac, 251, 1, kIac, 251, 3};

// Goes on after short writes and interrupts. Size 0 gives true, which the relay relies on when a
// filter leaves nothing to send.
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

// The client's bytes as the terminal gets them: Telnet commands and sub-negotiations taken out, IAC IAC
// made one byte, CR LF and CR NUL made CR.
class TelnetInput {
public:
    // For 255 253 1 the states go Command, Option, Data and nothing comes out; for 255 255 one 255
    // comes out.
    std::string Feed(const char* data, size_t size) {
        std::string out;
        for (size_t i = 0; i < size; ++i) {
            const auto c = static_cast<unsigned char>(data[i]);
            switch (state_) {
            case State::Data:
                if (c == kIac) {
                    state_ = State::Command;
                } else if (afterCr_ && (c == '\n' || c == '\0')) {
                    // the CR before it went through
                } else {
                    out.push_back(static_cast<char>(c));
                }
                // A dropped LF clears the flag, so CR LF LF gives CR LF: just the first LF belongs
                // to the CR. The continue skips the reset below the switch.
                afterCr_ = c == '\r';
                continue;
            case State::Command:
                state_ = c == kIac                    ? State::Data
                         : c == kSb                   ? State::Sub
                         : (c >= kWill && c <= kDont) ? State::Option
                                                      : State::Data;
                if (c == kIac) {
                    out.push_back(static_cast<char>(c));
                }
                break;
            case State::Option:
                state_ = State::Data;
                break;
            case State::Sub:
                state_ = c == kIac ? State::SubIac : State::Sub;
                break;
            case State::SubIac:
                // Only IAC SE ends a sub-negotiation. A doubled IAC inside it is data and leads
                // back to Sub.
                state_ = c == kSe ? State::Data : State::Sub;
                break;
            }
            afterCr_ = false;
        }
        return out;
    }

private:
    enum class State { Data, Command, Option, Sub, SubIac };
    State state_ = State::Data;
    bool afterCr_ = false;
};

// The terminal's output with ash's cursor query taken out, however the reads cut it.
class CursorQueryFilter {
public:
    // If one read ends in ESC [ 6 and the next is "nls", the first three bytes are held, then the
    // query is found whole and "ls" comes out.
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
        // Tries the longest tail first, at most 3 bytes of the 4-byte query, and never reaches
        // back before at, into what was already handled.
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

void TelnetSession::Serve(int client) const {
    // O_CLOEXEC keeps the master out of login; a copy there would keep the terminal from hanging
    // up when the parent closes its own.
    const int master = ::open(ptmx.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    int unlock = 0;
    int number = -1;
    // The slave can't be opened until the master is unlocked, and its number gives the path under
    // /dev/pts.
    if (master < 0 || ::ioctl(master, TIOCSPTLCK, &unlock) != 0 || ::ioctl(master, TIOCGPTN, &number) != 0) {
        return;
    }
    const pid_t login = ::fork();
    if (login == 0) {
        StartLogin(root + "/dev/pts/" + std::to_string(number));
    }
    TelnetInput input;
    CursorQueryFilter filter;
    // A failed fork gives -1, so the loop is not entered and the end of the function skips the
    // kills.
    bool open = login > 0 && WriteAll(client, reinterpret_cast<const char*>(kOpening), sizeof kOpening);
    while (open) {
        pollfd fds[2] = {{client, POLLIN, 0}, {master, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            open = errno == EINTR;
            continue;
        }
        char buffer[4096];
        // Any event counts, hang-up and error too: the read then returns 0 or less and ends the
        // session.
        if (fds[0].revents) {
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            const std::string typed = n > 0 ? input.Feed(buffer, static_cast<size_t>(n)) : std::string();
            // The test is on n, not on typed, which is empty when a read held only Telnet
            // commands.
            open = n > 0 && WriteAll(master, typed.data(), typed.size());
        }
        if (open && fds[1].revents) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            const std::string shown = n <= 0        ? std::string()
                                      : cursorQuery ? std::string(buffer, static_cast<size_t>(n))
                                                    : filter.Feed(buffer, static_cast<size_t>(n));
            std::string out;
            // Doubling comes after the filter, so the filter sees the terminal's own bytes.
            for (const char c : shown) {
                out.push_back(c);
                if (static_cast<unsigned char>(c) == kIac) {
                    out.push_back(c);
                }
            }
            open = n > 0 && WriteAll(client, out.data(), out.size());
        }
    }
    ::close(master); // hangs the terminal up: the session's processes get SIGHUP
    // The guard matters: kill with -1 would signal every process it may. StartLogin's setsid makes
    // login a group leader, so the negative number reaches its group; the second kill covers a
    // child that has not got that far.
    if (login > 0) {
        ::kill(-login, SIGKILL);
        ::kill(login, SIGKILL);
        ::waitpid(login, nullptr, 0);
    }
}

void TelnetSession::StartLogin(const std::string& slave) const {
    ::setsid();
    // The setsid before it is needed, as only a session leader without a terminal can take one as
    // its controlling terminal.
    const int fd = ::open(slave.c_str(), O_RDWR);
    if (fd < 0 || ::ioctl(fd, TIOCSCTTY, 0) != 0) {
        ::_exit(126);
    }
    for (int target = 0; target < 3; ++target) {
        ::dup2(fd, target);
    }
    // A descriptor of 0 to 2 is itself one of the three and must stay open.
    if (fd > 2) {
        ::close(fd);
    }
    // As telnetd sets the terminal before it starts login.
    termios settings{};
    ::tcgetattr(0, &settings);
    settings.c_lflag |= ECHO;
    settings.c_oflag |= ONLCR | XTABS;
    // Turns the CR that TelnetInput lets through into the LF that ends a line.
    settings.c_iflag |= ICRNL;
    settings.c_iflag &= ~IXOFF;
    ::tcsetattr(0, TCSANOW, &settings);
    // chdir follows because chroot leaves the working directory outside the new root.
    if (::chroot(root.c_str()) != 0 || ::chdir("/") != 0) {
        ::_exit(126);
    }
    // telnetd prints the login issue before login asks.
    const int issue = ::open("/etc/issue", O_RDONLY | O_CLOEXEC);
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while (issue >= 0 && (n = ::read(issue, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    if (issueLineMs < 0) {
        WriteAll(1, text.data(), text.size());
    }
    for (size_t at = 0; issueLineMs >= 0 && at < text.size();) {
        // For "ab\ncd" the ends are 3 and 5: without a further line end, find gives npos, and min
        // brings it down to the last character. The loop condition keeps text.size() - 1 from
        // wrapping.
        const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        WriteAll(1, text.data() + at, end - at);
        at = end;
        ::usleep(static_cast<useconds_t>(issueLineMs) * 1000);
    }
    ::usleep(static_cast<useconds_t>(loginAfterMs) * 1000);
    ::clearenv();
    ::execl(busybox.c_str(), "login", static_cast<char*>(nullptr));
    ::_exit(127);
}
