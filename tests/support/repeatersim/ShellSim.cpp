/*
 * Plays a repeater's console on a loopback TCP port: a thread accepts one client at a time and
 * takes it through Telnet negotiation, an optional login and a small shell whose commands work on
 * a host directory. During login a reader and a sender thread move bytes between the socket and
 * pending_ and output_, under termLock_; once they are joined, the serving thread reads, echoes
 * and runs the commands itself. Printed text goes through Say, which stops at the script's marks,
 * and then Send, which records it. Names, commands and input are recorded under lock_ for the
 * getters, which may be called while a session runs. Writing to wakeFd_ ends the waits when the
 * object is destroyed.
 */
#include "ShellSim.h"

#include "SimCommandLine.h"
#include "SimTftpClient.h"
#include "TelnetCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <vector>

// POSIX leaves this declaration to the program; it hands the spawned tftp the environment of this
// process.
extern char** environ;

namespace {

// The shell's arithmetic expansion: integers (decimal, 0x hexadecimal), + - * / %, unary minus and
// parentheses.
class Arithmetic {
public:
    // Keeps a view, not a copy: the text must outlive the evaluation.
    explicit Arithmetic(QByteArrayView text) : text_(text) {}
    // Recursive descent, one method per precedence level: Sum calls Product, Product calls
    // Primary. For "1+2*3" Sum reads 1, takes '+', gets 6 from Product and ends at 7. Text left
    // over after the sum, as in "1 2", makes the result false.
    bool Evaluate(qint64* value) {
        *value = Sum();
        Blanks();
        return ok_ && at_ == text_.size();
    }

private:
    void Blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) {
            ++at_;
        }
    }
    // Skips blanks even when the character does not match; the position moves past c only on a
    // match.
    bool Take(char c) {
        Blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    qint64 Primary() {
        if (Take('(')) {
            const qint64 value = Sum();
            ok_ = ok_ && Take(')');
            return value;
        }
        if (Take('-')) {
            // The minus belongs to the factor, so -2*3 is (-2)*3, and "--5" is 5.
            return -Primary();
        }
        Blanks();
        // Takes the whole run of letters and digits, so that 0x1F stays one number and "12ab"
        // fails as a whole. An empty run, as after a trailing '+', fails to parse too.
        qsizetype end = at_;
        while (end < text_.size() && std::isalnum(static_cast<unsigned char>(text_[end]))) {
            ++end;
        }
        bool parsed = false;
        // Base 0 lets the prefix choose the base: 0x10 gives 16, 010 is octal and gives 8.
        const qint64 value = text_.sliced(at_, end - at_).toByteArray().toLongLong(&parsed, 0);
        ok_ = ok_ && parsed;
        at_ = end;
        return value;
    }
    qint64 Product() {
        qint64 value = Primary();
        for (;;) {
            if (Take('*')) {
                value *= Primary();
            } else if (Take('/') || Take('%')) {
                // Take has just stepped past the operator, so it lies one back; it has to be read
                // before Primary moves the position on.
                const char op = text_[at_ - 1];
                const qint64 divisor = Primary();
                // A zero divisor fails the expression here, as the division itself would be
                // undefined in C++.
                if (divisor == 0) {
                    ok_ = false;
                    return 0;
                }
                // Works from left to right: 20/3*2 is 6*2 = 12.
                value = op == '/' ? value / divisor : value % divisor;
            } else {
                return value;
            }
        }
    }
    qint64 Sum() {
        qint64 value = Product();
        for (;;) {
            if (Take('+')) {
                value += Product();
            } else if (Take('-')) {
                // Subtracts a whole product at a time, from left to right: 10-4-3 gives 3, not 9.
                value -= Product();
            } else {
                return value;
            }
        }
    }

    QByteArrayView text_;
    qsizetype at_ = 0;
    // Once false it stays false; parsing may run on, but Evaluate then rejects the value.
    bool ok_ = true;
};

// echo's output: its words, each $((...)) in them computed.
QByteArray EchoCommand(const QList<QByteArray>& words) {
    QByteArray out;
    for (const QByteArray& word : words) {
        QByteArray expanded;
        qsizetype at = 0;
        // For "a$((1+2))b" open is 1 and close is 7, so "1+2" is evaluated, "a3" is appended and
        // at becomes 9; the tail "b" follows after the loop.
        for (qsizetype open = word.indexOf("$(("); open >= 0; open = word.indexOf("$((", at)) {
            const qsizetype close = word.indexOf("))", open + 3);
            // Without the closing brackets the rest of the word is printed as it stands.
            if (close < 0) {
                break;
            }
            qint64 value = 0;
            if (!Arithmetic(QByteArrayView(word).sliced(open + 3, close - open - 3)).Evaluate(&value)) {
                // One bad expression replaces the output of the whole command; the caller adds the
                // line end.
                return "-sh: arithmetic syntax error";
            }
            expanded += word.mid(at, open - at) + QByteArray::number(value);
            at = close + 2;
        }
        expanded += word.mid(at);
        out += (out.isEmpty() ? "" : " ") + expanded;
    }
    return out;
}

} // namespace

// Opens the listening socket and starts the serving thread. If the root directory, the bind or the
// listen fails, listenFd_ becomes -1 and no thread is started.
ShellSim::ShellSim(Script script) : script_(std::move(script)) {
    // The destructor writes to it once, and the polls here look at it without reading it, so it
    // stays readable and ends each later wait as well.
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The port stays 0, which lets the system pick a free one; getsockname below tells which it
    // was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if ((script_.root.isEmpty() && !temporaryRoot_.isValid()) ||
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 4) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return;
    }
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, as Serve uses the descriptors set above.
    thread_ = std::thread([this] { Serve(); });
}

// The flag is set before the wake, so a thread that wakes finds it. The descriptors are closed
// after the join, because the thread still polls them until then.
ShellSim::~ShellSim() {
    stopping_ = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    // There is no thread to join when the constructor gave up.
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
    }
    ::close(wakeFd_);
}

QString ShellSim::Path(const QString& repeaterPath) const {
    return HostPath(repeaterPath.toUtf8());
}

QList<QByteArray> ShellSim::Commands() const {
    // The session thread appends while others ask, so the getters hand out copies made under the
    // lock.
    std::lock_guard guard(lock_);
    return commands_;
}

QByteArray ShellSim::Received() const {
    std::lock_guard guard(lock_);
    return received_;
}

QByteArray ShellSim::Typed() const {
    std::lock_guard guard(lock_);
    return typed_;
}

QByteArray ShellSim::TelnetOptions() const {
    std::lock_guard guard(lock_);
    return telnetOptions_;
}

// Takes received bytes through the Telnet decoder and returns the data without the option
// commands. The raw bytes, the data and the options are recorded separately.
QByteArray ShellSim::TakeInput(const char* bytes, qsizetype n) {
    // The decoder keeps the options of the whole session; remembering the old size lets just the
    // new ones be added to telnetOptions_, which goes on over several connections.
    const qsizetype known = telnetIn_.Options().size();
    const QByteArray data = telnetIn_.Feed(QByteArrayView(bytes, n));
    // Once the client has sent DONT ECHO, the echo stays off for the rest of the session.
    echoRefused_ = echoRefused_ || telnetIn_.Sent(TelnetCodes::Dont, TelnetCodes::Echo);
    // TerminalReader calls this with termLock_ held, so the order is termLock_ first, then lock_.
    // Taking termLock_ while holding lock_ could deadlock.
    std::lock_guard guard(lock_);
    received_.append(bytes, n);
    typed_ += data;
    telnetOptions_ += telnetIn_.Options().mid(known);
    return data;
}

// Sends the script's opening commands and, if the script asks for it, waits until each is
// answered. False ends the session; an empty opening is a success with nothing sent.
bool ShellSim::Negotiate(int client) {
    const QByteArray& opening = script_.telnetOpening;
    if (opening.isEmpty() || !Send(client, opening, true)) {
        return opening.isEmpty();
    }
    // Each option the opening asks about awaits its answer: WILL or WONT to a DO, DO or DONT to a WILL.
    const auto answered = [&] {
        // Looks for triples of IAC, verb and option. For 255 253 24 (IAC DO 24) the client must
        // have sent WILL 24 or WONT 24. Bytes that start no DO or WILL are passed one at a time.
        for (qsizetype at = 0; at + 2 < opening.size(); ++at) {
            const auto verb = static_cast<uint8_t>(opening[at + 1]);
            const auto option = static_cast<uint8_t>(opening[at + 2]);
            if (static_cast<uint8_t>(opening[at]) != TelnetCodes::Iac ||
                (verb != TelnetCodes::Do && verb != TelnetCodes::Will)) {
                continue;
            }
            const bool isDo = verb == TelnetCodes::Do;
            if (!telnetIn_.Sent(isDo ? TelnetCodes::Will : TelnetCodes::Do, option) &&
                !telnetIn_.Sent(isDo ? TelnetCodes::Wont : TelnetCodes::Dont, option)) {
                return false;
            }
            // Together with the loop's own step this passes the three bytes of the command.
            at += 2;
        }
        return true;
    };
    while (script_.telnetAwaitsAnswers && !answered()) {
        pollfd fds[2] = {{client, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // A poll interrupted by a signal leaves the events at 0, so the loop just comes round
        // again.
        if ((::poll(fds, 2, -1) < 0 && errno != EINTR) || stopping_ || (fds[1].revents & POLLIN)) {
            return false;
        }
        // A hang-up or an error is read as well: recv then reports the end and the session stops.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            continue;
        }
        char buffer[1024];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return false;
        }
        // What is typed meanwhile waits for login, which throws it away before it asks.
        for (char c : TakeInput(buffer, n)) {
            if (TakeTyped(c)) {
                pending_.append(c);
            }
        }
    }
    return true;
}

QByteArray ShellSim::Printed() const {
    std::lock_guard guard(printedLock_);
    return printed_;
}

QList<QByteArray> ShellSim::ScriptsRun() const {
    std::lock_guard guard(lock_);
    return scriptsRun_;
}

// Ends the connection from another thread. It shuts the socket down but leaves the close to Serve,
// which owns the descriptor; the session sees the end at its next read.
void ShellSim::DropConnection() {
    // Taking the descriptor out makes a second call do nothing.
    const int fd = clientFd_.exchange(-1);
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
    }
}

void ShellSim::SetTftpPort(uint16_t port) {
    // Tftp reads the port under the same lock; the new one counts from the next tftp command that
    // names no port.
    std::lock_guard guard(lock_);
    script_.tftpPort = port;
}

// Maps a path of the simulated repeater to the host. With cwd_ "/tmp", "../etc/x" becomes
// "/tmp/../etc/x", is cleaned to "/etc/x" and put behind Root().
QString ShellSim::HostPath(const QByteArray& path) const {
    QString absolute = QString::fromUtf8(path);
    if (!absolute.startsWith(QLatin1Char('/'))) {
        absolute = QString::fromUtf8(cwd_) + QLatin1Char('/') + absolute;
    }
    absolute = QDir::cleanPath(absolute);
    while (absolute.startsWith(QLatin1String("/.."))) {
        absolute = absolute.mid(3); // nothing lies above the root
    }
    // Stripping "/.." may leave nothing, so the leading slash is put back.
    return Root() + (absolute.startsWith(QLatin1Char('/')) ? absolute : QLatin1Char('/') + absolute);
}

QByteArray ShellSim::Prompt() const {
    return "root@" + script_.hostName + ":" + cwd_ + (script_.userPrompt ? "$ " : "# ");
}

// Serves clients one after another; a second one waits in the listen queue until the first session
// ends.
void ShellSim::Serve() {
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN)) {
            // A wake leads back to the loop's condition, which ends the thread once stopping_ is
            // set.
            continue;
        }
        // Close-on-exec keeps the socket out of the processes that tar and tftp start; a child
        // holding it would keep the connection open after the close.
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        // Counted before the session starts, so the cutter gets 1 for the first connection.
        ++connections_;
        clientFd_ = client;
        Session(client);
        // Withdrawn before the close, so that DropConnection does not pick up a number the system
        // may give out again.
        clientFd_ = -1;
        ::close(client);
    }
}

QList<QByteArray> ShellSim::UserNames() const {
    std::lock_guard guard(lock_);
    return userNames_;
}

QList<QByteArray> ShellSim::PasswordLines() const {
    std::lock_guard guard(lock_);
    return passwordLines_;
}

int ShellSim::EmptyUserNames() const {
    std::lock_guard guard(lock_);
    // Names are stored trimmed, so one made of blanks counts as empty too.
    return static_cast<int>(std::count_if(userNames_.begin(), userNames_.end(),
                                          [](const QByteArray& name) { return name.isEmpty(); }));
}

// Echoes a character in the shell stage; during login TerminalReader puts its echo into output_
// instead.
void ShellSim::Echo(int client, char c) {
    if (!echo_ || echoRefused_) {
        return;
    }
    if (c == '\n') {
        Say(client, "\r\n");
        column_ = 0;
        return;
    }
    if (c == '\x03') {
        return; // the shell's line editor answers it when it reads it
    }
    Say(client, QByteArray(1, c));
    // The line editor wraps its echo at the terminal's last column: the echo goes on in the next line.
    if (shellStage_ && script_.terminalColumns > 0 && ++column_ >= script_.terminalColumns) {
        Say(client, "\r\r\n");
        column_ = 0;
    }
}

// Turns the line ends of Telnet (CR LF, CR NUL or a lone CR) into one '\n', changing c in place;
// false means the character is to be dropped. "a\r\0b" gives a, '\n', b. The flag lasts between
// calls, so a pair split over two reads still counts once.
bool ShellSim::TakeTyped(char& c) {
    if (lastWasCr_ && (c == '\n' || c == '\0')) {
        lastWasCr_ = false;
        return false;
    }
    lastWasCr_ = c == '\r';
    if (c == '\r') {
        c = '\n';
    }
    return true;
}

// Waits up to waitMs (-1: without limit) for input and adds it to pending_. False means that the
// session is over; true may come with nothing added.
bool ShellSim::Drain(int client, int waitMs) {
    pollfd fds[2] = {{client, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, waitMs);
    if (stopping_ || (ready > 0 && (fds[1].revents & POLLIN))) {
        return !stopping_;
    }
    if (ready <= 0) {
        // A timeout or a signal is no end of the session; the caller simply asks again.
        return ready == 0 || errno == EINTR;
    }
    char buffer[1024];
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) {
        return false;
    }
    for (char c : TakeInput(buffer, n)) {
        if (!TakeTyped(c)) {
            continue;
        }
        pending_.append(c);
        Echo(client, c);
    }
    return true;
}

// The receiving half of the login terminal. It runs until the client leaves, the object is
// destroyed or LogIn writes to stopFd.
void ShellSim::TerminalReader(int client, int stopFd) {
    for (;;) {
        pollfd fds[3] = {{client, POLLIN, 0}, {wakeFd_, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0 && errno != EINTR) {
            break;
        }
        if (stopping_ || (fds[1].revents & POLLIN) || (fds[2].revents & POLLIN)) {
            break;
        }
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            continue;
        }
        char buffer[1024];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        std::lock_guard guard(termLock_);
        for (char c : TakeInput(buffer, n)) {
            if (!TakeTyped(c)) {
                continue;
            }
            pending_.append(c);
            // The echo goes into the output where it stands: behind everything written so far.
            if (echo_ && !echoRefused_ && c != '\x03') {
                output_ += c == '\n' ? QByteArray("\r\n") : QByteArray(1, c);
            }
        }
        // Wakes ReadLine, which waits for a line end, and the sender, which may have an echo to
        // send.
        termChanged_.notify_all();
    }
    std::lock_guard guard(termLock_);
    // Set on each way out, so that the waits in Write, ReadLine and Pause end instead of hanging
    // when the client is gone.
    sessionOver_ = true;
    termChanged_.notify_all();
}

// The sending half of the login terminal: passes output_ on in pieces of at most terminalBytes.
// After the session's end it still sends what is left before it returns.
void ShellSim::TerminalSender(int client) {
    for (;;) {
        QByteArray bytes;
        {
            std::unique_lock guard(termLock_);
            termChanged_.wait(guard, [this] { return !output_.isEmpty() || sessionOver_; });
            if (output_.isEmpty()) {
                return;
            }
            bytes = output_.left(script_.terminalBytes);
            output_.remove(0, bytes.size());
            termChanged_.notify_all(); // room for the writer
        }
        // Sent without the lock, since Say may block or make a scripted pause; meanwhile the
        // reader can still take input and login can fill the buffer.
        if (!Say(client, bytes)) {
            std::lock_guard guard(termLock_);
            // Ends the login too, as nobody would make room in output_ any more.
            senderFailed_ = sessionOver_ = true;
            termChanged_.notify_all();
            return;
        }
    }
}

// Puts bytes into the terminal's buffer and blocks while it is full. With terminalBytes 10, a text
// of 25 goes in as 10, 10 and 5 if the sender empties the buffer each time. terminalBytes must be
// above 0, or this waits until the session ends.
bool ShellSim::Write(const QByteArray& bytes) {
    qsizetype at = 0;
    std::unique_lock guard(termLock_);
    while (at < bytes.size()) {
        termChanged_.wait(guard, [&] { return sessionOver_ || output_.size() < script_.terminalBytes; });
        if (sessionOver_) {
            return false;
        }
        // At least 1, by the wait above. Echo and prompts are added without regard to the limit,
        // so output_ can be longer than terminalBytes for a while.
        const qsizetype room = script_.terminalBytes - output_.size();
        output_ += bytes.mid(at, room);
        at += room;
        termChanged_.notify_all();
    }
    return true;
}

// Writes text at the script's pace: by bytes per second if that is set, else line by line with a
// pause after each, or in one go when writerLineMs is negative. False when the session ended
// meanwhile.
bool ShellSim::WritePaced(const QByteArray& text) {
    if (script_.writerBytesPerSecond > 0) {
        // Every few ms what the rate has allowed since the start, however late this thread runs.
        const auto start = std::chrono::steady_clock::now();
        for (qsizetype at = 0; at < text.size();) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            // At 2000 bytes per second 1 byte is due at the start and 1 + 5 * 2000 / 1000 = 11
            // after 5 ms, so the second round writes 10. A round that comes late makes up for the
            // lost time.
            const qsizetype due =
                std::min<qsizetype>(text.size(), 1 + elapsed.count() * script_.writerBytesPerSecond / 1000);
            if ((due > at && !Write(text.mid(at, due - at))) || !Pause(5)) {
                return false;
            }
            at = std::max(at, due);
        }
        return true;
    }
    if (script_.writerLineMs < 0) {
        return Write(text);
    }
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype lineEnd = text.indexOf('\n', at);
        // The line end belongs to its line; a last line without one is written too.
        const qsizetype end = lineEnd < 0 ? text.size() : lineEnd + 1;
        if (!Write(text.mid(at, end - at)) || !Pause(script_.writerLineMs)) {
            return false;
        }
        at = end;
    }
    return true;
}

// Drops the typed input, sets the echo and prints the prompt in one step under the lock: what
// arrives before it is lost, what arrives after it answers the prompt. It does not wait for room
// in the buffer.
void ShellSim::FlushAndAsk(const QByteArray& prompt, bool echo) {
    std::lock_guard guard(termLock_);
    pending_.clear();
    echo_ = echo;
    output_ += prompt;
    termChanged_.notify_all();
}

// Waits for a whole line and takes it without its '\n'; further lines stay in pending_. A line
// that is complete is still delivered after the session's end.
bool ShellSim::ReadLine(QByteArray* line) {
    std::unique_lock guard(termLock_);
    termChanged_.wait(guard, [this] { return sessionOver_ || pending_.contains('\n'); });
    const qsizetype end = pending_.indexOf('\n');
    if (end < 0) {
        return false;
    }
    *line = pending_.left(end);
    pending_.remove(0, end + 1);
    return true;
}

// True when the full time has passed; false as soon as the session is over.
bool ShellSim::Pause(int ms) {
    std::unique_lock guard(termLock_);
    return !termChanged_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return sessionOver_; });
}

// Runs the login dialogue on this thread while two others receive and send. True when the user is
// logged in and the connection still stands.
bool ShellSim::LogIn(int client) {
    {
        std::lock_guard guard(termLock_);
        output_.clear();
        sessionOver_ = senderFailed_ = false;
    }
    // Stops the reader alone. wakeFd_ would not do, as it stays readable and would end the shell
    // session too.
    const int stopFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::thread reader([&] { TerminalReader(client, stopFd); });
    std::thread sender([&] { TerminalSender(client); });
    bool loggedIn = LogInSteps();
    {
        // The shell takes the terminal over once telnetd has passed on all that login wrote.
        std::unique_lock guard(termLock_);
        // A failed login waits here as well, so its last message still goes out.
        termChanged_.wait(guard, [this] { return output_.isEmpty() || sessionOver_; });
        // Looked at before the next line sets the flag, which from then on only tells the sender
        // to finish.
        loggedIn = loggedIn && !sessionOver_;
        sessionOver_ = true;
        termChanged_.notify_all();
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopFd, &one, sizeof one);
    reader.join();
    // The sender takes bytes out of output_ before it sends them, so an empty buffer does not mean
    // that they are out. Only after this join may the shell print, and use said_ and the cutter,
    // on its own thread.
    sender.join();
    ::close(stopFd);
    return loggedIn && !stopping_;
}

// The dialogue of login: up to three attempts, each with a name and a password. False when the
// attempts are used up or the connection is lost.
bool ShellSim::LogInSteps() {
    // telnetd prints the issue before it starts login.
    if (!script_.banner.isEmpty() && !WritePaced(script_.banner)) {
        return false;
    }
    if (script_.loginPromptDelayMs > 0 && !Pause(script_.loginPromptDelayMs)) {
        return false;
    }
    QByteArray before = "\r\n";
    for (int attempt = 1;; ++attempt) {
        QByteArray user;
        int emptyUsers = 0;
        for (;;) {
            // The exchange leaves the line break to the very first prompt.
            const QByteArray prompt = std::exchange(before, {}) + script_.hostName + " login: ";
            if (emptyUsers == 0) {
                // After an empty name the prompt is just repeated and nothing is thrown away, so a
                // name already typed behind the empty line still counts.
                FlushAndAsk(prompt, true); // login throws away what was typed ahead before it asks
            } else if (!Write(prompt)) {
                return false;
            }
            if (!ReadLine(&user)) {
                return false;
            }
            {
                std::lock_guard guard(lock_);
                userNames_.append(user.trimmed());
            }
            if (!user.trimmed().isEmpty()) {
                break;
            }
            if (++emptyUsers == 10) {
                return false; // busybox's login gives up at the tenth empty name
            }
        }
        if (user.trimmed() == "root" && script_.noPassword) {
            ++logins_; // no password to ask
            return WritePaced(script_.motd);
        }
        // The password is read without echo; what was typed ahead of its prompt was echoed and is thrown
        // away.
        FlushAndAsk("Password: ", script_.passwordEchoOffMs > 0);
        if (script_.passwordEchoOffMs > 0) {
            if (!Pause(script_.passwordEchoOffMs)) {
                return false;
            }
            std::lock_guard guard(termLock_);
            echo_ = false;
        }
        QByteArray password;
        const bool read = ReadLine(&password);
        {
            std::lock_guard guard(termLock_);
            // Switched back on even when the read failed, before the result is looked at.
            echo_ = true;
        }
        if (!read) {
            return false;
        }
        {
            std::lock_guard guard(lock_);
            passwordLines_.append(password);
        }
        // The line end typed after the password was not echoed, so the line is ended here.
        if (!Write("\r\n")) {
            return false;
        }
        // The name is compared without blanks around it, the password exactly as typed. A name
        // other than root fails with the right password too.
        if (user.trimmed() == "root" && password == script_.password) {
            ++logins_;
            return WritePaced(script_.motd);
        }
        // The third failure ends the connection after its message, without another prompt.
        if (!Pause(script_.loginFailDelayMs) || !Write("Login incorrect\r\n") || attempt == 3) {
            return false;
        }
    }
}

// Runs one connection from negotiation to its end. The state of the connection is reset first, so
// each client meets the script's pauses and Telnet commands afresh, and the shell starts in "/".
void ShellSim::Session(int client) {
    cutter_ = SimChunkCutter(script_.cuts, connections_, wakeFd_);
    said_.clear();
    paused_ = QList<bool>(script_.pauses.size(), false);
    telnetSaid_ = QList<bool>(script_.telnetAfter.size(), false);
    telnetIn_ = {};
    echoRefused_ = false;
    pausedAtByte_ = false;
    pending_.clear();
    echo_ = true;
    column_ = 0;
    lastWasCr_ = false;
    shellStage_ = false;
    {
        std::lock_guard guard(lock_);
        cwd_ = "/";
    }
    const auto sendPrompt = [&](const QByteArray& before) {
        std::lock_guard guard(lock_);
        const QByteArray prompt = Prompt();
        // The escape sequence asks the terminal to report its cursor position.
        Say(client, before + prompt + (script_.cursorQuery ? "\x1b[6n" : ""));
        // Just the prompt counts as used columns; the escape sequence takes none.
        column_ = static_cast<int>(prompt.size());
    };
    if (!Negotiate(client)) {
        return;
    }
    if (script_.askLogin) {
        if (!LogIn(client)) {
            return;
        }
        shellStage_ = true;
        sendPrompt("\r\nBusyBox v1.13.2 built-in shell (ash)\r\n\r\n");
    } else {
        shellStage_ = true;
        sendPrompt("\r\n");
    }
    QByteArray line;
    // What was typed during the log-in the terminal echoed as it came; the shell's line editor shows it
    // again after its prompt as it reads it.
    qsizetype typedAhead = pending_.size();
    while (!stopping_) {
        // Waits only when nothing is left, so lines that came in one piece are run one after
        // another, each with its own prompt.
        if (pending_.isEmpty() && !Drain(client, -1)) {
            return;
        }
        while (!pending_.isEmpty()) {
            const char c = pending_.front();
            pending_.remove(0, 1);
            if (typedAhead > 0) {
                // Counts the characters from the log-in down; later ones were echoed by Drain when
                // they came.
                --typedAhead;
                Echo(client, c);
            }
            if (c == '\x03') {
                // Drops the unfinished line; what was typed after the ^C begins a new one.
                line.clear();
                sendPrompt("^C\r\n");
                continue;
            }
            if (c != '\n') {
                line.append(c);
                continue;
            }
            const QByteArray entered = std::exchange(line, {});
            QByteArray output;
            {
                // Execute needs the lock held, and sendPrompt takes it itself, so this block ends
                // before the output is sent.
                std::lock_guard guard(lock_);
                output = Execute(entered);
            }
            sendPrompt(output);
        }
    }
}

// Sends data, or with commands set Telnet bytes as they are. Commands are left out of said_ and
// printed_, so marks and byte counts refer to the text alone.
bool ShellSim::Send(int client, const QByteArray& bytes, bool commands) {
    QByteArray wire = bytes;
    if (!commands) {
        said_ += bytes;
        {
            // sendPrompt prints with lock_ held and login prints without it, so printed_ has a
            // lock of its own.
            std::lock_guard guard(printedLock_);
            printed_ += bytes;
        }
        wire.replace("\xff", "\xff\xff"); // telnetd doubles IAC in the data
    }
    if (script_.bytePieceMs < 0) {
        return cutter_.Send(client, wire);
    }
    for (const char c : wire) {
        pollfd wake{wakeFd_, POLLIN, 0};
        // The wait between bytes is a poll on wakeFd_, so destruction cuts it short and the send
        // fails.
        if (!cutter_.Send(client, QByteArray(1, c)) || ::poll(&wake, 1, script_.bytePieceMs) > 0) {
            return false;
        }
    }
    return true;
}

// Returns how many of the new bytes belong up to the end of text, or -1. With "log" already said
// and "in: x" to come, "login: " is found at 0 and ends after 0 + 7 - 3 = 4 bytes, behind "in: ".
qsizetype ShellSim::MarkEnd(const QByteArray& bytes, const QByteArray& text) const {
    if (text.isEmpty()) {
        return -1;
    }
    // One byte less than the text, so a match has to end within the new bytes; one that was
    // finished earlier is not found again.
    const qsizetype tail = std::min(said_.size(), text.size() - 1);
    const qsizetype at = (said_.right(tail) + bytes).indexOf(text);
    return at < 0 ? -1 : at + text.size() - tail;
}

// Sends bytes up to the earliest unused mark, does what the mark asks for and goes on with the
// rest. A mark works once per connection, so the loop ends when no unused one is left in the
// bytes. False when sending fails or the object is being destroyed.
bool ShellSim::Say(int client, QByteArray bytes) {
    for (;;) {
        // The first of the script's marks whose text ends in these bytes (a pause, Telnet commands), and
        // where.
        qsizetype cut = -1;
        int pauseMs = 0;
        bool* made = nullptr;
        const QByteArray* commands = nullptr;
        // Strictly smaller: when two marks end at the same place, the one looked at first wins.
        const auto earlier = [&cut](qsizetype at) { return at >= 0 && (cut < 0 || at < cut); };
        for (qsizetype i = 0; i < script_.pauses.size(); ++i) {
            if (const qsizetype at = MarkEnd(bytes, script_.pauses[i].first); !paused_[i] && earlier(at)) {
                cut = at;
                pauseMs = script_.pauses[i].second;
                made = &paused_[i];
                commands = nullptr;
            }
        }
        for (qsizetype i = 0; i < script_.telnetAfter.size(); ++i) {
            if (const qsizetype at = MarkEnd(bytes, script_.telnetAfter[i].first);
                !telnetSaid_[i] && earlier(at)) {
                cut = at;
                pauseMs = 0;
                made = &telnetSaid_[i];
                commands = &script_.telnetAfter[i].second;
            }
        }
        // With a pause set after 100 bytes and 90 said, the cut comes 10 bytes into this text. It
        // is negative once that point is passed.
        const qsizetype byteCut = script_.pauseAfterBytes.first - said_.size();
        // A point exactly at the end of these bytes is left for the next call, where it is at 0,
        // so the pause comes just before the next output.
        if (!pausedAtByte_ && byteCut >= 0 && byteCut < bytes.size() && (cut < 0 || byteCut < cut)) {
            cut = byteCut;
            pauseMs = script_.pauseAfterBytes.second;
            made = &pausedAtByte_;
            commands = nullptr;
        }
        if (cut < 0) {
            return Send(client, bytes);
        }
        *made = true;
        if (!Send(client, bytes.left(cut)) || (commands && !Send(client, *commands, true))) {
            return false;
        }
        pollfd wake{wakeFd_, POLLIN, 0};
        if (pauseMs > 0 && ::poll(&wake, 1, pauseMs) > 0) {
            return false;
        }
        bytes = bytes.mid(cut);
    }
}

// Runs one command line and returns what it prints, or nothing for a silent success. Called with
// lock_ held, as it changes cwd_, commands_ and scriptsRun_.
QByteArray ShellSim::Execute(const QByteArray& line) {
    const QList<QByteArray> args = SplitCommandLine(line);
    // A blank line is not recorded as a command.
    if (args.isEmpty()) {
        return {};
    }
    commands_.append(line);
    const QByteArray& command = args[0];
    // Options first (combined letters as in "-pl"), then the operands.
    QList<QByteArray> operands;
    QByteArray flags;
    for (qsizetype i = 1; i < args.size(); ++i) {
        // "-xvf a.tar" gives the flags "xvf" and one operand. A lone "-", and any word after the
        // first operand, counts as an operand.
        if (args[i].startsWith('-') && args[i].size() > 1 && operands.isEmpty()) {
            flags += args[i].mid(1);
        } else {
            operands.append(args[i]);
        }
    }
    if (command == "echo") {
        // Uses the words as typed, so one with a leading dash is printed too.
        return EchoCommand(args.mid(1)) + "\r\n";
    }
    if (command == "mkdir") {
        QByteArray output;
        for (const QByteArray& name : operands) {
            if (QFileInfo::exists(HostPath(name))) {
                output += "mkdir: can't create directory '" + name + "': File exists\r\n";
            } else {
                // Creates missing parent directories as well.
                QDir().mkpath(HostPath(name));
            }
        }
        return output;
    }
    if (command == "cd") {
        const QByteArray target = operands.value(0, "/");
        if (!QFileInfo(HostPath(target)).isDir()) {
            return "-sh: cd: can't cd to " + target + "\r\n";
        }
        const QString host = HostPath(target);
        // HostPath begins with Root(), so cutting that off leaves the cleaned path within the
        // repeater: "cd ../opt" from "/tmp" stores "/opt".
        cwd_ = host.mid(Root().size()).toUtf8();
        if (cwd_.isEmpty()) {
            cwd_ = "/";
        }
        return {};
    }
    if (command == "rm") {
        QByteArray output;
        for (const QByteArray& name : operands) {
            // The removal is tried in any case; 'f' merely silences the message.
            if (!QFile::remove(HostPath(name)) && !flags.contains('f')) {
                output += "rm: can't remove '" + name + "': No such file or directory\r\n";
            }
        }
        return output;
    }
    if (command == "mv") {
        if (operands.size() != 2) {
            return "BusyBox v1.13.2 multi-call binary\r\n\r\nUsage: mv [OPTION]... SOURCE DEST\r\n";
        }
        const QString from = HostPath(operands[0]);
        QString to = HostPath(operands[1]);
        if (QFileInfo(to).isDir()) {
            // Moving into a directory keeps the file's name: "mv a /tmp" goes to "/tmp/a".
            to += QLatin1Char('/') + QFileInfo(from).fileName();
        }
        // Checked before the target is removed, so a move without a source leaves the target
        // alone.
        if (!QFileInfo::exists(from)) {
            return "mv: can't rename '" + operands[0] + "': No such file or directory\r\n";
        }
        // Has to come before the removal below, which would otherwise delete the source itself.
        if (QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath()) {
            return {}; // rename() onto itself leaves the file as it is
        }
        // QFile::rename does not replace an existing file, so the target has to go first.
        QFile::remove(to);
        QFile::rename(from, to);
        return {};
    }
    if (command == "chmod") {
        if (operands.size() < 2 || operands[0] != "+x") {
            return "chmod: invalid mode\r\n";
        }
        QFile file(HostPath(operands[1]));
        if (!file.exists()) {
            return "chmod: " + operands[1] + ": No such file or directory\r\n";
        }
        // Adds the execute bits and keeps the others; running a script by its path checks for
        // them.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                            QFileDevice::ExeOther);
        return {};
    }
    if (command == "tar") {
        // The flags carry the archive's name last ("-xvf name"): it is the first operand.
        if (!flags.contains('x') || !flags.contains('f') || operands.isEmpty()) {
            return "tar: invalid option\r\n";
        }
        QProcess tar;
        // The archive unpacks into the session's current directory under the root. The host's tar
        // does the work, with lock_ held while it runs.
        tar.setWorkingDirectory(HostPath(cwd_));
        tar.start(QStringLiteral("tar"), {QStringLiteral("-xvf"), HostPath(operands[0])});
        tar.waitForFinished(30000);
        QByteArray output = tar.readAllStandardOutput() + tar.readAllStandardError();
        output.replace("\n", "\r\n");
        return output;
    }
    if (command == "tftp") {
        // Gets the plain words, because its options take values, which the split above does not
        // know.
        return Tftp(args);
    }
    if (command.contains('/')) {
        // A script run by its path.
        QFileInfo info(HostPath(command));
        if (!info.exists()) {
            return "-sh: " + command + ": not found\r\n";
        }
        if (!info.isExecutable()) {
            return "-sh: " + command + ": Permission denied\r\n";
        }
        // The script is not run: its path, as typed, is recorded and a fixed line stands for its
        // output.
        scriptsRun_.append(command);
        return "Restarting the repeater application\r\n";
    }
    return "-sh: " + command + ": not found\r\n";
}

// Runs the tftp applet of a real busybox on the host file and returns its messages. Called without
// lock_, as a transfer may take long.
QByteArray ShellSim::RunBusyboxTftp(bool get, const QByteArray& remote, const QString& hostLocal,
                                    const QByteArray& host, uint16_t port) const {
    // Started with posix_spawn, which ThreadSanitizer follows (Qt's own way of starting a process is not).
    std::vector<QByteArray> words{
        QFile::encodeName(script_.busybox), "tftp", get ? "-g" : "-p",       "-r", remote, "-l",
        QFile::encodeName(hostLocal),       host,   QByteArray::number(port)};
    // Points into the arrays in words, which must not change until the process is spawned; the
    // null pointer ends the list.
    std::vector<char*> argv;
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int pipeFds[2];
    // Close-on-exec keeps the pipe's own ends out of the child; the copies made as its stdout and
    // stderr stay open. With the parent's writing end closed too, the read below sees the end when
    // the child finishes.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return "tftp: can't run\r\n";
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    QByteArray output;
    if (spawned == 0) {
        // The applet's messages until it ends (its output closes), or the time is over. The time starts
        // again whenever the local file has changed its size (a fetch truncates, then grows it): a large
        // image that is still coming is not cut off.
        const auto allowed = std::chrono::milliseconds(script_.tftpTimeoutMs * 10);
        const QByteArray localName = QFile::encodeName(hostLocal);
        const auto localSize = [&localName] {
            struct stat st {};
            // A missing file counts as -1, so its first appearance is a change of size too, even
            // when it is empty.
            return ::stat(localName.constData(), &st) == 0 ? static_cast<qint64>(st.st_size) : qint64{-1};
        };
        qint64 lastSize = localSize();
        auto deadline = std::chrono::steady_clock::now() + allowed;
        for (;;) {
            const qint64 size = localSize();
            if (size != lastSize) {
                lastSize = size;
                deadline = std::chrono::steady_clock::now() + allowed;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // The time is checked on each round, before the wait; the child is killed here and
            // reaped below.
            if (left.count() <= 0 || stopping_) {
                ::kill(pid, SIGKILL);
                output += "tftp: timeout\n";
                break;
            }
            constexpr int kGrowthCheckMs = 100;
            pollfd p{pipeFds[0], POLLIN, 0};
            const int ready =
                ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), kGrowthCheckMs)));
            if (ready < 0 && errno != EINTR) {
                ::kill(pid, SIGKILL);
                output += "tftp: timeout\n";
                break;
            }
            if (ready <= 0) {
                continue;
            }
            char buffer[512];
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            output.append(buffer, n);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    } else {
        output = "tftp: can't run\n";
    }
    ::close(pipeFds[0]);
    // The messages as the repeater's console shows them.
    output.replace("\r\n", "\n");
    // The pairs were reduced to '\n' first; otherwise an existing "\r\n" would become "\r\r\n".
    output.replace("\n", "\r\n");
    return output;
}

// Reads the options, then transfers with the real busybox if one is set, else with SimTftpClient.
// Entered and left with lock_ held, but released during the transfer.
QByteArray ShellSim::Tftp(const QList<QByteArray>& args) {
    // tftp [-g|-p] [-l LOCAL] [-r REMOTE] HOST [PORT]: options may be combined ("-pl name").
    bool get = false;
    bool put = false;
    QByteArray local;
    QByteArray remote;
    QList<QByteArray> rest;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QByteArray& word = args[i];
        if (!word.startsWith('-') || word.size() < 2) {
            rest.append(word);
            continue;
        }
        for (qsizetype k = 1; k < word.size(); ++k) {
            const char option = word[k];
            if (option == 'g') {
                get = true;
            } else if (option == 'p') {
                put = true;
            } else if (option == 'l' || option == 'r') {
                // The rest of the word is the value, or else the next word: "-lname" and "-l name"
                // mean the same. In "-pl name" the p is taken first, then l finds its word empty
                // and takes "name".
                QByteArray value = word.mid(k + 1);
                if (value.isEmpty()) {
                    value = args.value(++i);
                }
                (option == 'l' ? local : remote) = value;
                break;
            } else {
                return "tftp: invalid option -- " + QByteArray(1, option) + "\r\n";
            }
        }
    }
    // Equal flags mean that neither or both of -g and -p were given.
    if (get == put || rest.isEmpty() || (local.isEmpty() && remote.isEmpty())) {
        return "BusyBox v1.13.2 multi-call binary\r\n\r\nUsage: tftp [OPTIONS] HOST [PORT]\r\n";
    }
    // One name serves for both sides when the other is left out.
    if (local.isEmpty()) {
        local = remote;
    }
    if (remote.isEmpty()) {
        remote = local;
    }
    const uint16_t port = rest.size() > 1 ? static_cast<uint16_t>(rest[1].toUInt()) : script_.tftpPort;
    if (!script_.busybox.isEmpty()) {
        // Worked out before the unlock, as it depends on cwd_.
        const QString hostLocal = HostPath(local);
        // Lets the getters and SetTftpPort through while the transfer runs. It must be locked
        // again before the return, because the guard in Session unlocks it.
        lock_.unlock();
        QByteArray output = RunBusyboxTftp(get, remote, hostLocal, rest[0], port);
        lock_.lock();
        return output;
    }
    SimTftpClient client(QString::fromLatin1(rest[0]), port);
    client.SetTimeoutMs(script_.tftpTimeoutMs);
    client.SetRetries(3);
    client.SetWakeFd(wakeFd_);
    SimTftpClient::Result result;
    if (get) {
        lock_.unlock();
        result = client.Get(remote);
        lock_.lock();
        if (result.ok) {
            // The local file is opened only after a complete fetch, so a failed one leaves an
            // existing file as it was.
            QFile file(HostPath(local));
            if (!file.open(QIODevice::WriteOnly) || file.write(result.bytes) != result.bytes.size()) {
                return "tftp: can't open '" + local + "': No such file or directory\r\n";
            }
        }
    } else {
        QFile file(HostPath(local));
        // A local file that cannot be opened ends the command before the server is contacted.
        if (!file.open(QIODevice::ReadOnly)) {
            return "tftp: can't open '" + local + "': No such file or directory\r\n";
        }
        const QByteArray bytes = file.readAll();
        lock_.unlock();
        result = client.Put(remote, bytes);
        lock_.lock();
    }
    // Checked before ok, so an error sent by the server is shown with its code; any other failure
    // reads as a timeout.
    if (result.errorCode >= 0) {
        return "tftp: server error: (" + QByteArray::number(result.errorCode) + ") " +
               result.errorMessage.toLatin1() + "\r\n";
    }
    if (!result.ok) {
        return "tftp: timeout\r\n";
    }
    return {};
}
