/*
 * Plays the repeater's end of a TCP line protocol on the loopback address, serving one client at a
 * time from its own thread. The constructor opens the listener and starts Serve, which accepts a
 * client and stays in Handle until that connection ends. Handle gathers the received bytes, lets
 * TakeExchange take configuration reads, writes and access blocks, cuts the rest into CR LF lines
 * and passes these to Answer, which asks the bench first and the script second. Callers change the
 * script and bench under lock_; the serving thread works on copies, so the lock is free while it
 * sends or pauses.
 */
#include "RepeaterSim.h"
#include "RepeaterSimBench.h"
#include "SimPause.h"

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kQueryPrefix = "TEST_CHCU_TO_OAM:";
const QByteArray kHeartbeat = "TEST_CHCU_TO_OAM:HEARTBEAT;";
const QByteArray kReadRequest = "CFG_CHCU_TO_OAM_BG";
const QByteArray kReadEnd = "CFG_CHCU_TO_OAM_END";
const QByteArray kWriteHeader = "CFG_OAM_TO_CHCU_BG";
const QByteArray kWriteEnd = "CFG_OAM_TO_CHCU_END";
const QByteArray kSnmpPrefix = "SNMP_OAM_TO_CHCU:";
const QByteArray kProgramTime = "OAM_TO_CHCU_PROGRAM_TIME:";
constexpr int kWriteReplyLinePauseMs = 50;

// What a command or query line asks for: "CHECK3" of "TEST_OAM_TO_CHCU:CHECK3;", "CLOCK" of
// "TEST_CHCU_TO_OAM:CLOCK=?"; empty for another line.
QByteArray RequestOf(const QByteArray& line) {
    const QByteArray command = "TEST_OAM_TO_CHCU:";
    if (line.startsWith(command) && line.endsWith(';')) {
        // "TEST_OAM_TO_CHCU:CHECK3;" has 24 bytes: 17 of prefix, then 6 kept as "CHECK3", then the
        // ";" that the last 1 takes off.
        return line.mid(command.size(), line.size() - command.size() - 1);
    }
    if (line.startsWith(kQueryPrefix) && line.endsWith("=?")) {
        return line.mid(kQueryPrefix.size(), line.size() - kQueryPrefix.size() - 2);
    }
    return {};
}

// The start of a configuration exchange, which is no line of its own.
bool IsExchange(const QByteArray& pending) {
    // A read request is complete without a CR LF, so a search for the next line end would swallow
    // it together with the line after it.
    return pending.startsWith(kReadRequest) || pending.startsWith(kWriteHeader) ||
           pending.startsWith(kSnmpPrefix) || pending.startsWith(kProgramTime);
}

} // namespace

RepeaterSim::Script RepeaterSim::DefaultScript() {
    Script script;
    script.replies.insert("INFO",
                          "SIM-0001,HW1.2,Linux 4.9,ARM V2.3,DSP V1.1,FPGA V3.0,00:11:22:33:44:55,\r\n");
    return script;
}

RepeaterSim::RepeaterSim(Script script, uint16_t port) : script_(std::move(script)) {
    // Read from script_, because the parameter has already been moved from.
    configuration_ = script_.configuration;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Lets a fixed port be bound again while old connections on it are still in TIME_WAIT.
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 4) != 0) {
        ::close(listenFd_);
        // Listening() reports the failure through this -1. No thread is started, which is why the
        // destructor asks joinable() first.
        listenFd_ = -1;
        return;
    }
    // With port 0 the system chose the port during bind, so the number has to be read back for
    // Port().
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, as Serve uses listenFd_ and wakeFd_ without a lock and they must be final by
    // then.
    thread_ = std::thread([this] { Serve(); });
}

RepeaterSim::~RepeaterSim() {
    // Set before the wake-up is written, so that the thread finds it set when its poll returns.
    // The eventfd is not read back in this class, so it stays readable and later polls return at
    // once too.
    stopping_ = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    if (thread_.joinable()) {
        // The descriptors are closed only after the join, since the thread polls them until it
        // ends.
        thread_.join();
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
    }
    ::close(wakeFd_);
}

// Also replaces the kept configuration, dropping what an earlier write stored. The greeting, the
// cuts and oneConnection are read when a connection starts, so for these a change counts from the
// next connection on.
void RepeaterSim::SetScript(const Script& script) {
    std::lock_guard lock(lock_);
    script_ = script;
    configuration_ = script.configuration;
}

QList<RepeaterSimWrite> RepeaterSim::Writes() const {
    std::lock_guard lock(lock_);
    // A list of its own, not one sharing writes_'s elements: a connection's thread fills in the last write's
    // access lines and time in place once the list is no longer shared, and a shared list's count is read
    // without ordering the reader's last look at an element before that change.
    return QList<RepeaterSimWrite>(writes_.cbegin(), writes_.cend());
}

QByteArray RepeaterSim::Configuration() const {
    std::lock_guard lock(lock_);
    return configuration_;
}

QList<QByteArray> RepeaterSim::Lines() const {
    std::lock_guard lock(lock_);
    return lines_;
}

int RepeaterSim::Heartbeats() const {
    std::lock_guard lock(lock_);
    // kHeartbeat has no CR LF because lines_ holds lines without their end.
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), kHeartbeat));
}

void RepeaterSim::SetBench(std::shared_ptr<RepeaterSimBench> bench) {
    std::lock_guard lock(lock_);
    bench_ = std::move(bench);
}

// Only shuts the socket down. The serving thread then sees the end in recv and leaves Handle, but
// Serve needs dropLock_ to close the descriptor, so its number cannot be reused while this method
// still asks about it.
void RepeaterSim::DropConnection() {
    std::lock_guard lock(dropLock_);
    const int fd = clientFd_.load();
    if (fd < 0) {
        return;
    }
    ::shutdown(fd, SHUT_RDWR);
    // The end has reached the program's side once its acknowledgement has come back (FIN_WAIT1 is over).
    for (int waited = 0; waited < 20000; ++waited) {
        // Asked once a millisecond for at most 20000 rounds, so a peer that never acknowledges
        // holds the caller for about 20 seconds.
        tcp_info info{};
        socklen_t length = sizeof info;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
            info.tcpi_state != TCP_FIN_WAIT1) {
            return;
        }
        ::poll(nullptr, 0, 1);
    }
}

void RepeaterSim::Serve() {
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // An interrupted poll and the wake-up both go back to the loop condition, which ends the
        // thread once stopping_ is set.
        if (::poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN)) {
            continue;
        }
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        // Counted before Handle, which gives the number to the cutter: the first connection is
        // number 1.
        ++connections_;
        clientFd_ = client;
        Handle(client);
        // Connections still waiting at this point are no longer refused; the next round accepts
        // the first of them.
        refusing_ = false;
        // Waits for a DropConnection in progress, and clears clientFd_ before the close so that a
        // later one finds no descriptor.
        std::lock_guard lock(dropLock_);
        clientFd_ = -1;
        ::close(client);
    }
}

void RepeaterSim::Handle(int client) {
    Script script;
    {
        std::lock_guard lock(lock_);
        script = script_;
    }
    refusing_ = script.oneConnection;
    cutter_ = SimChunkCutter(script.cuts, connections_, wakeFd_);
    // Held replies end with their connection, but heldOnce_ is kept: a request is held back once
    // in the simulator's life, not once per connection.
    held_.clear();
    if (!script.greeting.isEmpty()) {
        cutter_.Send(client, script.greeting);
    }
    QByteArray pending;
    int lineCount = 0;
    mode_ = Mode::Lines;
    while (!stopping_) {
        // poll skips an entry with a negative descriptor, so new connections wake this loop only
        // while others are being refused.
        pollfd fds[3] = {{client, POLLIN, 0}, {wakeFd_, POLLIN, 0}, {refusing_ ? listenFd_ : -1, POLLIN, 0}};
        std::shared_ptr<RepeaterSimBench> bench;
        {
            std::lock_guard lock(lock_);
            bench = bench_;
        }
        // A bench needs a regular Tick for its streams, hence the 10 ms limit; without one the
        // wait has no end.
        const int ready = ::poll(fds, 3, bench ? 10 : -1);
        if (bench) {
            cutter_.Send(client, bench->Tick());
        }
        if (ready <= 0 || (fds[1].revents & POLLIN)) {
            continue;
        }
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            RefuseWaiting(); // only a new connection; one whose end has come is taken first
            continue;
        }
        char piece[4096];
        const ssize_t n = ::recv(client, piece, sizeof piece, 0);
        // The client has closed or the socket failed; an unfinished line or exchange in pending is
        // dropped.
        if (n <= 0) {
            return;
        }
        pending.append(piece, n);
        // One recv can bring several exchanges, or the rest of one and the start of another, so
        // this goes on until TakeExchange needs more bytes or meets a plain line.
        while (TakeExchange(client, pending, script)) {
            {
                std::lock_guard lock(lock_);
                script = script_;
            }
        }
        // The mode is checked as well as the text, because the bytes of an unfinished block can
        // contain a CR LF and must not be cut there.
        for (qsizetype end = pending.indexOf("\r\n");
             mode_ == Mode::Lines && end >= 0 && !IsExchange(pending); end = pending.indexOf("\r\n")) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 2);
            {
                std::lock_guard lock(lock_);
                lines_.append(line);
                script = script_;
            }
            if (!script.silent) {
                // Heartbeats are exempt from this delay. For other lines it adds to a late reply:
                // replyDelayMs 100 and a lateReplies entry of 200 give 300 ms.
                if (script.replyDelayMs > 0 && line != kHeartbeat) {
                    Pause(script.replyDelayMs);
                    if (bench) {
                        // The streams go on while the repeater prepares its answer: a reading can come first.
                        cutter_.Send(client, bench->Tick());
                    }
                }
                if (const int late = script.lateReplies.value(RequestOf(line)); late > 0) {
                    Pause(late);
                }
                Answer(client, line);
            }
            // Silent lines count too, while exchanges do not. With 2 the second line is still
            // answered before the close, and 0 closes after the first line just as 1 does.
            if (script.closeAfterLines >= 0 && ++lineCount >= script.closeAfterLines) {
                return;
            }
            // An exchange directly behind this line has to go before the next search for a line
            // end.
            while (TakeExchange(client, pending, script)) {
            }
        }
    }
}

// Works as a state machine over mode_: a header line sets expected_ and the mode, a later call
// takes the block once it is whole and returns to Lines. True means that something was taken and
// the caller should call again.
bool RepeaterSim::TakeExchange(int client, QByteArray& pending, const Script& script) {
    switch (mode_) {
    case Mode::WriteData: {
        // The end mark must have arrived too, since only then can it be told whether it follows. A
        // header length of 10 is hexadecimal for 16 bytes, so 16 + 19 = 35 bytes are needed.
        if (pending.size() < expected_ + kWriteEnd.size()) {
            return false;
        }
        current_.configuration = pending.left(expected_);
        // Without the end mark only the announced bytes are removed; what follows them is then
        // read as ordinary input.
        const bool ended = pending.mid(expected_, kWriteEnd.size()) == kWriteEnd;
        pending.remove(0, expected_ + (ended ? kWriteEnd.size() : 0));
        mode_ = Mode::Lines;
        uint8_t check = 0;
        for (char c : current_.configuration) {
            check ^= static_cast<uint8_t>(c);
        }
        const QList<QByteArray> fields = current_.header.split(',');
        current_.checkMatched = ended && fields.size() == 3 &&
                                fields[1].toLongLong(nullptr, 16) == current_.configuration.size() &&
                                fields[2].toUInt(nullptr, 16) == check;
        int code = 0;
        {
            std::lock_guard lock(lock_);
            writes_.append(current_);
            // The position counts all writes since construction, failed ones and those of earlier
            // connections included. Codes {0, 5} give 0 for the first write and 5 for the second
            // and third; an empty list gives 0.
            code = script.writeResultCodes.value(
                writes_.size() - 1, script.writeResultCodes.value(script.writeResultCodes.size() - 1));
            // A failed check keeps the old configuration but does not alter the reply, whose code
            // comes from the script alone.
            if (current_.checkMatched && code == 0) {
                configuration_ = current_.configuration;
            }
        }
        if (script.answerWrites && !script.silent) {
            const QByteArray reply = !script.writeReply.isEmpty() ? script.writeReply
                                     : script.bareWriteResult
                                         ? "ERR_CHCU_TO_OAM" + QByteArray::number(code)
                                         : "ERR_CHCU_TO_OAM" + QByteArray::number(code) + "\r\n";
            if (const int late = script.lateReplies.value(kWriteEnd); late > 0) {
                Pause(late);
            }
            if (HoldsBack(kWriteEnd, script)) {
                // Kept as a whole: when it is sent later, it goes without the gaps between its
                // lines.
                held_.insert(kWriteEnd, reply);
                return true;
            }
            if (const QByteArray earlier = held_.take(kWriteEnd); !earlier.isEmpty()) {
                cutter_.Send(client, earlier);
            }
            // Line by line, as the repeater writes them.
            for (qsizetype at = 0; at < reply.size();) {
                const qsizetype end = reply.indexOf('\n', at);
                const qsizetype next = end < 0 ? reply.size() : end + 1;
                if (at > 0) {
                    Pause(kWriteReplyLinePauseMs);
                }
                // The offset lets SendReply place a pause counted from the start of the whole
                // reply. For "A\r\nB\r\n" the pieces start at 0 and 3, so a pause at byte 4 falls
                // one byte into the second.
                SendReply(client, kWriteEnd, reply.mid(at, next - at), script, at);
                at = next;
            }
        }
        return true;
    }
    case Mode::Snmp: {
        if (pending.size() < expected_) {
            return false;
        }
        std::lock_guard lock(lock_);
        // The block belongs to the write before it; with no write yet it is taken off the buffer
        // and dropped.
        if (!writes_.isEmpty()) {
            writes_.last().snmp = pending.left(expected_);
        }
        pending.remove(0, expected_);
        mode_ = Mode::Lines;
        return true;
    }
    case Mode::Lines:
        break;
    }
    // With a comma this text is the header of an answer, as ReadParts builds it, and not a
    // request.
    if (pending.startsWith(kReadRequest) && !pending.startsWith(kReadRequest + ",")) {
        pending.remove(0, kReadRequest.size());
        if (script.silent) {
            return true;
        }
        if (const int late = script.lateReplies.value(kReadRequest); late > 0) {
            Pause(late);
        }
        if (HoldsBack(kReadRequest, script)) {
            // Built now, so the held answer shows the configuration at the first asking even if a
            // write changes it before the second.
            held_.insert(kReadRequest, ReadAnswer(script));
            return true;
        }
        if (const QByteArray earlier = held_.take(kReadRequest); !earlier.isEmpty()) {
            cutter_.Send(client, earlier);
        }
        ServeRead(client, script);
        return true;
    }
    const qsizetype lineEnd = pending.indexOf("\r\n");
    if (lineEnd < 0) {
        return false;
    }
    const QByteArray line = pending.left(lineEnd);
    if (line.startsWith(kWriteHeader)) {
        current_ = RepeaterSimWrite{};
        current_.header = line;
        const QList<QByteArray> fields = line.split(',');
        // A header without exactly three fields, or with an unreadable length, gives 0: then just
        // the end mark is awaited.
        expected_ = fields.size() == 3 ? fields[1].toLongLong(nullptr, 16) : 0;
        pending.remove(0, lineEnd + 2);
        mode_ = Mode::WriteData;
        return true;
    }
    if (line.startsWith(kSnmpPrefix)) {
        expected_ = line.mid(kSnmpPrefix.size()).toLongLong(nullptr, 16);
        pending.remove(0, lineEnd + 2);
        mode_ = Mode::Snmp;
        return true;
    }
    if (line.startsWith(kProgramTime)) {
        std::lock_guard lock(lock_);
        if (!writes_.isEmpty()) {
            writes_.last().programTime = line;
        }
        pending.remove(0, lineEnd + 2);
        return true;
    }
    // A plain line stays in the buffer for Handle to cut off.
    return false;
}

// Not a pure test: the first call for a listed request records it, so call this once per asking.
bool RepeaterSim::HoldsBack(const QByteArray& request, const Script& script) {
    if (!script.repliesHeldUntilAskedAgain.contains(request) || heldOnce_.contains(request)) {
        return false;
    }
    heldOnce_.insert(request);
    return true;
}

void RepeaterSim::Deliver(int client, const QByteArray& request, const QByteArray& reply,
                          const Script& script, int trickleMs) {
    // Checked before HoldsBack, so that a command without a reply does not use up its one held
    // asking.
    if (reply.isEmpty()) {
        return;
    }
    if (HoldsBack(request, script)) {
        held_.insert(request, reply);
        return;
    }
    if (const QByteArray earlier = held_.take(request); !earlier.isEmpty()) {
        cutter_.Send(client, earlier);
    }
    if (trickleMs <= 0) {
        SendReply(client, request, reply, script);
        return;
    }
    // The trickle sends directly and so ignores the script's pause for the request.
    for (qsizetype at = 0; at < reply.size() && !stopping_; ++at) {
        if (!cutter_.Send(client, reply.mid(at, 1))) {
            return;
        }
        Pause(trickleMs);
    }
}

void RepeaterSim::SendReply(int client, const QByteArray& request, const QByteArray& bytes,
                            const Script& script, qsizetype at) {
    const auto pause = script.pauses.constFind(request);
    // The pause position within this piece. For a 12-byte reply with the pause at byte 5, 5 bytes
    // go, then the wait, then 7. A negative value means no pause or one in an earlier piece, and a
    // value past the end leaves it to a later piece; 0 waits before the first byte.
    const qsizetype cut = pause == script.pauses.constEnd() ? -1 : pause->byte - at;
    if (cut < 0 || cut >= bytes.size()) {
        cutter_.Send(client, bytes);
        return;
    }
    if (cut > 0 && !cutter_.Send(client, bytes.left(cut))) {
        return;
    }
    Pause(pause->ms);
    cutter_.Send(client, bytes.mid(cut));
}

void RepeaterSim::ReadParts(const Script& script, QByteArray* header, QByteArray* text) const {
    {
        std::lock_guard lock(lock_);
        *text = configuration_;
    }
    // The check is the XOR of all bytes of the full text, the same sum that TakeExchange forms
    // over a write.
    uint8_t check = 0;
    for (char c : *text) {
        check ^= static_cast<uint8_t>(c);
    }
    if (script.readFault == RepeaterSimScript::ReadFault::WrongCheck) {
        // XOR with a nonzero value changes the check whatever it was.
        check ^= 0x5A;
    }
    *header = kReadRequest + ',' + QByteArray::number(text->size(), 16) + ',' +
              QByteArray::number(check, 16) + "\r\n";
    // Cut after the header is built, so the header still announces two bytes more than follow.
    if (script.readFault == RepeaterSimScript::ReadFault::ShortText) {
        text->chop(2);
    }
}

QByteArray RepeaterSim::ReadAnswer(const Script& script) const {
    if (!script.readReplyPieces.isEmpty()) {
        return script.readReplyPieces.join();
    }
    QByteArray header;
    QByteArray text;
    ReadParts(script, &header, &text);
    return header + text + kReadEnd + "\r\n";
}

void RepeaterSim::ServeRead(int client, const Script& script) {
    if (!script.readReplyPieces.isEmpty()) {
        for (const QByteArray& piece : script.readReplyPieces) {
            cutter_.Send(client, piece);
            Pause(30);
        }
        return;
    }
    QByteArray header;
    QByteArray text;
    ReadParts(script, &header, &text);
    if (script.readFault == RepeaterSimScript::ReadFault::OnePiece) {
        cutter_.Send(client, ReadAnswer(script));
        return;
    }
    cutter_.Send(client, header);
    if (script.readFault == RepeaterSimScript::ReadFault::SilenceAfterHeader) {
        return;
    }
    if (script.readFault == RepeaterSimScript::ReadFault::Trickle) {
        for (qsizetype at = 0; at < text.size() && !stopping_; ++at) {
            // The wait comes before each byte, so the first one is also trickleMs behind the
            // header.
            Pause(script.trickleMs);
            if (!cutter_.Send(client, text.mid(at, 1))) {
                return;
            }
        }
        cutter_.Send(client, kReadEnd + "\r\n");
        return;
    }
    Pause(20);
    // A text of 2500 bytes goes as 1000, 1000 and 500, as mid() stops at the end.
    for (qsizetype at = 0; at < text.size() && !stopping_; at += 1000) {
        cutter_.Send(client, text.mid(at, 1000));
        Pause(5);
    }
    Pause(20);
    cutter_.Send(client, kReadEnd + "\r\n");
}

void RepeaterSim::Pause(int ms) const {
    // Can return early when the simulator stops, so loops around it check stopping_ themselves.
    SimPause(ms, wakeFd_, refusing_ ? listenFd_ : -1, [this] { RefuseWaiting(); });
}

void RepeaterSim::RefuseWaiting() const {
    static const QByteArray busy = "Server busy\r\n";
    // The listener is a blocking socket, so accept4 is called only after a poll without waiting
    // has shown a connection.
    for (pollfd waiting{listenFd_, POLLIN, 0}; ::poll(&waiting, 1, 0) > 0;) {
        const int refused = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (refused < 0) {
            return;
        }
        // Counted before the text is sent, so a client that has read it finds itself in Refused()
        // already.
        ++refused_;
        [[maybe_unused]] const ssize_t n = ::send(refused, busy.constData(), busy.size(), MSG_NOSIGNAL);
        ::close(refused);
    }
}

void RepeaterSim::Answer(int client, const QByteArray& line) {
    Script script;
    {
        std::lock_guard lock(lock_);
        // Read again, because SetScript may have been called during the pauses in Handle.
        script = script_;
    }
    if (line == kHeartbeat) {
        if (script.answerHeartbeats) {
            cutter_.Send(client, kHeartbeat + "\r\n");
        }
        return;
    }
    std::shared_ptr<RepeaterSimBench> bench;
    {
        std::lock_guard lock(lock_);
        bench = bench_;
    }
    QByteArray benchReply;
    // A line taken by the bench does not reach the script's replies, even when its reply is empty
    // and nothing is sent.
    if (bench && bench->Take(line, &benchReply)) {
        Deliver(client, RequestOf(line), benchReply, script);
        return;
    }
    if (!line.startsWith(kQueryPrefix) || !line.endsWith("=?")) {
        return;
    }
    const QByteArray name = line.mid(kQueryPrefix.size(), line.size() - kQueryPrefix.size() - 2);
    const auto reply = script.replies.constFind(name);
    if (reply == script.replies.constEnd()) {
        return;
    }
    // The reply text follows the name without a separator: INFO with "SIM-0001," gives
    // "TEST_CHCU_TO_OAM:INFOSIM-0001,".
    Deliver(client, name, kQueryPrefix + name + *reply, script, script.trickleReplies ? script.trickleMs : 0);
}
