#include "repeater/loader/TelnetConsole.h"

#include "common/Globals.h"
#include "repeater/loader/ConsoleCommand.h"
#include "repeater/loader/LoaderText.h"

#include <QElapsedTimer>

namespace {

const QByteArray kLoginPrompt = "login:";
const QByteArray kPasswordPrompt = "Password";
const QByteArray kShellPrompt = "#";
const QByteArray kLoginRefused = "Login incorrect";
constexpr int kReceiveBytes = 1024;

constexpr int kPasswordRefusedText = 98200_txt;
constexpr int kNoPromptText = 98201_txt;
constexpr int kLoginLostText = 98202_txt;
constexpr int kNoServerText = 98800_txt;
constexpr int kConnectionLostText = 98801_txt;

// Whether the text ends with the prompt (blanks after it aside): a prompt is the last thing the server sends
// before it waits for an answer.
bool EndsWithPrompt(const QByteArray& text, const QByteArray& prompt) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == ' ') {
        --end;
    }
    return QByteArrayView(text).first(end).endsWith(prompt);
}

} // namespace

CTelnetConsole::CTelnetConsole(QObject* parent) : CRepeaterConsole(parent) {
    // Told on this object's thread, in the language shown there.
    connect(this, &CTelnetConsole::WorkerFailed, this, [this](int text, const QStringList& args) {
        LoaderText reason;
        reason.number = text;
        reason.args = args;
        emit Failed(reason.Resolve());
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

QByteArray CTelnetConsole::Collect(BaseSock& sock, QByteArray text,
                                   const std::function<bool(const QByteArray&)>& done) {
    // A prompt may come in pieces, with pauses of any length between them: the wait is for the prompt's text
    // itself, not for a pause in what the server sends.
    QElapsedTimer waited;
    waited.start();
    while (!done(text) && !stop_ && sock.IsConnected()) {
        const qint64 left = loginWaitMs_ - waited.elapsed();
        if (left <= 0) {
            break;
        }
        char buffer[kReceiveBytes];
        const int n = sock.Receive(buffer, kReceiveBytes, static_cast<int>(left));
        if (n > 0) {
            text.append(buffer, n);
        }
    }
    return text;
}

void CTelnetConsole::Fail(int text, const QStringList& args) {
    // A console closed meanwhile has nothing to tell.
    if (!stop_) {
        failText_ = text;
        failArgs_ = args;
    }
}

bool CTelnetConsole::ConnectAndLogIn(BaseSock& sock, const QString& host, uint16_t port) {
    if (!sock.Create() || !sock.Connect(host, port) || !sock.IsConnected()) {
        sock.Close();
        Fail(kNoServerText, {host, QString::number(port)});
        return false;
    }
    connected_ = true;
    // The log-in prompts are not passed on: they hold nothing the steps need, and the password exchange
    // stays out of every log. Each step waits for its prompt; a prompt that does not come ends the log-in.
    const auto came = [&](bool found, const QByteArray& prompt) {
        if (found) {
            return true;
        }
        sock.IsConnected()
            ? Fail(kNoPromptText, {QString::fromLatin1(prompt), QString::number((loginWaitMs_ + 999) / 1000)})
            : Fail(kLoginLostText);
        return false;
    };
    const auto send = [&](const QByteArray& bytes, bool secret) {
        if (sock.Send(bytes, secret) < 1) {
            Fail(kLoginLostText);
            return false;
        }
        return true;
    };
    const auto shellWaits = [](const QByteArray& text) { return EndsWithPrompt(text, kShellPrompt); };
    QByteArray text = Collect(sock, sock.Greeting(), [&](const QByteArray& t) {
        return shellWaits(t) || EndsWithPrompt(t, kLoginPrompt);
    });
    if (!shellWaits(text)) {
        if (!came(EndsWithPrompt(text, kLoginPrompt), kLoginPrompt) || !send("root\n", false)) {
            return false;
        }
        text = Collect(sock, {},
                       [&](const QByteArray& t) { return shellWaits(t) || t.contains(kPasswordPrompt); });
        if (!shellWaits(text)) {
            QByteArray secret;
            {
                std::lock_guard guard(lock_);
                secret = password_ + '\n';
            }
            if (!came(text.contains(kPasswordPrompt), kPasswordPrompt) || !send(secret, true)) {
                return false;
            }
            // busybox's login answers a wrong password with "Login incorrect" and asks for the user again.
            const auto refused = [](const QByteArray& t) {
                return t.contains(kLoginRefused) || EndsWithPrompt(t, kLoginPrompt);
            };
            text = Collect(sock, {}, [&](const QByteArray& t) { return shellWaits(t) || refused(t); });
            if (refused(text)) {
                Fail(kPasswordRefusedText);
                return false;
            }
            if (!came(shellWaits(text), kShellPrompt)) {
                return false;
            }
        }
    }
    loggedIn_ = true;
    return true;
}

void CTelnetConsole::PassOn(const QByteArray& text) {
    if (text.contains(kShellPrompt)) {
        loggedIn_ = true;
    }
    emit TextReceived(text);
}

void CTelnetConsole::Run(BaseSock& sock) {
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
            if (!ConnectAndLogIn(sock, host, port)) {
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
            if (sock.Send(command) < 1) {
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
            PassOn(QByteArray(buffer, n));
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
    running_ = false;
    if (text >= 0) {
        emit WorkerFailed(text, args);
    }
}
