/*
 * Drives a load from a timer: each tick hands the time and the console's readiness to steps_,
 * which calls back through the Host methods to send commands, ask, show and log. After a tick, an
 * accepted start, a stop, an answer or a console failure, Sync brings the timer and the TFTP
 * server in line with the steps. Commands pass through queue_, and pause_ holds back the next one
 * until the pause of the one before is over. What the user must see leaves as signals.
 */
#include "repeater/loader/LoaderStepDriver.h"

#include "common/Globals.h"
#include "common/WriteFailureText.h"
#include "repeater/loader/LoaderLog.h"
#include "repeater/loader/RepeaterConsole.h"
#include "repeater/loader/TftpServer.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <utility>

namespace {

constexpr int kTftpLogFailedText = 98210_txt;
constexpr int kLoadLogFailedText = 98211_txt;

} // namespace

CLoaderStepDriver::CLoaderStepDriver(QObject* parent) : QObject(parent), steps_(*this) {
    // Shared, so that the timer outlives the constructor and copies of the clock measure from the
    // same start.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    clock_ = [started] { return started->elapsed(); };
    logFolder_ = LoaderLog::Folder();
    connect(&tick_, &QTimer::timeout, this, &CLoaderStepDriver::OnTick);
    pause_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, &CLoaderStepDriver::WriteNext);
}

CLoaderStepDriver::~CLoaderStepDriver() = default;

void CLoaderStepDriver::SetConsole(CRepeaterConsole* console) {
    // Without this the old console's text would still reach the steps, and setting the same
    // console twice would deliver its text twice.
    if (console_) {
        disconnect(console_, nullptr, this, nullptr);
    }
    console_ = console;
    if (console_) {
        connect(console_, &CRepeaterConsole::TextReceived, this, &CLoaderStepDriver::OnText);
        connect(console_, &CRepeaterConsole::Failed, this, &CLoaderStepDriver::OnConsoleFailed);
    }
}

void CLoaderStepDriver::SetTftpServer(CTftpServer* server) {
    if (server_) {
        disconnect(server_, nullptr, this, nullptr);
    }
    server_ = server;
    if (!server_) {
        return;
    }
    // No Sync follows these events, so a change they bring to what is served takes effect at the
    // next tick, or at another call that ends in Sync.
    connect(server_, &CTftpServer::Delivered, this, [this](int entry) { steps_.SetDelivered(entry); });
    connect(server_, &CTftpServer::Uploaded, this, [this](const QString&) { steps_.SetUploaded(); });
    connect(server_, &CTftpServer::UploadFailed, this,
            [this](const SafeWrite::Outcome& outcome) { steps_.SetUploadFailed(outcome); });
    // The load goes on without its transfer log; the user is told once.
    connect(server_, &CTftpServer::LogFailed, this, [this](SafeWrite::Outcome outcome) {
        // A log folder that is missing because it could not be made is told with why it could not.
        if (outcome.failure == SafeWrite::Failure::MissingFolder) {
            // Tried again to learn the reason. If the folder can be made this time, the first
            // outcome is told unchanged.
            if (SafeWrite::Outcome made = LoaderLog::MakeFolderFor(outcome.path); !made) {
                outcome = std::move(made);
            }
        }
        emit Message(WriteFailureMessage(kTftpLogFailedText, outcome), {});
    });
    // Together with the forwarding in SetLogFolder, this lets the server and the folder be set in
    // either order.
    server_->SetLogFolder(logFolder_);
}

void CLoaderStepDriver::SetLogFolder(const QString& folder) {
    logFolder_ = folder;
    LoaderLog::MakeFolderFor(folder + QStringLiteral("/log.txt")); // a folder not made is named by a write
    if (server_) {
        server_->SetLogFolder(folder);
    }
}

bool CLoaderStepDriver::StartUboot(const LoaderSetup& setup, QString* refusal) {
    LoaderText why;
    // Cleared before the steps start, not after, so that a command sent during the start would not
    // be lost.
    queue_.clear();
    if (!steps_.StartUboot(setup, &why)) {
        if (refusal) {
            *refusal = why.Resolve();
        }
        return false;
    }
    Begin();
    return true;
}

bool CLoaderStepDriver::StartApplication(const LoaderSetup& setup, bool readBack, QString* refusal) {
    LoaderText why;
    queue_.clear();
    if (!steps_.StartApplication(setup, readBack, &why)) {
        if (refusal) {
            *refusal = why.Resolve();
        }
        return false;
    }
    Begin();
    return true;
}

void CLoaderStepDriver::Begin() {
    Sync();
}

void CLoaderStepDriver::Stop() {
    steps_.Stop();
    // Cleared after the steps have stopped, so that a command still waiting from their last calls
    // is dropped as well.
    queue_.clear();
    pause_.stop();
    Sync();
}

void CLoaderStepDriver::Answer(bool yes) {
    steps_.Answer(yes);
    Sync();
}

void CLoaderStepDriver::OnTick() {
    if (server_) {
        steps_.SetTftpBound(server_->IsBound());
    }
    // The bound state is set first, so that this tick already sees it. A console that has been
    // deleted counts as not ready, because the QPointer is then null.
    steps_.Tick(clock_(), console_ && console_->IsReady());
    Sync();
}

// Keeps the timer at the steps' period and the TFTP server serving what the current step expects.
void CLoaderStepDriver::Sync() {
    const int period = steps_.TickPeriodMs();
    // A period of 0 means there is nothing to tick; the override for tests does not apply then.
    if (period == 0) {
        tick_.stop();
    } else {
        const int interval = tickOverride_ > 0 ? tickOverride_ : period;
        // Starting an active QTimer again restarts its interval. Without this check an answer
        // given halfway through an interval would put off the next tick.
        if (!tick_.isActive() || tick_.interval() != interval) {
            tick_.start(interval);
        }
    }
    if (!server_) {
        return;
    }
    const int image = steps_.ServedImage();
    if (image >= 0) {
        const LoaderImage& entry = steps_.Setup().images[image];
        // Repeated at every Sync while the step serves the image, so Offer has to cope with the
        // same image again.
        server_->Offer(image, entry.fileName, entry.fullPath);
    } else {
        server_->ClearOffer();
    }
    if (steps_.UploadExpected()) {
        server_->AllowUpload(QString::fromLatin1(CConsoleSteps::kConfigName), steps_.UploadTarget());
    } else {
        server_->ClearUpload();
    }
}

void CLoaderStepDriver::OnText(const QByteArray& text) {
    // The steps take the text before the signal goes out, because listeners read the log from them
    // through LogText.
    steps_.Receive(text);
    emit LogGrew();
}

void CLoaderStepDriver::OnConsoleFailed(const QString& reason) {
    // Waiting commands and the pause go before the steps hear of the failure, so that WriteNext
    // does not write old commands afterwards.
    queue_.clear();
    pause_.stop();
    LoaderText text;
    text.literal = reason;
    steps_.ConsoleFailed(text);
    Sync();
}

// Writes at once when no pause runs and nothing else waits; otherwise the command is left to
// WriteNext. For example, with a (200 ms), b (0) and c (0) sent in a row, a is written now, and b
// and c follow together when the 200 ms are over.
void CLoaderStepDriver::Send(const QByteArray& command, int pauseMs) {
    queue_.push_back({command, pauseMs});
    if (!pause_.isActive() && queue_.size() == 1) {
        // Written now: the steps have already dropped the text received before it.
        const Pending next = queue_.front();
        queue_.pop_front();
        if (console_) {
            console_->Write(next.command);
        }
        if (next.pauseMs > 0) {
            pause_.start(next.pauseMs);
        }
    }
}

void CLoaderStepDriver::WriteNext() {
    while (!queue_.empty()) {
        // Copied and taken out before the write, so that clearing the queue during the write does
        // not touch the command in use.
        const Pending next = queue_.front();
        queue_.pop_front();
        // Text that came during the pause belongs to earlier commands. It is dropped before the
        // write, since dropping it afterwards could lose the start of the new answer.
        steps_.ClearReceived();
        if (console_) {
            console_->Write(next.command);
        }
        // Commands without a pause are written one after another; the first with a pause ends the
        // run, and pause_ calls back here for the rest.
        if (next.pauseMs > 0) {
            pause_.start(next.pauseMs);
            return;
        }
    }
}

void CLoaderStepDriver::SetProgress(int range, int position) {
    emit ProgressChanged(range, position);
}

void CLoaderStepDriver::ShowProgressWindow(const QString& caption, int range) {
    emit ProgressWindowShown(caption, range);
}

void CLoaderStepDriver::SetProgressWindowPos(int position) {
    emit ProgressWindowMoved(position);
}

void CLoaderStepDriver::HideProgressWindow() {
    emit ProgressWindowHidden();
}

void CLoaderStepDriver::ShowMessage(const LoaderText& text, const LoaderText& caption) {
    // Resolved here, so the signal carries finished text in the language current at this moment.
    emit Message(text.Resolve(), caption.Resolve());
}

void CLoaderStepDriver::Ask(CConsoleSteps::Question question, const QString& detail) {
    LoaderText text;
    text.key = question == CConsoleSteps::Question::ConvertConfig ? "warnconv"_key : "checkconffail"_key;
    LoaderText caption;
    caption.key = "warning"_key;
    emit Question(question, detail.isEmpty() ? text.Resolve() : text.Resolve() + QLatin1Char('\n') + detail,
                  caption.Resolve());
}

void CLoaderStepDriver::ShowBoardMac(const QStringList& groups) {
    emit BoardMac(groups);
}

void CLoaderStepDriver::ReplaceConfig(const QString& path) {
    emit ConfigReplaced(path);
}

void CLoaderStepDriver::CloseConsole() {
    if (console_) {
        console_->Close();
    }
}

void CLoaderStepDriver::WriteLog(const QString& prefix, const QString& text) {
    const SafeWrite::Outcome outcome =
        LoaderLog::Write(logFolder_, prefix, text, QDateTime::currentDateTime());
    if (outcome) {
        emit LogWritten(outcome.path);
    } else {
        // The load itself is not touched: only its log is missing.
        emit Message(WriteFailureMessage(kLoadLogFailedText, outcome), {});
    }
}

void CLoaderStepDriver::LoadEnded(bool completed) {
    emit Finished(completed);
}
