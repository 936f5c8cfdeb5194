// The U-Boot steps of the console: environment, kernel, FPGA and file system into NAND over the serial
// console.
#include "repeater/loader/ConsoleSteps.h"

#include "repeater/loader/ConsoleStepTexts.h"

#include <algorithm>

using namespace ConsoleStepTexts;

// Brings the board from its boot banner to freshly written NAND, one step at a time, judging the
// console's text on each tick. UbootTick looks for error texts and an expired wait before
// UbootStep may act, so a prompt that follows an error does not move the load on. CatchBoot must
// come first: it sets layout_ and nandBytes_, from which the later addresses and erase lengths are
// taken. Step 22 keeps the environment in env_ for steps 23 and 27. After the environment is saved
// and the board restarted, each image goes through fetch to RAM, erase and write.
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
        // Null means that the console's own line is shown, from the matched word on.
        const char* message;
    } kErrors[] = {{"Unknown command", "Unknown command"},
                   {"ERROR", nullptr},
                   {"timeout", "Timeout"},
                   {"No link", "No link"}};
    QString error;
    // The loop runs through the whole list: for "ERROR: No link" the second entry first takes the
    // line, then the last one replaces it with "No link".
    for (const auto& e : kErrors) {
        const qsizetype at = received_.indexOf(e.text);
        if (at < 0) {
            continue;
        }
        if (e.message) {
            error = QString::fromLatin1(e.message);
        } else {
            // The line may not have come in whole yet; then what is there of it is used.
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
    // The position follows the new step number: leaving step 24 gives 25 - 23 = 2, and leaving
    // step 28 gives 6, the full range of the window that step 24 opens.
    auto moveOnWithPosition = [&] {
        MoveOn();
        host_.SetProgressWindowPos(step_ - 23);
    };
    // The window opens only when the command was passed on, and it stays until the prompt shows
    // that the erase has ended.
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
            // Copied before moving on, because received_ serves only the running step.
            env_ = received_;
            moveOnWithPosition();
        }
        break;
    case 23: {
        const bool kernel = setup_.images[IMG_KERNEL].ticked;
        const bool fpga = setup_.images[IMG_FPGA].ticked;
        // With neither image ticked no size changes, so the board's boot command is left as it is.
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
        // Reads the size from a "nand read.e <ram> <offset> <size>" command, which is the third
        // word after it. The search start picks the command: "bootcmd=" has 8 characters, so the
        // first read begins at 8; searching from 0 finds that one (FPGA), searching from 10 passes
        // it and finds the second (kernel).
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
            // The size may have a semicolon attached: "0x180000;" gives the digits 180000. With no
            // digits at all the conversion fails and the fallback is used.
            while (n < digits.size() && isxdigit(static_cast<unsigned char>(digits[n]))) {
                ++n;
            }
            bool ok = false;
            const uint64_t value = digits.left(n).toULongLong(&ok, 16);
            return ok ? value : fallback;
        };
        // A ticked image uses the same rounded length that steps 33 and 36 write, so the boot
        // command reads back exactly what was written.
        const uint64_t kernelSize = kernel ? RoundUp4096(Length(IMG_KERNEL)) : sizeOf(10, 0x180000);
        const uint64_t fpgaSize = fpga ? RoundUp4096(Length(IMG_FPGA)) : sizeOf(0, 0x200000);
        // The single quotes keep U-Boot from running the parts after each semicolon at once; they
        // become one variable. The order, FPGA before kernel, is the one sizeOf relies on when it
        // reads this command in a later load.
        Send("setenv bootcmd 'nand read.e 0xc0200000 " + Hex(layout.fpgaOffset) + ' ' + Hex(fpgaSize) +
             "; fpga load 0 0xc0200000 " + Hex(fpgaSize) + "; nand read.e 0xc0700000 " +
             Hex(layout.kernelOffset) + ' ' + Hex(kernelSize) + "; bootm 0xc0700000'\r");
        break;
    }
    case 24:
        if (entering) {
            // In the kernel's ip= list the fields are client, server, gateway and mask; the
            // gateway address fills both middle ones, and the host name stays empty.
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
                // Takes the two characters after each colon, up to six groups: "ab:cd:ef" gives
                // ab, cd and ef.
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
            // setenv changes only the copy in RAM; without saveenv the reset in step 29 would lose
            // all of it.
            Send("saveenv\r");
        } else if (Prompt()) {
            moveOnWithPosition();
        }
        break;
    case 29:
        if (entering) {
            // No prompt follows a reset, so the step waits for the word "resetting" instead.
            Send("reset\r");
        } else if (const qsizetype at = received_.indexOf("resetting"); at >= 0) {
            // The board may already be printing its new banner: that text is kept for the next step.
            const QByteArray rest = received_.mid(at + 9);
            moveOnWithPosition();
            received_ = rest;
        }
        break;
    case 30:
        // The layout is known from step 20, so only the countdown matters here. The prompt that
        // this key brings may arrive after step 31 has sent its command; Prompt() does not take it
        // for that command's end, as it comes before the echo.
        if (received_.contains("Hit any key")) {
            Send("\r");
            host_.HideProgressWindow();
            MoveOn();
        }
        break;
    case 31:
        // The image is fetched into RAM before its NAND area is erased, so a failed fetch ends the
        // load with that area untouched. Steps 34 and 37 keep the same order.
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
            // Erases from the file system's place to the end of the NAND: 0x10000000 bytes with an
            // offset of 0x2000000 would give a length of 0xe000000 before rounding. "clean" also
            // writes the JFFS2 clean markers into the erased blocks.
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
        // There is no test for entering, because the step ends the load on its first tick and so
        // sends the reset once.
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

// Until the countdown text shows up nothing is sent, so the step simply waits for the board to
// start. The countdown comes after the banner, so version and NAND size should be in the text by
// then; when they are not, the board is restarted for another try.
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
    // Looks for a blank, R, three digits and a blank: " R104 " selects the even layout, " R103 "
    // the odd one. The length test keeps text[r + 5] inside the text, and anything that does not
    // fit counts as odd.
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
        // The old countdown text must go, or the next tick would act on it again. The key stops
        // the countdown, and the pause lets the prompt come before the reset is typed.
        received_.clear();
        Send("\r", 300);
        Send("reset\r");
        return;
    }
    layout_ = evenVersion_ ? &g_NandLayoutEven : &g_NandLayoutOdd;
    nandBytes_ = ParseNandBytes(text);
    // This also keeps the unsigned subtraction in step 38 from wrapping round. For the message,
    // shifting by 20 turns bytes into MiB: 0x10000000 becomes 256.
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
    // Progress lines pile up in received_, so the last percent sign is the current one. None at
    // all gives -1 and leaves the window as it is.
    const qsizetype percent = received_.lastIndexOf('%');
    if (percent < 4) {
        return;
    }
    // Four characters hold a blank and up to three digits: " 100" gives 100 and "  45" gives 45.
    // Without a blank among them the number's start is uncertain and the position stays.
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
