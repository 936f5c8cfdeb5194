/*
 * Drives a load over a board's console as numbered steps, 20 to 40 in U-Boot and 50 to 71 in the
 * shell. A start function checks the setup, keeps a copy and enters a mode with its first step;
 * from then on each tick goes to that mode's own tick function. Console text gathers in one
 * buffer, which sending a command or moving on empties, so what a step reads there is the answer
 * to its own command. A refused command or an overlong wait ends the run through Abort, which
 * leaves the mode idle.
 */
#include "repeater/loader/ConsoleSteps.h"

#include "repeater/loader/ConsoleStepTexts.h"
#include "repeater/loader/ConsoleTail.h"
#include "repeater/loader/ShellLogIn.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

using namespace ConsoleStepTexts;

CConsoleSteps::CConsoleSteps(Host& host) : host_(host) {}

// The limit is on silence, not on the whole step: WaitOver counts from the step's start or the
// last console text, whichever is later.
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
    case 69:
        return 10'000; // the read-back's wake-up: twice what a round may take before it goes again
    case 70:
        return 30'000; // the configuration's upload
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
    // The first step of each range is the table's offset: step 31 reads entry 11, "tftp kernel". A
    // name added to a table needs the upper bound here raised with it, and one inserted in the
    // middle shifts the names of the steps after it.
    if (step >= 20 && step <= 40) {
        return QString::fromLatin1(kUboot[step - 20]);
    }
    if (step >= 50 && step <= 71) {
        return QString::fromLatin1(kShell[step - 50]);
    }
    return QString::number(step);
}

// Stops at the first bad value and reports that one; refusal may be null when only the verdict
// matters. Both start functions call it before they change any member, so a refused start leaves
// the present state as it was.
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
        // Here the FPGA image goes by the application's tick and by whether its file exists, not
        // by a tick of its own. A missing FPGA file is therefore no reason to refuse.
        if (setup.images[IMG_ARM_APP].ticked && QFileInfo(setup.images[IMG_FPGA].fullPath).isFile()) {
            if (!IsConsoleFileName(setup.images[IMG_FPGA].fileName)) {
                return refuse(kBadFileNameText, setup.images[IMG_FPGA].fileName);
            }
        }
    }
    for (int kind : kinds) {
        // An unticked image may keep a bad file name without blocking the load.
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
    // 2048 MiB is 2,147,483,648 bytes, one more than a signed 32-bit int holds, hence the unsigned
    // 64-bit factor.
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
    uploadFailure_.reset();
    tftpRetries_ = 0;
    // A read-back begins at step 69 and passes over the load steps before it, yet it has gone
    // through the same checks of the ticked images' names.
    Enter(readBack ? Mode::ReadBack : Mode::Shell, readBack ? 69 : 50);
    host_.SetProgress(18, 0);
    host_.HideProgressWindow();
    return true;
}

void CConsoleSteps::ConsoleFailed(const LoaderText& reason) {
    if (mode_ != Mode::Idle) {
        Abort(reason);
    }
}

// Ends the run silently: unlike Abort it shows no message, leaves the console open and does not
// call LoadEnded.
void CConsoleSteps::Stop() {
    mode_ = Mode::Idle;
    received_.clear();
}

// The -1 values mean "not yet": no step equals timedStep_, so the first WaitOver starts a fresh
// clock, and a negative roundSentAt_ makes the first round due at once.
void CConsoleSteps::Enter(Mode mode, int step) {
    mode_ = mode;
    step_ = step;
    lastEntered_ = step;
    received_.clear();
    lastCommand_.clear();
    timedStep_ = -1;
    deliveryCheckAt_ = -1;
    roundSentAt_ = -1;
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

// An entry outside the image table is ignored, so the -1 that ServedImage gives outside a run does
// no harm here.
void CConsoleSteps::SetDelivered(int entry) {
    if (entry >= 0 && entry < IMG_COUNT) {
        delivered_[entry] = true;
    }
}

// No time is known here, so the arrival is only flagged and the next Tick stamps it. The log keeps
// growing, while received_ is emptied from step to step.
void CConsoleSteps::Receive(const QByteArray& text) {
    received_ += text;
    log_ += QString::fromLatin1(text);
    textCame_ = textCame_ || !text.isEmpty();
}

// A negative gate marks a step that always runs; any other gate is either the environment choice
// or the index of the image whose tick decides.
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

// After false the run has already been aborted and the mode is idle, so a caller must return
// without touching the step. A command of exactly kMaxCommand bytes still goes out.
bool CConsoleSteps::Send(const QByteArray& command, int pauseMs) {
    if (command.size() > kMaxCommand) {
        Abort(Numbered(kLongCommandText,
                       {QString::number(step_), StepName(step_), QString::number(kMaxCommand)}));
        return false;
    }
    // Emptied before the command leaves, so that an earlier prompt cannot pass for its answer and
    // nothing of the new answer is lost.
    received_.clear();
    lastCommand_ = command;
    host_.Send(command, pauseMs);
    return true;
}

// Looks at the prompt alone, without asking for the last command's echo as PromptAfterEcho does.
bool CConsoleSteps::ShellPromptEnds() const {
    return CShellLogIn::EndsWithShellPrompt(received_, kAutostartPrompt);
}

// True once the last command's echo has come and the text behind it ends with the prompt. For "cd
// /au" plus a tab, the echo sought is "cd /au", and the completed rest of the name falls into the
// text behind it. Before a run's first command the echo is empty and matches at once, so the whole
// text is judged.
bool CConsoleSteps::PromptAfterEcho(const QByteArray& prompt, bool shell) const {
    // The echo is the command as typed up to a tab, which the line editor may complete. The shell's line
    // editor wraps a command line that reaches the terminal's last column (80 columns: the Telnet console
    // sends no window size) by putting a line break into its echo: the echo is looked for with the line
    // breaks taken out.
    const auto lineBreak = [](char c) { return c == '\r' || c == '\n'; };
    const qsizetype tab = lastCommand_.indexOf('\t');
    QByteArray echo = tab < 0 ? lastCommand_ : lastCommand_.left(tab);
    echo.removeIf(lineBreak);
    QByteArray text = received_;
    text.removeIf(lineBreak);
    // The prompt is what the console prints last and then waits on: one inside a line that goes on is none.
    const qsizetype at = text.indexOf(echo);
    if (at < 0) {
        return false;
    }
    const QByteArrayView after = QByteArrayView(text).sliced(at + echo.size());
    return shell ? CShellLogIn::EndsWithShellPrompt(after, prompt)
                 : CShellLogIn::EndsWithPrompt(after, prompt);
}

// The mode turns idle before the host is called, so a ConsoleFailed arriving from within these
// calls does nothing. The old mode is kept aside because a U-Boot run leaves the console open and
// has its own progress range.
void CConsoleSteps::Abort(const LoaderText& message, const LoaderText& caption) {
    const Mode mode = mode_;
    mode_ = Mode::Idle;
    step_ = 0;
    received_.clear();
    tftpRetries_ = 0;
    if (mode != Mode::Uboot) {
        host_.CloseConsole();
    }
    host_.ShowMessage(message, caption);
    host_.SetProgress(mode == Mode::Uboot ? 20 : 18, 0);
    host_.HideProgressWindow();
    host_.LoadEnded(false);
}

// The wait clock needs no reset, as WaitOver notices the new step number. The last command stays,
// so PromptAfterEcho goes on looking for its echo until the next Send.
void CConsoleSteps::MoveOn() {
    ++step_;
    received_.clear();
    roundSentAt_ = -1;
}

// A true answer also records the round as sent now, so ask only when about to send it. It relies
// on the time Tick stored: a round sent at 1000 with text at 4000 is measured from 4000.
bool CConsoleSteps::RoundDue() {
    // A round the console answered with its prompt (not the one awaited) is not sent again: its answer would
    // be the same. One whose answer is still coming is not overdue.
    if (roundSentAt_ >= 0 &&
        (PromptAfterEcho("#", true) || now_ - std::max(roundSentAt_, lastTextAt_) < kRoundOverdueMs)) {
        return false;
    }
    roundSentAt_ = now_;
    return true;
}

// The first call for a step only starts its clock. With step 69 first seen at 1000 and the last
// text at 6000, the 10,000 ms limit is passed only after 16,000.
bool CConsoleSteps::WaitOver(int64_t nowMs) {
    if (timedStep_ != step_) {
        timedStep_ = step_;
        timedSince_ = nowMs;
        return false;
    }
    return nowMs - std::max(timedSince_, lastTextAt_) > StepTimeoutMs(step_);
}

// When this returns true the run is already over and the mode idle, so the caller must do nothing
// more for the step.
bool CConsoleSteps::TimedOut(int64_t nowMs) {
    if (!WaitOver(nowMs)) {
        return false;
    }
    // What came instead of the answer (since the step's last command) is shown with the step.
    Abort(ConsoleTail::After(Numbered(kStepTimeoutText, {QString::number(step_), StepName(step_),
                                                         QString::number(StepTimeoutMs(step_) / 1000)}),
                             received_));
    return true;
}

void CConsoleSteps::Tick(int64_t nowMs, bool consoleReady) {
    now_ = nowMs;
    if (std::exchange(textCame_, false)) {
        lastTextAt_ = nowMs; // a step's wait runs from the last text: a console still writing is not silent
    }
    switch (mode_) {
    case Mode::Uboot:
        UbootTick(nowMs);
        break;
    case Mode::Shell:
        // A U-Boot run is ticked whether or not the console is ready; the shell modes stand still
        // until it is.
        if (consoleReady) {
            ShellTick(nowMs);
        }
        break;
    case Mode::ReadBack:
        if (consoleReady) {
            ReadBackTick(nowMs);
        }
        break;
    default:
        break;
    }
}
