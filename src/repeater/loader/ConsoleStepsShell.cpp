// The shell steps of the console: the application files into /autostart over Telnet, and the read-back of the
// repeater's configuration before a numbered application.
#include "repeater/loader/ConsoleSteps.h"

#include "common/WriteFailureText.h"
#include "platform/CodePage.h"
#include "platform/SafeWrite.h"
#include "repeater/loader/ConsoleStepTexts.h"
#include "repeater/loader/ConsoleTail.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

using namespace ConsoleStepTexts;

// Drives the repeater's shell by polling: each tick judges the text gathered in received_ for the
// running step, then sends a command, waits on or moves to the next step. ShellTick works out
// whether a fetch failed and whether the step is being entered; ShellStep acts on both, sending on
// the entering tick and looking for the prompt on later ones. A read-back runs before that and
// reaches the shell steps through StartShell, directly or after a question that Answer settles. A
// step counts as not yet entered while lastEntered_ is below step_, so the order of their updates
// matters.
void CConsoleSteps::ShellTick(int64_t nowMs) {
    // One skipped step is passed per tick. lastEntered_ stays behind, so the next step that does
    // run still counts as being entered.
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
    // The prompt alone does not prove a fetch: the server must also have reported the entry
    // through SetDelivered. While its socket is not bound no report is awaited and the prompt
    // decides.
    if (!failed && kind >= 0 && ShellPrompt() && tftpBound_ && !delivered_[kind]) {
        // The prompt is back but the server has not seen the last ACK yet: look once more a little later.
        if (deliveryCheckAt_ < 0) {
            // If the prompt is first seen at 10000 ms, a tick before 10100 still waits and one
            // from 10100 on counts the fetch as failed, unless the report has come in between.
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
    // Reset once the matter is decided, so that a repeated fetch gets its own time for the report.
    deliveryCheckAt_ = -1;
    const bool entering = lastEntered_ < step_;
    const int before = step_;
    ShellStep(entering, failed);
    // A step that moved on leaves lastEntered_ behind, which makes the next tick the entering one.
    if (mode_ == Mode::Shell && step_ == before) {
        lastEntered_ = step_;
    }
}

// True means only that the command went out on an earlier tick and no failure shows; the caller
// still has to find the prompt. A failure text on the entering tick cannot belong to this fetch
// and is ignored. With kTftpRetries at 3 the command goes out at most four times, and the fourth
// failure aborts.
bool CConsoleSteps::TftpFetch(bool entering, bool failed, int kind, const QByteArray& name, int pauseMs) {
    const QByteArray command = "tftp -g -r \"" + name + "\" " + setup_.serverIp.toLatin1() + '\r';
    if (failed && !entering) {
        if (tftpRetries_ >= kTftpRetries) {
            Abort(Numbered(kFailedText), Literal(setup_.images[kind].fileName));
            return false;
        }
        ++tftpRetries_;
        delivered_[kind] = false;
        // The repeat gets the step's whole wait again instead of what the failed attempt left of
        // it.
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
    // The command's output is not examined: rm may complain that a file is not there, and the step
    // still ends with the prompt.
    auto commandStep = [&](const QByteArray& command) {
        if (entering) {
            Send(command);
        } else {
            wait();
        }
    };
    auto fetchStep = [&](int kind, const QByteArray& name, int pauseMs = 0) {
        if (TftpFetch(entering, failed, kind, name, pauseMs) && ShellPrompt()) {
            MoveOn();
            tftpRetries_ = 0;
        }
    };
    switch (step_) {
    case 50:
        // mkdir answers "File exists" when the folder is already there. The cd commands belong to
        // the same round, so that answer is enough to go on.
        if (ShellPromptEnds() || received_.contains("File exists")) {
            MoveOn();
            break;
        }
        if (RoundDue()) {
            Send(kCtrlC, 10) && Send("mkdir /autostart\r", 10) && Send("cd /autostart\r", 10) &&
                Send("cd /autostart\r", 10);
        }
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
        // The FPGA image is optional. Step 64 tests the same condition, so the rename goes with
        // the fetch.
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
        // Files are fetched under their own names and get the fixed ones here, after the fetches
        // of steps 54 to 57; a fetch that runs out of repeats aborts before this rename.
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
        // This counts ticks, not tar's progress: at 500 ms a tick the window's 100 is reached
        // after 50 s, whether or not tar has finished.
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
        // The step ends on the script's name followed by a carriage return, not on a prompt, so
        // the load does not wait for the script to finish.
        if (entering) {
            Send("/autostart/apprestart.sh\r");
        } else if (received_.contains("apprestart.sh\r")) {
            MoveOn();
        }
        break;
    case 68:
        // The load is marked as over before the host is called, so IsRunning() is already false
        // while the message is shown.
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

void CConsoleSteps::ReadBackTick(int64_t nowMs) {
    if (step_ < 69 || step_ > 71) {
        mode_ = Mode::Idle;
        return;
    }
    // Step 71 waits for no text, so it has no time limit. A wait that ran out does not abort: the
    // user may still go on to the shell steps.
    if (step_ < 71 && WaitOver(nowMs)) {
        AskFailure(Question::ConfigCheckFailed, true);
        return;
    }
    const int before = step_;
    if (step_ == 69) {
        // The upload command names the file without a folder, so the shell must stand in
        // /autostart before step 70.
        if (ShellPromptEnds()) {
            MoveOn();
        } else if (RoundDue()) {
            Send(kCtrlC, 10) && Send("cd /autostart\r", 10);
        }
    } else if (step_ == 70) {
        if (lastEntered_ < step_) {
            uploaded_ = false;
            uploadFailure_.reset();
            Send("tftp -pl \"" + QByteArray(kConfigName) + "\" " + setup_.serverIp.toLatin1() + '\r');
        } else if (ShellPrompt()) {
            MoveOn();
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
    const QString path = UploadTarget();
    QFile file(path);
    // Only what the repeater uploaded during this load counts, never a file left from an earlier one.
    if (!uploaded_ || !file.open(QIODevice::ReadOnly)) {
        AskFailure(Question::ConfigCheckFailed);
        return;
    }
    // These two bytes are the mark of little-endian UTF-16. A file without them, or shorter than
    // two bytes, needs no question, and the shell steps start with the setup unchanged.
    if (file.read(2) == QByteArray("\xFF\xFE", 2)) {
        mode_ = Mode::Asking;
        asked_ = Question::ConvertConfig;
        host_.Ask(Question::ConvertConfig, {});
        return;
    }
    StartShell();
}

void CConsoleSteps::AskFailure(Question question, bool promptMissing) {
    // The mode is set before Ask, because Answer ignores a reply that comes in any other mode,
    // even one given from within Ask.
    mode_ = Mode::Asking;
    asked_ = question;
    // An upload the program could not store is named: the user may free the disk and try again. A prompt
    // that did not come is told with what came instead.
    QStringList detail;
    if (uploadFailure_) {
        detail << WriteFailureMessage(kUploadNotStoredText, *uploadFailure_);
    }
    if (promptMissing) {
        detail << ConsoleTail::Told(received_).Resolve();
    }
    host_.Ask(question, detail.join(u'\n'));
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
    // Yes to the failed check skips the conversion and loads with the configuration already in
    // setup_.
    if (asked_ == Question::ConvertConfig) {
        const QString path = UploadTarget();
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            Abort(Numbered(kUploadUnreadableText, {path, in.errorString()}));
            return;
        }
        const QByteArray bytes = in.readAll().mid(2);
        in.close();
        // Two bytes make one UTF-16 unit; an odd last byte is dropped, so 7 bytes give 3 units.
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        const QByteArray converted = CodePage::FromUnicode(text, CodePage::DefaultAnsi());
        // Checked before anything is written, since the name goes into the console commands of
        // steps 53, 57 and 60.
        if (!IsConsoleFileName(QFileInfo(path).fileName())) {
            Abort(Numbered(kBadFileNameText, {QFileInfo(path).fileName()}));
            return;
        }
        if (const SafeWrite::Outcome written = SafeWrite::ReplaceFile(path, converted); !written) {
            Abort(Literal(WriteFailureMessage(kConvertFailedText, written)));
            return;
        }
        // From here on Name(IMG_CONFIG) gives the converted file, so the shell steps remove, fetch
        // and rename that one.
        setup_.images[IMG_CONFIG].fullPath = path;
        setup_.images[IMG_CONFIG].fileName = QFileInfo(path).fileName();
        setup_.images[IMG_CONFIG].ticked = true;
        host_.ReplaceConfig(path);
    }
    StartShell();
}
