#include "repeater/loader/TelnetConsole.h"

#include "common/Globals.h"
#include "repeater/loader/ConsoleCommand.h"
#include "repeater/loader/ConsoleTail.h"
#include "repeater/loader/LoaderText.h"
#include "repeater/loader/ShellLogIn.h"
#include "repeater/loader/TelnetLayer.h"
#include "repeater/loader/TerminalText.h"

#include <QElapsedTimer>

#include <utility>

namespace {

constexpr int kReceiveBytes = 1024;
// How much of what the shell sent during the log-in is kept for a message (its last lines are shown).
constexpr qsizetype kCameBytes = 4096;
// What a message shows in place of the password.
constexpr char kPasswordMask[] = "********";

constexpr int kPasswordRefusedText = 98200_txt;
constexpr int kNoPromptText = 98201_txt;
constexpr int kLoginLostText = 98202_txt;
constexpr int kNotRootText = 98205_txt;
constexpr int kStillSendingText = 98206_txt;
constexpr int kNoServerText = 98800_txt;
constexpr int kConnectionLostText = 98801_txt;
constexpr int kLogInAskedAgainText = 99020_txt;

} // namespace

CTelnetConsole::CTelnetConsole(QObject* parent) : CRepeaterConsole(parent) {
    // Told on this object's thread, in the language shown there.
    connect(this, &CTelnetConsole::WorkerFailed, this,
            [this](int text, const QStringList& args, bool told, const QByteArray& came) {
                LoaderText reason;
                reason.number = text;
                reason.args = args;
                emit Failed((told ? ConsoleTail::After(reason, came) : reason).Resolve());
            });
}

CTelnetConsole::~CTelnetConsole() {
    Close();
}

void CTelnetConsole::SetAddress(const QString& host, uint16_t port) {
    std::lock_guard guard(lock_);
    host_ = host;
    port_ = port;
}

void CTelnetConsole::SetPassword(const QString& password) {
    std::lock_guard guard(lock_);
    password_ = password.toUtf8();
}

bool CTelnetConsole::Open(QString* error) {
    if (running_) {
        return true;
    }
    Join();
    {
        std::lock_guard guard(lock_);
        if (host_.isEmpty()) {
            if (error) {
                *error = QStringLiteral("No repeater address is given for the Telnet console.");
            }
            return false;
        }
        queue_.clear();
    }
    stop_ = false;
    running_ = true;
    sock_ = std::make_unique<BaseSock>();
    sock_->SetKeepInputOnSend(true); // nothing the shell prints is thrown away when a command goes out
    sock_->SetReadsGreeting(false);  // the Telnet server's first bytes are its options, not a greeting
    thread_ = std::thread([this, sock = sock_.get()] { Run(*sock); });
    return true;
}

bool CTelnetConsole::Write(const QByteArray& command) {
    if (!connected_) {
        return false;
    }
    if (const QString refused = RefuseConsoleCommand(command); !refused.isEmpty()) {
        emit Failed(refused);
        return false;
    }
    {
        std::lock_guard guard(lock_);
        queue_.push_back(command);
    }
    if (sock_) {
        sock_->Interrupt(); // wakes the worker's receive wait
    }
    return true;
}

void CTelnetConsole::Close() {
    stop_ = true;
    if (sock_) {
        sock_->Interrupt();
    }
    Join();
}

void CTelnetConsole::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
    sock_.reset();
}

void CTelnetConsole::Fail(int text, const QStringList& args, const std::optional<QByteArray>& came) {
    // A console closed meanwhile has nothing to tell.
    if (!stop_) {
        failText_ = text;
        failArgs_ = args;
        failCame_ = came;
    }
}

bool CTelnetConsole::ConnectAndLogIn(BaseSock& sock, CTelnetLayer& telnet, CTerminalText& terminal,
                                     const QString& host, uint16_t port) {
    if (!sock.Create() || !sock.Connect(host, port) || !sock.IsConnected()) {
        sock.Close();
        Fail(kNoServerText, {host, QString::number(port)});
        return false;
    }
    connected_ = true;
    // The log-in text is not passed on: it holds nothing the steps need, and the password exchange stays out
    // of every log. What the shell sends decides, and the quiet after it (CShellLogIn).
    QByteArray password;
    {
        std::lock_guard guard(lock_);
        password = password_;
    }
    QElapsedTimer clock;
    clock.start();
    CShellLogIn logIn(password, loginWaitMs_, clock.elapsed(), loginOverallMs_);
    // What the shell sent, as it came (control sequences and all, the Telnet commands taken out), for a
    // message when a prompt does not come: a bounded end of it, the password taken out should the shell have
    // shown it.
    QByteArray came;
    const auto take = [&](QByteArrayView bytes) {
        QByteArray options;
        const QByteArray text = telnet.Receive(bytes, &options);
        if (!options.isEmpty() && sock.Send(options) < 1) {
            return false;
        }
        came += text;
        if (came.size() > 2 * kCameBytes) {
            // Kept from a line's start where one is near, so that no part of a line shown was cut off.
            const qsizetype cut = came.size() - kCameBytes;
            const qsizetype lineStart = came.indexOf('\n', cut);
            came.remove(0, lineStart >= 0 ? lineStart + 1 : cut);
        }
        bool secret = false;
        const QByteArray answer = logIn.Receive(terminal.Take(text), clock.elapsed(), &secret);
        return answer.isEmpty() || sock.Send(CTelnetLayer::Escape(answer), secret) > 0;
    };
    bool sent = true;
    while (sent && logIn.Result() == CShellLogIn::Outcome::Waiting && !stop_ && sock.IsConnected()) {
        const qint64 left = logIn.Due() - clock.elapsed();
        if (left <= 0) {
            // Nothing more came: what the quiet or the pause asks for is typed now.
            bool secret = false;
            const QByteArray answer = logIn.Tick(clock.elapsed(), &secret);
            sent = answer.isEmpty() || sock.Send(CTelnetLayer::Escape(answer), secret) > 0;
            continue;
        }
        char buffer[kReceiveBytes];
        const int n = sock.Receive(buffer, kReceiveBytes, static_cast<int>(left));
        if (n > 0) {
            sent = take(QByteArrayView(buffer, n));
        }
    }
    if (sent && !stop_ && !sock.IsConnected()) {
        logIn.Closed(); // login ends the session after its refusal
    }
    // What the shell showed of the password, should it have: the same mask whatever its length.
    if (!password.isEmpty()) {
        came.replace(password, kPasswordMask);
    }
    const QStringList awaited = {QString::fromLatin1(logIn.Awaited()),
                                 QString::number((loginWaitMs_ + 999) / 1000)};
    switch (logIn.Result()) {
    case CShellLogIn::Outcome::LoggedIn:
        loggedIn_ = true;
        return true;
    case CShellLogIn::Outcome::Refused:
        Fail(kPasswordRefusedText);
        return false;
    case CShellLogIn::Outcome::AskedAgain:
        Fail(kLogInAskedAgainText);
        return false;
    case CShellLogIn::Outcome::NotRoot:
        Fail(kNotRootText);
        return false;
    case CShellLogIn::Outcome::NoPrompt:
        Fail(kNoPromptText, awaited, came);
        return false;
    case CShellLogIn::Outcome::StillSending:
        Fail(kStillSendingText, {awaited[0], QString::number((loginOverallMs_ + 999) / 1000)}, came);
        return false;
    case CShellLogIn::Outcome::Waiting:
        break;
    }
    Fail(kLoginLostText); // the link dropped or a send failed (nothing is told when the console was closed)
    return false;
}

void CTelnetConsole::PassOn(const QByteArray& text) {
    emit TextReceived(text);
}

void CTelnetConsole::Run(BaseSock& sock) {
    // The shell's control sequences are taken out of everything it prints, the log-in's text and the
    // steps' alike: the prompts are looked for, and the log shows, what a terminal would show.
    CTerminalText terminal;
    CTelnetLayer telnet;
    QString connectedTo;
    QString lostHost;
    uint16_t lostPort = 0;
    bool failed = false;
    failText_ = -1;
    while (!stop_ && !failed) {
        QString host;
        uint16_t port = 0;
        {
            std::lock_guard guard(lock_);
            host = host_;
            port = port_;
        }
        const QString target = host + QLatin1Char(':') + QString::number(port);
        if (!sock.IsConnected()) {
            loggedIn_ = false;
            connected_ = false;
            sock.Close();
            terminal = {};
            telnet = {};
            if (!ConnectAndLogIn(sock, telnet, terminal, host, port)) {
                break;
            }
            connectedTo = target;
            lostHost = host;
            lostPort = port;
            continue;
        }
        if (target != connectedTo) {
            // The repeater's address changed: connect again to the new one.
            sock.Close();
            continue;
        }
        for (;;) {
            QByteArray command;
            {
                std::lock_guard guard(lock_);
                if (queue_.empty()) {
                    break;
                }
                command = queue_.front();
                queue_.pop_front();
            }
            // The socket keeps what the shell prints meanwhile: the receive below passes it on.
            if (sock.Send(CTelnetLayer::Escape(command)) < 1) {
                failed = true;
                break;
            }
        }
        if (failed) {
            break;
        }
        char buffer[kReceiveBytes];
        const int n = sock.Receive(buffer, kReceiveBytes, kReceiveSliceMs);
        if (n > 0) {
            QByteArray options;
            const QByteArray data = telnet.Receive(QByteArrayView(buffer, n), &options);
            if (!options.isEmpty() && sock.Send(options) < 1) {
                failed = true;
                break;
            }
            if (const QByteArray text = terminal.Take(data); !text.isEmpty()) {
                PassOn(text);
            }
        } else if (!sock.IsConnected() && !stop_) {
            failed = true;
        }
    }
    if (failed && !stop_) {
        Fail(kConnectionLostText, {lostHost, QString::number(lostPort)});
    }
    loggedIn_ = false;
    connected_ = false;
    sock.Close();
    {
        std::lock_guard guard(lock_);
        queue_.clear();
    }
    const int text = failText_;
    const QStringList args = failArgs_;
    const std::optional<QByteArray> came = std::exchange(failCame_, std::nullopt);
    running_ = false;
    if (text >= 0) {
        emit WorkerFailed(text, args, came.has_value(), came.value_or(QByteArray()));
    }
}
