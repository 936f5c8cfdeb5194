#pragma once

#include "platform/SafeWrite.h"
#include "repeater/loader/LoaderImages.h"
#include "repeater/loader/LoaderText.h"
#include "repeater/loader/NandLayout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

// The firmware loader's console steps: U-Boot on the serial console (steps 20..40: environment, kernel, FPGA
// and file system into NAND), the Linux shell over Telnet (steps 50..68: application files into
// /autostart) and the read-back of the repeater's configuration (steps 69..71). It is driven from outside:
// Receive() with every text the console sends, Tick() at the period TickPeriodMs() names with the time in
// ms; it answers through its Host. It owns no timer, no socket and no window.
class CConsoleSteps {
public:
    enum class Question { ConfigCheckFailed, ConvertConfig };

    struct Host {
        virtual ~Host() = default;
        // A command for the console, then a pause of pauseMs before anything else is sent.
        virtual void Send(const QByteArray& command, int pauseMs) = 0;
        virtual void SetProgress(int range, int position) = 0;
        virtual void ShowProgressWindow(const QString& caption, int range) = 0;
        virtual void SetProgressWindowPos(int position) = 0;
        virtual void HideProgressWindow() = 0;
        virtual void ShowMessage(const LoaderText& text, const LoaderText& caption) = 0;
        // A Yes/No question, with what the user should know before answering (empty: nothing more); the
        // answer comes back through CConsoleSteps::Answer.
        virtual void Ask(Question question, const QString& detail) = 0;
        // The board's own MAC address, for the dialog's six MAC edits.
        virtual void ShowBoardMac(const QStringList& groups) = 0;
        // The configuration row now holds this converted file (its box ticked).
        virtual void ReplaceConfig(const QString& path) = 0;
        virtual void CloseConsole() = 0;
        // The load's console text, to be kept as the log with this prefix ("log", "log_app").
        virtual void WriteLog(const QString& prefix, const QString& text) = 0;
        // The load ended: completed or stopped.
        virtual void LoadEnded(bool completed) = 0;
    };

    static constexpr int kUbootPeriodMs = 1000;
    static constexpr int kShellPeriodMs = 500;
    static constexpr int kMaxCommand = 250;
    static constexpr int kTftpRetries = 3;
    // The wake-up a step types until its prompt comes (the shell steps' first step, the read-back's first
    // step) goes out on entering the step and again only once its answer is this overdue, nothing having come
    // meanwhile: a repeater that answers more slowly than a tick (busy, or behind a slow link) is not typed
    // at again and again, each round adding output the step must read through before the prompt ends it. A
    // shell that answers within 4 s gets one round; one that answered with another prompt gets no other; the
    // step's own wait stays its end.
    static constexpr int kRoundOverdueMs = 5000;
    static constexpr const char* kConfigName = "chcu_config.ini";
    static constexpr const char* kUploadSuffix = "_chcu_config.ini";

    explicit CConsoleSteps(Host& host);

    // Starts a load (again, when one runs). The inputs the load uses are checked first; when one is not fit
    // for a console command the load does not start and *refusal says why.
    bool StartUboot(const LoaderSetup& setup, LoaderText* refusal);
    // readBack: first fetch the repeater's configuration (a numbered application), then the shell steps.
    bool StartApplication(const LoaderSetup& setup, bool readBack, LoaderText* refusal);
    void Stop();
    // The console failed (the link lost, the log-in refused): a load in progress, a question open included,
    // ends with the reason, as any other stopped load.
    void ConsoleFailed(const LoaderText& reason);

    void Receive(const QByteArray& text);
    void Tick(int64_t nowMs, bool consoleReady);
    void Answer(bool yes);

    // A command that was held back by a pause went out now: the text received before it is dropped.
    void ClearReceived() { received_.clear(); }
    // The TFTP server's news: its socket is bound; an entry went out whole; the configuration came in.
    void SetTftpBound(bool bound) { tftpBound_ = bound; }
    void SetDelivered(int entry);
    void SetUploaded() { uploaded_ = true; }
    // The configuration the repeater uploaded could not be stored, and why.
    void SetUploadFailed(const SafeWrite::Outcome& outcome) { uploadFailure_ = outcome; }

    bool IsRunning() const { return mode_ != Mode::Idle && mode_ != Mode::Asking; }
    // 0 while no load runs (no ticks are needed).
    int TickPeriodMs() const;
    int Step() const { return step_; }
    // The image the TFTP server may serve now, -1 for none.
    int ServedImage() const;
    // The repeater may upload its configuration now (to UploadTarget()).
    bool UploadExpected() const { return mode_ == Mode::ReadBack && step_ == 70; }
    QString UploadTarget() const;
    const LoaderSetup& Setup() const { return setup_; }
    const QString& LogText() const { return log_; }
    void ClearLog() { log_.clear(); }
    const NandLayout* Layout() const { return layout_; }
    uint64_t NandBytes() const { return nandBytes_; }

    // How long a step may wait for its answer after the last text that came, and a short name of the step
    // for messages.
    static int StepTimeoutMs(int step);
    static QString StepName(int step);

private:
    enum class Mode { Idle, Uboot, Shell, ReadBack, Asking };

    bool IsSkipped(int step) const;
    // Whether the step's wake-up goes out on this tick: on entering the step, and when its answer is overdue
    // (kRoundOverdueMs). True counts it as sent now.
    bool RoundDue();
    // The step's wait (StepTimeoutMs) is over: that long since the step began, or its fetch went again, and
    // since the last text.
    bool WaitOver(int64_t nowMs);
    bool Send(const QByteArray& command, int pauseMs = 0);
    void Abort(const LoaderText& message, const LoaderText& caption = {});
    void Enter(Mode mode, int step);
    void MoveOn();
    // The console's prompt back after its echo of the last command sent: that command has ended. A prompt
    // before the echo ended an earlier command whose answer came late (a slow console, commands sent again).
    // A shell prompt is followed by its blank ("autostart# "): a line cut right after a "#" it holds is none.
    bool PromptAfterEcho(const QByteArray& prompt, bool shell) const;
    bool Prompt() const { return PromptAfterEcho("U-Boot >", false); }
    // The shell's prompt in the folder the shell steps work in (step 50 goes there): "# " right after the
    // folder's name, ending what has come. A "#" that ends some other line the shell prints (a file tar
    // lists, "can't create '/autostart#x'") is no prompt.
    bool ShellPrompt() const { return PromptAfterEcho(kAutostartPrompt, true); }
    bool ShellPromptEnds() const;
    static constexpr const char* kAutostartPrompt = "autostart#";
    QByteArray Name(int kind) const { return setup_.images[kind].fileName.toLatin1(); }
    uint64_t Length(int kind) const;
    bool Exists(int kind) const;
    QByteArray Hex(uint64_t value) const { return "0x" + QByteArray::number(qulonglong(value), 16); }

    void UbootTick(int64_t nowMs);
    void UbootStep(bool entering);
    void CatchBoot();
    void EraseProgress();
    void ShellTick(int64_t nowMs);
    void ShellStep(bool entering, bool failed);
    bool TftpFetch(bool entering, bool failed, int kind, const QByteArray& name, int pauseMs = 0);
    void ReadBackTick(int64_t nowMs);
    void ReadBackEnd();
    // promptMissing: the step's prompt did not come within its ticks.
    void AskFailure(Question question, bool promptMissing = false);
    void StartShell();
    bool TimedOut(int64_t nowMs);
    bool Validate(const LoaderSetup& setup, bool uboot, LoaderText* refusal) const;

    Host& host_;
    LoaderSetup setup_;
    Mode mode_ = Mode::Idle;
    Question asked_ = Question::ConfigCheckFailed;
    int step_ = 0;
    int lastEntered_ = 0;
    QByteArray received_;
    QByteArray lastCommand_; // the command Send passed on last in this mode
    QString log_;
    std::array<bool, IMG_COUNT> delivered_{};
    bool tftpBound_ = false;
    bool uploaded_ = false;
    std::optional<SafeWrite::Outcome> uploadFailure_;
    // U-Boot
    const NandLayout* layout_ = nullptr;
    uint64_t nandBytes_ = 2048ull * 0x100000;
    bool evenVersion_ = false;
    QByteArray env_;
    // Shell
    int tftpRetries_ = 0;
    int decompress_ = 0;
    int64_t deliveryCheckAt_ = -1;
    // When the current step's wake-up went out last, -1: not yet.
    int64_t roundSentAt_ = -1;
    // The step whose time runs and since when.
    int timedStep_ = -1;
    int64_t timedSince_ = 0;
    int64_t now_ = 0;
    // Text came since the last tick; the tick when text came last.
    bool textCame_ = false;
    int64_t lastTextAt_ = 0;
};
