#include "repeater/loader/ConsoleSteps.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

const NandLayout g_NandLayoutOdd = {0xC0700000, 0x6000000, 0x10000000, 0xC0200000,
                                    0x16000000, 0x8000000, 0xC0000000, 0x1E000000};
const NandLayout g_NandLayoutEven = {0xC0700000, 0x2400000, 0x4000000,  0xC0200000,
                                     0x6400000,  0x2000000, 0xC0000000, 0x8400000};

namespace {

constexpr int kSavedText = 90031_txt;
constexpr int kFailedText = 90038_txt;
constexpr int kBadFileNameText = 97340_txt;
constexpr int kBadAddressText = 97341_txt;
constexpr int kBadMacText = 97342_txt;
constexpr int kStepTimeoutText = 97343_txt;
constexpr int kLongCommandText = 97344_txt;
constexpr int kSmallNandText = 97345_txt;

const char kCtrlC[] = "\x03";

LoaderText Numbered(int number, QStringList args = {}) {
    LoaderText text;
    text.number = number;
    text.args = std::move(args);
    return text;
}

LoaderText Literal(const QString& literal) {
    LoaderText text;
    text.literal = literal;
    return text;
}

} // namespace

QString LoaderText::Resolve() const {
    QString text = number != 0 ? CBase::GetLangText(number) : key != nullptr ? LangText(key) : literal;
    for (const QString& arg : args) {
        text = text.arg(arg);
    }
    return text;
}

uint64_t RoundUp4096(uint64_t n) {
    return n == 0 ? 0 : ((n - 1) / 4096 + 1) * 4096;
}

uint64_t ParseNandBytes(const QByteArray& text) {
    const qsizetype at = text.indexOf("NAND:");
    if (at < 0) {
        return 0;
    }
    qsizetype i = at + 5;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    uint64_t number = 0;
    qsizetype digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 9) {
        number = number * 10 + uint64_t(text[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0) {
        return 0;
    }
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    const QByteArray unit = text.mid(i, 3);
    if (unit == "GiB" || unit.startsWith("GB")) {
        return number << 30;
    }
    if (unit == "KiB" || unit.startsWith("KB") || unit.startsWith("kB")) {
        return number << 10;
    }
    return number << 20; // MiB, and a number without a unit as U-Boot's own default
}

CConsoleSteps::CConsoleSteps(Host& host) : host_(host) {}

int CConsoleSteps::StepTimeoutMs(int step) {
    switch (step) {
    case 20:
    case 30:
        return 180'000; // the board is being (re)started
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
        return 900'000; // TFTP into RAM, NAND erase and write of large images
    case 54:
    case 55:
    case 56:
    case 57:
    case 62:
    case 66:
        return 300'000; // one TFTP fetch in the shell
    case 63:
        return 600'000;
    default:
        return 60'000;
    }
}

QString CConsoleSteps::StepName(int step) {
    static const char* const kUboot[] = {"boot banner",
                                         "U-Boot prompt",
                                         "printenv",
                                         "setenv bootcmd",
                                         "setenv bootargs",
                                         "setenv serverip",
                                         "setenv ipaddr",
                                         "setenv ethaddr",
                                         "saveenv",
                                         "reset",
                                         "restart",
                                         "tftp kernel",
                                         "nand erase kernel",
                                         "nand write kernel",
                                         "tftp FPGA",
                                         "nand erase FPGA",
                                         "nand write FPGA",
                                         "tftp jffs2",
                                         "nand erase jffs2",
                                         "nand write jffs2",
                                         "reset"};
    static const char* const kShell[] = {"mkdir /autostart",
                                         "rm application",
                                         "rm DSP",
                                         "rm configuration",
                                         "tftp application",
                                         "tftp FPGA",
                                         "tftp DSP",
                                         "tftp configuration",
                                         "mv application",
                                         "mv DSP",
                                         "mv configuration",
                                         "rm tools",
                                         "tftp tools",
                                         "tar tools",
                                         "mv FPGA",
                                         "chmod application",
                                         "tftp apprestart.sh",
                                         "apprestart.sh",
                                         "end",
                                         "cd /autostart",
                                         "tftp -p chcu_config.ini",
                                         "chcu_config.ini"};
    if (step >= 20 && step <= 40) {
        return QString::fromLatin1(kUboot[step - 20]);
    }
    if (step >= 50 && step <= 71) {
        return QString::fromLatin1(kShell[step - 50]);
    }
    return QString::number(step);
}

bool CConsoleSteps::Validate(const LoaderSetup& setup, bool uboot, LoaderText* refusal) const {
    auto refuse = [&](int number, const QString& value) {
        if (refusal) {
            *refusal = Numbered(number, {value});
        }
        return false;
    };
    QStringList addresses = {setup.serverIp};
    if (uboot) {
        addresses << setup.repeaterIp;
        if (setup.environment) {
            addresses << setup.gatewayIp << setup.maskIp;
        }
    }
    for (const QString& address : addresses) {
        if (!IsDottedIpv4(address)) {
            return refuse(kBadAddressText, address);
        }
    }
    if (uboot && setup.environment && !IsMacText(setup.macText)) {
        return refuse(kBadMacText, setup.macText);
    }
    std::vector<int> kinds;
    if (uboot) {
        kinds = {IMG_KERNEL, IMG_FPGA, IMG_JFFS2};
    } else {
        kinds = {IMG_ARM_APP, IMG_DSP, IMG_CONFIG, IMG_TOOLS};
        if (setup.images[IMG_ARM_APP].ticked && QFileInfo(setup.images[IMG_FPGA].fullPath).isFile()) {
            if (!IsConsoleFileName(setup.images[IMG_FPGA].fileName)) {
                return refuse(kBadFileNameText, setup.images[IMG_FPGA].fileName);
            }
        }
    }
    for (int kind : kinds) {
        if (setup.images[kind].ticked && !IsConsoleFileName(setup.images[kind].fileName)) {
            return refuse(kBadFileNameText, setup.images[kind].fileName);
        }
    }
    return true;
}

bool CConsoleSteps::StartUboot(const LoaderSetup& setup, LoaderText* refusal) {
    if (!Validate(setup, true, refusal)) {
        return false;
    }
    setup_ = setup;
    delivered_.fill(false);
    layout_ = nullptr;
    nandBytes_ = 2048ull * 0x100000;
    evenVersion_ = false;
    env_.clear();
    Enter(Mode::Uboot, 20);
    host_.SetProgress(20, 0);
    host_.HideProgressWindow();
    return true;
}

bool CConsoleSteps::StartApplication(const LoaderSetup& setup, bool readBack, LoaderText* refusal) {
    if (!Validate(setup, false, refusal)) {
        return false;
    }
    setup_ = setup;
    delivered_.fill(false);
    uploaded_ = false;
    tftpRetries_ = 0;
    readBackTicks_ = 0;
    Enter(readBack ? Mode::ReadBack : Mode::Shell, readBack ? 69 : 50);
    host_.SetProgress(18, 0);
    host_.HideProgressWindow();
    return true;
}

void CConsoleSteps::Stop() {
    mode_ = Mode::Idle;
    received_.clear();
}

void CConsoleSteps::Enter(Mode mode, int step) {
    mode_ = mode;
    step_ = step;
    lastEntered_ = step;
    received_.clear();
    timedStep_ = -1;
    deliveryCheckAt_ = -1;
}

int CConsoleSteps::TickPeriodMs() const {
    switch (mode_) {
    case Mode::Uboot:
        return kUbootPeriodMs;
    case Mode::Shell:
    case Mode::ReadBack:
        return kShellPeriodMs;
    default:
        return 0;
    }
}

int CConsoleSteps::ServedImage() const {
    return IsRunning() ? StepImageIndex(step_) : -1;
}

QString CConsoleSteps::UploadTarget() const {
    return setup_.images[IMG_ARM_APP].fullPath + QLatin1String(kUploadSuffix);
}

void CConsoleSteps::SetDelivered(int entry) {
    if (entry >= 0 && entry < IMG_COUNT) {
        delivered_[entry] = true;
    }
}

void CConsoleSteps::Receive(const QByteArray& text) {
    received_ += text;
    log_ += QString::fromLatin1(text);
}

bool CConsoleSteps::IsSkipped(int step) const {
    const int gate = StepGate(step);
    if (gate < 0) {
        return false;
    }
    return gate == kEnvironmentGate ? !setup_.environment : !setup_.images[gate].ticked;
}

uint64_t CConsoleSteps::Length(int kind) const {
    return uint64_t(QFileInfo(setup_.images[kind].fullPath).size());
}

bool CConsoleSteps::Exists(int kind) const {
    return QFileInfo(setup_.images[kind].fullPath).isFile();
}

bool CConsoleSteps::Send(const QByteArray& command, int pauseMs) {
    if (command.size() > kMaxCommand) {
        Abort(Numbered(kLongCommandText,
                       {QString::number(step_), StepName(step_), QString::number(kMaxCommand)}));
        return false;
    }
    received_.clear();
    host_.Send(command, pauseMs);
    return true;
}

void CConsoleSteps::Abort(const LoaderText& message, const LoaderText& caption) {
    const Mode mode = mode_;
    mode_ = Mode::Idle;
    step_ = 0;
    received_.clear();
    tftpRetries_ = 0;
    readBackTicks_ = 0;
    if (mode == Mode::Shell || mode == Mode::ReadBack) {
        host_.CloseConsole();
    }
    host_.ShowMessage(message, caption);
    host_.SetProgress(mode == Mode::Uboot ? 20 : 18, 0);
    host_.HideProgressWindow();
    host_.LoadEnded(false);
}

void CConsoleSteps::MoveOn() {
    ++step_;
    received_.clear();
}

bool CConsoleSteps::TimedOut(int64_t nowMs) {
    if (timedStep_ != step_) {
        timedStep_ = step_;
        timedSince_ = nowMs;
        return false;
    }
    if (nowMs - timedSince_ <= StepTimeoutMs(step_)) {
        return false;
    }
    Abort(Numbered(kStepTimeoutText,
                   {QString::number(step_), StepName(step_), QString::number(StepTimeoutMs(step_) / 1000)}));
    return true;
}

void CConsoleSteps::Tick(int64_t nowMs, bool consoleReady) {
    now_ = nowMs;
    switch (mode_) {
    case Mode::Uboot:
        UbootTick(nowMs);
        break;
    case Mode::Shell:
        if (consoleReady) {
            ShellTick(nowMs);
        }
        break;
    case Mode::ReadBack:
        if (consoleReady) {
            ReadBackTick();
        }
        break;
    default:
        break;
    }
}

// ---- U-Boot --------------------------------------------------------------------------------------------

void CConsoleSteps::UbootTick(int64_t nowMs) {
    if (IsSkipped(step_)) {
        ++step_;
        return;
    }
    if (step_ < 20 || step_ > 40) {
        mode_ = Mode::Idle;
        return;
    }
    // U-Boot's error texts end the load; a later one in this list names it.
    static const struct {
        const char* text;
        const char* message;
    } kErrors[] = {{"Unknown command", "Unknown command"},
                   {"ERROR", nullptr},
                   {"timeout", "Timeout"},
                   {"No link", "No link"}};
    QString error;
    for (const auto& e : kErrors) {
        const qsizetype at = received_.indexOf(e.text);
        if (at < 0) {
            continue;
        }
        if (e.message) {
            error = QString::fromLatin1(e.message);
        } else {
            const qsizetype end = received_.indexOf('\n', at);
            error = QString::fromLatin1(end < 0 ? received_.mid(at) : received_.mid(at, end - at + 1));
        }
    }
    if (!error.isEmpty()) {
        Abort(Literal(error));
        return;
    }
    if (TimedOut(nowMs)) {
        return;
    }
    host_.SetProgress(20, step_ - 20);
    const bool entering = lastEntered_ < step_;
    const int before = step_;
    UbootStep(entering);
    if (mode_ == Mode::Uboot && step_ == before) {
        lastEntered_ = step_;
    }
}

void CConsoleSteps::UbootStep(bool entering) {
    const NandLayout& layout = layout_ ? *layout_ : g_NandLayoutOdd;
    auto moveOnWithPosition = [&] {
        MoveOn();
        host_.SetProgressWindowPos(step_ - 23);
    };
    auto eraseStep = [&](uint64_t offset, uint64_t length) {
        if (entering) {
            if (!Send("nand erase " + Hex(offset) + ' ' + Hex(length) + '\r')) {
                return;
            }
            host_.ShowProgressWindow(QStringLiteral("Erasing"), 100);
            host_.SetProgressWindowPos(0);
            return;
        }
        EraseProgress();
        if (Prompt()) {
            host_.HideProgressWindow();
            MoveOn();
        }
    };
    auto commandStep = [&](const QByteArray& command) {
        if (entering) {
            Send(command);
        } else if (Prompt()) {
            MoveOn();
        }
    };
    switch (step_) {
    case 20:
        CatchBoot();
        break;
    case 21:
        if (Prompt()) {
            MoveOn();
        }
        break;
    case 22:
        if (entering) {
            Send("printenv\r");
        } else if (Prompt()) {
            env_ = received_;
            moveOnWithPosition();
        }
        break;
    case 23: {
        const bool kernel = setup_.images[IMG_KERNEL].ticked;
        const bool fpga = setup_.images[IMG_FPGA].ticked;
        if (!kernel && !fpga) {
            moveOnWithPosition();
            break;
        }
        if (!entering) {
            if (Prompt()) {
                moveOnWithPosition();
            }
            break;
        }
        // The boot command keeps the size of an image that is not loaded now.
        qsizetype start = env_.indexOf("bootcmd=");
        QByteArray bootcmd;
        if (start >= 0) {
            const qsizetype end = env_.indexOf('\r', start);
            bootcmd = end < 0 ? env_.mid(start) : env_.mid(start, end - start);
        }
        auto sizeOf = [&](qsizetype from, uint64_t fallback) -> uint64_t {
            const qsizetype at = bootcmd.indexOf("nand read.e", from);
            if (at < 0) {
                return fallback;
            }
            const QList<QByteArray> words = bootcmd.mid(at + 11).simplified().split(' ');
            if (words.size() < 3 || !words[2].startsWith("0x")) {
                return fallback;
            }
            QByteArray digits = words[2].mid(2);
            qsizetype n = 0;
            while (n < digits.size() && isxdigit(static_cast<unsigned char>(digits[n]))) {
                ++n;
            }
            bool ok = false;
            const uint64_t value = digits.left(n).toULongLong(&ok, 16);
            return ok ? value : fallback;
        };
        const uint64_t kernelSize = kernel ? RoundUp4096(Length(IMG_KERNEL)) : sizeOf(10, 0x180000);
        const uint64_t fpgaSize = fpga ? RoundUp4096(Length(IMG_FPGA)) : sizeOf(0, 0x200000);
        Send("setenv bootcmd 'nand read.e 0xc0200000 " + Hex(layout.fpgaOffset) + ' ' + Hex(fpgaSize) +
             "; fpga load 0 0xc0200000 " + Hex(fpgaSize) + "; nand read.e 0xc0700000 " +
             Hex(layout.kernelOffset) + ' ' + Hex(kernelSize) + "; bootm 0xc0700000'\r");
        break;
    }
    case 24:
        if (entering) {
            Send("setenv bootargs 'console=ttyS2,115200n8 rw ip=" + setup_.repeaterIp.toLatin1() + ':' +
                 setup_.gatewayIp.toLatin1() + ':' + setup_.gatewayIp.toLatin1() + ':' +
                 setup_.maskIp.toLatin1() + ":: eth=" + setup_.macText.toLatin1() +
                 " rootfstype=jffs2 root=/dev/mtdblock5 psplash=false mem=32M@0xc0000000 "
                 "mem=96M@0xc2000000'\r");
        } else if (Prompt()) {
            host_.ShowProgressWindow(QStringLiteral("Environment"), 6);
            moveOnWithPosition();
        }
        break;
    case 25:
        if (entering) {
            if (Send("setenv serverip " + setup_.serverIp.toLatin1() + '\r')) {
                host_.SetProgressWindowPos(2);
            }
        } else if (Prompt()) {
            moveOnWithPosition();
        }
        break;
    case 26:
        if (entering) {
            Send("setenv\tipaddr " + setup_.repeaterIp.toLatin1() + '\r');
        } else if (Prompt()) {
            moveOnWithPosition();
        }
        break;
    case 27: {
        const qsizetype at = env_.indexOf("ethaddr=");
        if (at > 0) {
            // The board keeps its own MAC address; the dialog shows it.
            const qsizetype end = env_.indexOf('\r', at);
            if (end >= 0) {
                const QByteArray value = env_.mid(at + 8, end - at - 8);
                QStringList groups{QString::fromLatin1(value.left(2))};
                for (qsizetype colon = value.indexOf(':'); colon >= 0 && groups.size() < 6;
                     colon = value.indexOf(':', colon + 1)) {
                    groups << QString::fromLatin1(value.mid(colon + 1, 2));
                }
                host_.ShowBoardMac(groups);
            }
            moveOnWithPosition();
            break;
        }
        if (entering) {
            Send("setenv\tethaddr " + setup_.macText.toLatin1() + '\r');
        } else if (Prompt()) {
            moveOnWithPosition();
        }
        break;
    }
    case 28:
        if (entering) {
            Send("saveenv\r");
        } else if (Prompt()) {
            moveOnWithPosition();
        }
        break;
    case 29:
        if (entering) {
            Send("reset\r");
        } else if (const qsizetype at = received_.indexOf("resetting"); at >= 0) {
            // The board may already be printing its new banner: that text is kept for the next step.
            const QByteArray rest = received_.mid(at + 9);
            moveOnWithPosition();
            received_ = rest;
        }
        break;
    case 30:
        if (received_.contains("Hit any key")) {
            Send("\r");
            host_.HideProgressWindow();
            MoveOn();
        }
        break;
    case 31:
        commandStep("tftp " + Hex(layout.kernelRam) + " \"" + Name(IMG_KERNEL) + "\"\r");
        break;
    case 32:
        eraseStep(layout.kernelOffset, RoundUp4096(layout.kernelEraseBase / 2));
        break;
    case 33:
        commandStep("nand write.e " + Hex(layout.kernelRam) + ' ' + Hex(layout.kernelOffset) + ' ' +
                    Hex(RoundUp4096(Length(IMG_KERNEL))) + '\r');
        break;
    case 34:
        commandStep("tftp " + Hex(layout.fpgaRam) + " \"" + Name(IMG_FPGA) + "\"\r");
        break;
    case 35:
        eraseStep(layout.fpgaOffset, RoundUp4096(layout.fpgaEraseLength));
        break;
    case 36:
        commandStep("nand write.e " + Hex(layout.fpgaRam) + ' ' + Hex(layout.fpgaOffset) + ' ' +
                    Hex(RoundUp4096(Length(IMG_FPGA))) + '\r');
        break;
    case 37:
        commandStep("tftp " + Hex(layout.jffs2Ram) + " \"" + Name(IMG_JFFS2) + "\"\r");
        break;
    case 38:
        if (entering) {
            if (!Send("nand erase clean " + Hex(layout.jffs2Offset) + ' ' +
                      Hex(RoundUp4096(nandBytes_ - layout.jffs2Offset)) + '\r')) {
                break;
            }
            host_.ShowProgressWindow(QStringLiteral("Erasing"), 100);
            host_.SetProgressWindowPos(0);
            break;
        }
        EraseProgress();
        if (Prompt()) {
            host_.HideProgressWindow();
            MoveOn();
        }
        break;
    case 39:
        commandStep("nand write.jffs2 " + Hex(layout.jffs2Ram) + ' ' + Hex(layout.jffs2Offset) + ' ' +
                    Hex(RoundUp4096(Length(IMG_JFFS2))) + '\r');
        break;
    case 40:
        Send("reset\r");
        mode_ = Mode::Idle;
        step_ = 41;
        received_.clear();
        host_.SetProgress(20, 20);
        host_.CloseConsole();
        host_.WriteLog(QStringLiteral("log"), log_);
        host_.ShowMessage(Numbered(kSavedText), {});
        host_.SetProgress(20, 0);
        host_.LoadEnded(true);
        break;
    default:
        break;
    }
}

void CConsoleSteps::CatchBoot() {
    if (!received_.contains("Hit any key")) {
        return;
    }
    if (!received_.contains("U-Boot")) {
        // The banner went by unseen: start the board again and catch the next one.
        Send("reset\r");
        return;
    }
    const QByteArray text = received_;
    evenVersion_ = false;
    const qsizetype r = text.indexOf(" R");
    if (r >= 0 && r + 6 <= text.size()) {
        const QByteArray digits = text.mid(r + 2, 3);
        const bool allDigits =
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (allDigits && text[r + 5] == ' ') {
            evenVersion_ = digits.toInt() % 2 == 0;
        }
    }
    if (!text.contains("NAND:")) {
        received_.clear();
        Send("\r", 300);
        Send("reset\r");
        return;
    }
    layout_ = evenVersion_ ? &g_NandLayoutEven : &g_NandLayoutOdd;
    nandBytes_ = ParseNandBytes(text);
    if (nandBytes_ <= layout_->jffs2Offset) {
        // Nothing has been erased yet; a size that does not reach the file system's place stops here.
        Abort(Numbered(kSmallNandText, {QString::number(nandBytes_ >> 20) + QStringLiteral(" MiB"),
                                        QString::number(layout_->jffs2Offset, 16)}));
        return;
    }
    MoveOn();
    Send("\r");
}

void CConsoleSteps::EraseProgress() {
    const qsizetype percent = received_.lastIndexOf('%');
    if (percent < 4) {
        return;
    }
    const QByteArray four = received_.mid(percent - 4, 4);
    const qsizetype space = four.indexOf(' ');
    if (space < 0) {
        return;
    }
    bool ok = false;
    const int value = four.mid(space).trimmed().toInt(&ok);
    if (ok) {
        host_.SetProgressWindowPos(value);
    }
}

// ---- Shell
// -------------------------------------------------------------------------------------------------

void CConsoleSteps::ShellTick(int64_t nowMs) {
    if (IsSkipped(step_)) {
        ++step_;
        return;
    }
    if (step_ < 50 || step_ > 68) {
        mode_ = Mode::Idle;
        tftpRetries_ = 0;
        return;
    }
    if (TimedOut(nowMs)) {
        return;
    }
    bool failed = received_.contains("tftp: timeout") || received_.contains("tftp: server error");
    const int kind = StepImageIndex(step_);
    bool undecided = false;
    if (!failed && kind >= 0 && received_.indexOf('#') > 0 && tftpBound_ && !delivered_[kind]) {
        // The prompt is back but the server has not seen the last ACK yet: look once more a little later.
        if (deliveryCheckAt_ < 0) {
            deliveryCheckAt_ = nowMs;
            undecided = true;
        } else if (nowMs - deliveryCheckAt_ < 100) {
            undecided = true;
        } else {
            failed = true;
        }
    }
    host_.SetProgress(18, step_ - 50);
    if (undecided) {
        lastEntered_ = step_;
        return;
    }
    deliveryCheckAt_ = -1;
    const bool entering = lastEntered_ < step_;
    const int before = step_;
    ShellStep(entering, failed);
    if (mode_ == Mode::Shell && step_ == before) {
        lastEntered_ = step_;
    }
}

bool CConsoleSteps::TftpFetch(bool entering, bool failed, int kind, const QByteArray& name, int pauseMs) {
    const QByteArray command = "tftp -g -r \"" + name + "\" " + setup_.serverIp.toLatin1() + '\r';
    if (failed && !entering) {
        if (tftpRetries_ >= kTftpRetries) {
            Abort(Numbered(kFailedText), Literal(setup_.images[kind].fileName));
            return false;
        }
        ++tftpRetries_;
        delivered_[kind] = false;
        timedSince_ = now_;
        Send(command, pauseMs);
        return false;
    }
    if (entering) {
        Send(command, pauseMs);
        return false;
    }
    return true;
}

void CConsoleSteps::ShellStep(bool entering, bool failed) {
    auto wait = [&] {
        if (ShellPrompt()) {
            MoveOn();
            tftpRetries_ = 0;
        }
    };
    auto commandStep = [&](const QByteArray& command) {
        if (entering) {
            Send(command);
        } else {
            wait();
        }
    };
    auto fetchStep = [&](int kind, const QByteArray& name, int pauseMs = 0) {
        if (TftpFetch(entering, failed, kind, name, pauseMs)) {
            wait();
        }
    };
    switch (step_) {
    case 50:
        if (received_.contains("autostart#") || received_.contains("File exists")) {
            MoveOn();
            break;
        }
        Send(kCtrlC, 10) && Send("mkdir /autostart\r", 10) && Send("cd /autostart\r", 10) &&
            Send("cd /autostart\r", 10);
        break;
    case 51:
        commandStep("rm \"" + Name(IMG_ARM_APP) + "\"\r");
        break;
    case 52:
        commandStep("rm \"" + Name(IMG_DSP) + "\"\r");
        break;
    case 53:
        commandStep("rm \"" + Name(IMG_CONFIG) + "\"\r");
        break;
    case 54:
        fetchStep(IMG_ARM_APP, Name(IMG_ARM_APP));
        break;
    case 55:
        if (!Exists(IMG_FPGA)) {
            MoveOn();
            break;
        }
        fetchStep(IMG_FPGA, Name(IMG_FPGA));
        break;
    case 56:
        fetchStep(IMG_DSP, Name(IMG_DSP));
        break;
    case 57:
        fetchStep(IMG_CONFIG, Name(IMG_CONFIG));
        break;
    case 58:
        commandStep("mv -f ./\"" + Name(IMG_ARM_APP) + "\" ./halvic-repeater\r");
        break;
    case 59:
        commandStep("mv -f ./\"" + Name(IMG_DSP) + "\" ./Loop1.out\r");
        break;
    case 60:
        commandStep("mv -f ./\"" + Name(IMG_CONFIG) + "\" ./chcu_config.ini\r");
        break;
    case 61:
        commandStep("rm \"" + Name(IMG_TOOLS) + "\"\r");
        break;
    case 62:
        fetchStep(IMG_TOOLS, Name(IMG_TOOLS), 200);
        break;
    case 63:
        if (entering) {
            if (Send("tar -xvf \"" + Name(IMG_TOOLS) + "\"\r")) {
                host_.ShowProgressWindow(QStringLiteral("Decompress"), 100);
                decompress_ = 0;
                host_.SetProgressWindowPos(0);
            }
            break;
        }
        host_.SetProgressWindowPos(++decompress_);
        if (ShellPrompt()) {
            host_.HideProgressWindow();
            MoveOn();
            tftpRetries_ = 0;
        }
        break;
    case 64:
        if (!Exists(IMG_FPGA)) {
            MoveOn();
            break;
        }
        commandStep("mv -f ./\"" + Name(IMG_FPGA) + "\" ./fpga.rbf\r");
        break;
    case 65:
        commandStep("chmod +x /autostart/halvic-repeater\r");
        break;
    case 66:
        if (!Exists(IMG_RESTART_SCRIPT)) {
            MoveOn();
            break;
        }
        if (entering) {
            Send("tftp -g -r \"apprestart.sh\" " + setup_.serverIp.toLatin1() + '\r');
        } else if (ShellPrompt()) {
            Send("chmod +x /autostart/apprestart.sh\r");
            MoveOn();
        }
        break;
    case 67:
        if (!Exists(IMG_RESTART_SCRIPT)) {
            MoveOn();
            break;
        }
        if (entering) {
            Send("/autostart/apprestart.sh\r");
        } else if (received_.contains("apprestart.sh\r")) {
            MoveOn();
        }
        break;
    case 68:
        mode_ = Mode::Idle;
        step_ = 69;
        received_.clear();
        host_.SetProgress(18, 18);
        tftpRetries_ = 0;
        host_.WriteLog(QStringLiteral("log_app"), log_);
        host_.ShowMessage(Numbered(kSavedText), {});
        host_.CloseConsole();
        host_.SetProgress(18, 0);
        host_.LoadEnded(true);
        break;
    default:
        break;
    }
}

// ---- Read-back -----------------------------------------------------------------------------------------

void CConsoleSteps::ReadBackTick() {
    if (step_ < 69 || step_ > 71) {
        mode_ = Mode::Idle;
        readBackTicks_ = 0;
        return;
    }
    const int before = step_;
    if (step_ == 69) {
        if (readBackTicks_ >= 6) {
            AskFailure(Question::ConfigCheckFailed);
            return;
        }
        ++readBackTicks_;
        if (received_.contains("autostart#")) {
            MoveOn();
            readBackTicks_ = 0;
        } else {
            Send(kCtrlC, 10) && Send("cd /autostart\r", 10);
        }
    } else if (step_ == 70) {
        if (readBackTicks_ >= 61) {
            AskFailure(Question::ConfigCheckFailed);
            return;
        }
        ++readBackTicks_;
        if (lastEntered_ < step_) {
            uploaded_ = false;
            Send("tftp -pl \"" + QByteArray(kConfigName) + "\" " + setup_.serverIp.toLatin1() + '\r');
        } else if (ShellPrompt()) {
            MoveOn();
            readBackTicks_ = 0;
        }
    } else {
        ReadBackEnd();
        return;
    }
    if (mode_ == Mode::ReadBack && step_ == before) {
        lastEntered_ = step_;
    }
}

void CConsoleSteps::ReadBackEnd() {
    readBackTicks_ = 0;
    const QString path = UploadTarget();
    QFile file(path);
    // Only what the repeater uploaded during this load counts, never a file left from an earlier one.
    if (!uploaded_ || !file.open(QIODevice::ReadOnly)) {
        AskFailure(Question::ConfigCheckFailed);
        return;
    }
    if (file.read(2) == QByteArray("\xFF\xFE", 2)) {
        mode_ = Mode::Asking;
        asked_ = Question::ConvertConfig;
        host_.Ask(Question::ConvertConfig);
        return;
    }
    StartShell();
}

void CConsoleSteps::AskFailure(Question question) {
    readBackTicks_ = 0;
    mode_ = Mode::Asking;
    asked_ = question;
    host_.Ask(question);
}

void CConsoleSteps::StartShell() {
    tftpRetries_ = 0;
    Enter(Mode::Shell, 50);
}

void CConsoleSteps::Answer(bool yes) {
    if (mode_ != Mode::Asking) {
        return;
    }
    if (!yes) {
        mode_ = Mode::Idle;
        host_.CloseConsole();
        host_.LoadEnded(false);
        return;
    }
    if (asked_ == Question::ConvertConfig) {
        const QString path = UploadTarget();
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            mode_ = Mode::Idle;
            host_.LoadEnded(false);
            return;
        }
        const QByteArray bytes = in.readAll().mid(2);
        in.close();
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        const QByteArray converted = CodePage::FromUnicode(text, CodePage::DefaultAnsi());
        QSaveFile out(path);
        if (!IsConsoleFileName(QFileInfo(path).fileName()) || !out.open(QIODevice::WriteOnly) ||
            out.write(converted) != converted.size() || !out.commit()) {
            mode_ = Mode::Idle;
            host_.CloseConsole();
            host_.LoadEnded(false);
            return;
        }
        setup_.images[IMG_CONFIG].fullPath = path;
        setup_.images[IMG_CONFIG].fileName = QFileInfo(path).fileName();
        setup_.images[IMG_CONFIG].ticked = true;
        host_.ReplaceConfig(path);
    }
    StartShell();
}
