/*
 * Plays a U-Boot board on a pseudo-terminal, with a single thread, Run, doing all the console
 * work. Run starts a boot when powerOnRequested_ is set, counts down, and hands what arrives on
 * the master end to OnInput, which edits the line and passes it to Execute. The commands change
 * the environment, the RAM and the list of NAND operations, which the public getters copy out.
 * lock_ guards that shared state: the console methods expect it held, and Tftp alone lets go of it
 * for a while.
 */
#include "UbootSim.h"

#include "SimCommandLine.h"
#include "SimTftpClient.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QByteArray kPrompt = "U-Boot > ";

// U-Boot reads numbers as hexadecimal, with or without "0x".
bool ParseHex(const QByteArray& text, uint64_t& value) {
    // value is written even when the text is refused, so callers use it only after a true result.
    // "0x" alone leaves no digits and fails, as does a missing argument passed as an empty string.
    bool ok = false;
    QByteArray digits = text;
    if (digits.startsWith("0x") || digits.startsWith("0X")) {
        digits = digits.mid(2);
    }
    value = digits.toULongLong(&ok, 16);
    return ok && !digits.isEmpty();
}

QByteArray Hex(uint64_t value) {
    return "0x" + QByteArray::number(static_cast<qulonglong>(value), 16);
}

} // namespace

UbootSim::UbootSim(Script script) : script_(std::move(script)) {
    env_ = script_.environment;
    saved_ = env_;
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // On failure master_ goes back to -1, which IsOpen reports, and no thread is started.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        if (master_ >= 0) {
            ::close(master_);
        }
        master_ = -1;
        return;
    }
    slavePath_ = QString::fromLocal8Bit(::ptsname(master_));
    // The board's end stays open, so the console survives the loader closing and opening its port; it passes
    // bytes unchanged, as a serial line does.
    slave_ = ::open(slavePath_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    ::tcgetattr(slave_, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(slave_, TCSANOW, &settings);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The eventfd is made before the thread, because Run polls it from its first pass.
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    thread_ = std::thread([this] { Run(); });
}

UbootSim::~UbootSim() {
    // The flag is set before the wake, so that Run finds it when poll returns; with no count-down
    // running, poll would otherwise wait without limit. The descriptors are closed only after the
    // join, as the thread uses them until it ends.
    stopping_ = true;
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    for (const int fd : {master_, slave_, wakeFd_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

// Leaves only a request: StartBoot runs on the console thread, so boot output never mixes with
// that of a command. The flag is set before the eventfd is written, and the eventfd keeps its
// count, so a request made while the thread is busy is still seen.
void UbootSim::PowerOn() {
    {
        std::lock_guard guard(lock_);
        powerOnRequested_ = true;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void UbootSim::SetTftpPort(uint16_t port) {
    std::lock_guard guard(lock_);
    script_.tftpPort = port;
}

QByteArray UbootSim::Typed() const {
    std::lock_guard guard(lock_);
    return typed_;
}

QList<QByteArray> UbootSim::Commands() const {
    std::lock_guard guard(lock_);
    return commands_;
}

QByteArray UbootSim::Printed() const {
    std::lock_guard guard(lock_);
    return printed_;
}

static QMap<QByteArray, QByteArray> ToMap(const QList<QPair<QByteArray, QByteArray>>& list) {
    QMap<QByteArray, QByteArray> map;
    for (const auto& [name, value] : list) {
        map.insert(name, value);
    }
    return map;
}

QMap<QByteArray, QByteArray> UbootSim::SavedEnvironment() const {
    std::lock_guard guard(lock_);
    return ToMap(saved_);
}

QMap<QByteArray, QByteArray> UbootSim::Environment() const {
    std::lock_guard guard(lock_);
    return ToMap(env_);
}

QList<UbootNandOp> UbootSim::NandOps() const {
    std::lock_guard guard(lock_);
    return ops_;
}

// Replays the operations in order over a zeroed buffer, so the latest one wins where they overlap.
// With 0x20000 bytes erased at 0 and 0x800 then written there, reading 0x200 bytes at 0x700 gives
// 0x100 written bytes, then 0x100 of 0xFF.
QByteArray UbootSim::NandRead(uint64_t offset, uint64_t length) const {
    std::lock_guard guard(lock_);
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    qsizetype written = 0;
    for (const UbootNandOp& op : ops_) {
        const uint64_t from = std::max(op.offset, offset);
        const uint64_t to = std::min(op.offset + op.length, offset + length);
        if (from < to) {
            if (op.kind == UbootNandOp::Erase) {
                bytes.replace(static_cast<qsizetype>(from - offset), static_cast<qsizetype>(to - from),
                              QByteArray(static_cast<qsizetype>(to - from), '\xff'));
            } else {
                const QByteArray& data = writes_[written];
                bytes.replace(
                    static_cast<qsizetype>(from - offset), static_cast<qsizetype>(to - from),
                    data.mid(static_cast<qsizetype>(from - op.offset), static_cast<qsizetype>(to - from)));
            }
        }
        // Counts a write outside the asked range too, since writes_ has one entry for each Write
        // in ops_ and the index must stay in step.
        if (op.kind == UbootNandOp::Write) {
            ++written;
        }
    }
    return bytes;
}

// Called with lock_ held. The text is recorded whole in printed_ before it is sent, so Printed()
// does not depend on how fast the other end reads.
void UbootSim::Print(const QByteArray& text) {
    printed_.append(text);
    qsizetype sent = 0;
    while (sent < text.size() && !stopping_) {
        const ssize_t n = ::write(master_, text.constData() + sent, static_cast<size_t>(text.size() - sent));
        if (n > 0) {
            sent += n;
            continue;
        }
        // The master is non-blocking, so a full terminal buffer makes write fail instead of
        // hanging. The wait is cut at 100 ms so that stopping_ is looked at again even if nobody
        // reads.
        pollfd out{master_, POLLOUT, 0};
        ::poll(&out, 1, 100);
    }
}

void UbootSim::StartBoot() {
    ++boots_;
    booted_ = false;
    line_.clear();
    // A boot starts from the saved environment, so setenv changes without a saveenv are lost here,
    // as on a reset of the board.
    env_ = saved_;
    if (script_.printBanner) {
        Print("\r\n\r\nU-Boot 2009.11 " + script_.version +
              " (Dec 14 2026 - 10:00:00)\r\n\r\nI2C:   ready\r\n"
              "DRAM:  128 MB\r\nNAND:  " +
              script_.nandLine +
              "\r\nIn:    serial\r\nOut:   serial\r\n"
              "Err:   serial\r\nNet:   Ethernet PHY: GENERIC @ 0x01\r\nDaVinci-EMAC\r\n");
    }
    secondsLeft_ = script_.countdownSeconds;
    // The number takes two columns and a space, three characters in all, which is what the three
    // backspaces of each later tick go back over.
    Print("Hit any key to stop autoboot: " + QByteArray::number(secondsLeft_).rightJustified(2, ' ') + " ");
    mode_ = Mode::Counting;
    nextTick_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(script_.secondMs);
}

void UbootSim::Run() {
    while (!stopping_) {
        // Without a count-down there is nothing to time, so poll waits until input or a wake
        // comes.
        int timeout = -1;
        {
            std::lock_guard guard(lock_);
            // Looked at before the count-down and in any mode, so a power-on during a count-down
            // or at the prompt restarts the board.
            if (powerOnRequested_) {
                powerOnRequested_ = false;
                StartBoot();
            }
            if (mode_ == Mode::Counting) {
                // A second of the countdown lasts at least secondMs: the clock decides, to the nanosecond.
                const auto now = std::chrono::steady_clock::now();
                if (now >= nextTick_) {
                    --secondsLeft_;
                    Print("\b\b\b" + QByteArray::number(secondsLeft_).rightJustified(2, ' ') + " ");
                    if (secondsLeft_ <= 0) {
                        // Booted before the text says so: whoever reads "Starting kernel" finds it booted.
                        mode_ = Mode::Linux;
                        booted_ = true;
                        Print("\r\n\r\nLoading from NAND 1GiB 3,3V 8-bit, offset 0x2400000\r\n"
                              "## Booting kernel from Legacy Image at c0700000 ...\r\n\r\nStarting kernel "
                              "...\r\n\r\n");
                    } else {
                        // The next second is measured from now, not from the missed deadline, so a
                        // late wake never shortens the following one. A count-down of 3 prints 2,
                        // 1 and 0, and the third tick boots.
                        nextTick_ = now + std::chrono::milliseconds(script_.secondMs);
                    }
                }
                if (mode_ == Mode::Counting) {
                    timeout = static_cast<int>(
                        std::chrono::ceil<std::chrono::milliseconds>(nextTick_ - now).count());
                }
            }
        }
        pollfd fds[2] = {{master_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, timeout) <= 0) {
            continue;
        }
        // Reading resets the eventfd's counter; left unread it would stay readable and turn the
        // loop into a busy one.
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &count, sizeof count);
        }
        if (fds[0].revents & POLLIN) {
            char buffer[1024];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                std::lock_guard guard(lock_);
                OnInput(QByteArray(buffer, n));
            }
        }
    }
}

// Runs with lock_ held and looks at mode_ afresh for each character, as one piece of input may
// change it. The key that stops the count-down is swallowed, while the characters after it already
// belong to the first command line.
void UbootSim::OnInput(const QByteArray& bytes) {
    typed_.append(bytes);
    for (const char c : bytes) {
        if (mode_ == Mode::Counting) {
            // Any key stops the automatic boot.
            Print("\b\b\b 0 \r\n" + kPrompt);
            mode_ = Mode::Prompt;
            continue;
        }
        // With the board off or in Linux the input is kept in typed_ but gets no echo and no
        // answer.
        if (mode_ != Mode::Prompt) {
            continue;
        }
        if (c == '\x03') {
            line_.clear();
            Print("<INTERRUPT>\r\n" + kPrompt);
        } else if (c == '\r' || c == '\n') {
            Print("\r\n");
            const QByteArray line = line_;
            line_.clear();
            Execute(line);
            // A reset leaves the mode Off, and then no prompt may follow; the rest of this piece
            // of input is ignored too.
            if (mode_ == Mode::Prompt) {
                Print(kPrompt);
            }
        } else if (c == '\b' || c == '\x7f') {
            // Nothing is rubbed out on an empty line, so the prompt itself stays.
            if (!line_.isEmpty()) {
                line_.chop(1);
                Print("\b \b");
            }
        } else {
            line_.append(c);
            Print(QByteArray(1, c));
        }
    }
}

QByteArray UbootSim::Env(const QByteArray& name) const {
    for (const auto& [key, value] : env_) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

// An empty value removes the variable, as setenv with a name alone does. A changed variable keeps
// its place and a new one goes to the end, which is the order printenv prints.
void UbootSim::SetEnv(const QByteArray& name, const QByteArray& value) {
    for (qsizetype i = 0; i < env_.size(); ++i) {
        if (env_[i].first == name) {
            if (value.isEmpty()) {
                env_.removeAt(i);
            } else {
                env_[i].second = value;
            }
            return;
        }
    }
    if (!value.isEmpty()) {
        env_.append({name, value});
    }
}

void UbootSim::Execute(const QByteArray& line) {
    const QList<QByteArray> args = SplitCommandLine(line);
    if (args.isEmpty()) {
        return;
    }
    // Recorded before it runs and whatever comes of it, so unknown and failing commands are listed
    // too, but blank lines are not.
    commands_.append(line);
    const QByteArray& command = args[0];
    if (command == "printenv") {
        qsizetype size = 0;
        for (const auto& [name, value] : env_) {
            if (args.size() == 1 || args.mid(1).contains(name)) {
                Print(name + "=" + value + "\r\n");
            }
            // The 2 stands for the "=" and the closing NUL of each entry: bootdelay=3 counts 9 + 1
            // + 2 = 12. Variables not printed are counted as well.
            size += name.size() + value.size() + 2;
        }
        if (args.size() == 1) {
            Print("\r\nEnvironment size: " + QByteArray::number(size) + "/131068 bytes\r\n");
        }
    } else if (command == "setenv") {
        if (args.size() < 2) {
            Print("Usage:\r\nsetenv name value ...\r\n");
            return;
        }
        SetEnv(args[1], args.mid(2).join(' '));
    } else if (command == "saveenv") {
        saved_ = env_;
        Print("Saving Environment to NAND...\r\nErasing Nand...\r\nWriting to Nand... done\r\n");
    } else if (command == "tftp" || command == "tftpboot") {
        Tftp(args);
    } else if (command == "nand") {
        Nand(line, args);
    } else if (command == "reset") {
        Print("resetting ...\r\n");
        mode_ = Mode::Off;
        // No wake is needed here: this is the console thread itself, which looks at the flag again
        // before its next poll.
        powerOnRequested_ = true;
    } else {
        Print("Unknown command '" + command + "' - try 'help'\r\n");
    }
}

void UbootSim::Tftp(const QList<QByteArray>& args) {
    uint64_t address = 0xC0700000;
    QByteArray name;
    if (args.size() == 3 && ParseHex(args[1], address)) {
        name = args[2];
    } else if (args.size() == 2) {
        name = args[1];
    } else {
        Print("Usage:\r\ntftpboot [loadAddress] [[hostIPaddr:]bootfilename]\r\n");
        return;
    }
    const QByteArray server = Env("serverip");
    if (server.isEmpty()) {
        Print("*** ERROR: `serverip' not set\r\n");
        return;
    }
    Print("Using DaVinci-EMAC device\r\nTFTP from server " + server + "; our IP address is " + Env("ipaddr") +
          "\r\nFilename '" + name + "'.\r\nLoad address: " + Hex(address) + "\r\nLoading: ");
    // The client gets its own copy of what it needs while lock_ is still held, so SetTftpPort
    // cannot interfere with a running transfer.
    SimTftpClient client(QString::fromLatin1(server), script_.tftpPort);
    client.SetTimeoutMs(script_.tftpTimeoutMs);
    client.SetRetries(3);
    // The transfer runs without the lock, so the test can look at the board meanwhile.
    lock_.unlock();
    const SimTftpClient::Result result = client.Get(name);
    // Must be taken again before any return, since the guard in Run releases it at the end. A
    // PowerOn made meanwhile has only set its flag and waits for this command to finish.
    lock_.lock();
    if (result.errorCode >= 0) {
        Print("\r\nTFTP error: '" + result.errorMessage.toLatin1() + "' (" +
              QByteArray::number(result.errorCode) + ")\r\nNot retrying...\r\n");
        return;
    }
    if (!result.ok) {
        Print("T T T \r\nRetry count exceeded; TFTP server timeout\r\n");
        return;
    }
    // The file is filed under its load address, and nand write looks it up by exactly that
    // address, not by one inside the file.
    ram_.insert(address, result.bytes);
    // One mark for each 64 KiB begun, plus one: 200000 bytes give 4 + 1 = 5.
    Print(QByteArray((result.bytes.size() + 65535) / 65536 + 1, '#') +
          "\r\ndone\r\nBytes transferred = " + QByteArray::number(result.bytes.size()) + " (" +
          QByteArray::number(result.bytes.size(), 16) + " hex)\r\n");
}

void UbootSim::Nand(const QByteArray& line, const QList<QByteArray>& args) {
    const QByteArray sub = args.value(1);
    if (sub == "erase") {
        // The optional word "clean" moves the offset and the size one argument to the right.
        const bool clean = args.value(2) == "clean";
        const int at = clean ? 3 : 2;
        uint64_t offset = 0;
        uint64_t length = 0;
        if (!ParseHex(args.value(at), offset) || !ParseHex(args.value(at + 1), length)) {
            Print("Usage:\r\nnand erase [clean] [off size]\r\n");
            return;
        }
        Print("\r\nNAND erase: device 0 offset " + Hex(offset) + ", size " + Hex(length) + "\r\n");
        // A range ending exactly at nandBytes is accepted; a refused one is not added to ops_, so
        // NandRead never shows it.
        if (offset + length > script_.nandBytes) {
            Print("ERROR: Attempt to erase beyond the end of the NAND\r\n");
            return;
        }
        for (int percent = 0; percent <= 100; percent += 25) {
            // For offset 0x2400000 and size 0x180000 the 25 percent step prints 0x2460000.
            Print("\rErasing at " + Hex(offset + length * static_cast<uint64_t>(percent) / 100) + " -- " +
                  QByteArray::number(percent).rightJustified(3, ' ') + "% complete.");
        }
        ops_.append({UbootNandOp::Erase, offset, length, clean ? "nand erase clean" : "nand erase"});
        Print("\r\nOK\r\n");
        return;
    }
    if (sub.startsWith("write")) {
        uint64_t address = 0;
        uint64_t offset = 0;
        uint64_t length = 0;
        if (!ParseHex(args.value(2), address) || !ParseHex(args.value(3), offset) ||
            !ParseHex(args.value(4), length)) {
            Print("Usage:\r\nnand write[.e|.jffs2] addr off size\r\n");
            return;
        }
        Print("\r\nNAND write: device 0 offset " + Hex(offset) + ", size " + Hex(length) + "\r\n");
        if (offset + length > script_.nandBytes) {
            Print("ERROR: Attempt to write beyond the end of the NAND\r\n");
            return;
        }
        // RAM past the loaded file reads 0xFF, as the loaded image leaves it.
        QByteArray data = ram_.value(address);
        // Makes the data exactly length bytes: a file of 0x1800 bytes written with size 0x2000
        // gets 0x800 bytes of 0xFF, and an address with nothing loaded gives 0xFF throughout.
        data = data.left(static_cast<qsizetype>(length));
        data.append(QByteArray(static_cast<qsizetype>(length) - data.size(), '\xff'));
        ops_.append({UbootNandOp::Write, offset, length, "nand " + sub});
        // Appended together with the Write operation, under the same lock, because NandRead pairs
        // the two lists by position.
        writes_.append(data);
        Print(" " + QByteArray::number(static_cast<qulonglong>(length)) + " bytes written: OK\r\n");
        return;
    }
    Print("Unknown nand command '" + line + "'\r\n");
}
