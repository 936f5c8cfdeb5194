#include "repeater/loader/TelnetConsole.h"

#include "repeater/loader/ConsoleCommand.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>

namespace {

const QByteArray kLoginPrompt = "login:";
const QByteArray kPasswordPrompt = "Password";
const QByteArray kShellPrompt = "#";
constexpr int kReceiveBytes = 1024;

} // namespace

CTelnetConsole::CTelnetConsole(QObject* parent) : CRepeaterConsole(parent) {}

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

QByteArray CTelnetConsole::Collect(BaseSock& sock, QByteArray text, const QList<QByteArray>& marks,
                                   int quietMs) {
    // A prompt may come in pieces: the wait goes on while the server is still sending, and ends once it has
    // been quiet for quietMs (or at the cap, for a server that never stops).
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    const auto found = [&] {
        for (const QByteArray& mark : marks) {
            if (text.contains(mark)) {
                return true;
            }
        }
        return false;
    };
    while (!found() && !stop_ && sock.IsConnected()) {
        const qint64 left = std::min<qint64>(quietMs - quiet.elapsed(), kLoginStepCapMs - total.elapsed());
        if (left <= 0) {
            break;
        }
        char buffer[kReceiveBytes];
        const int n = sock.Receive(buffer, kReceiveBytes, static_cast<int>(left));
        if (n > 0) {
            text.append(buffer, n);
            quiet.restart();
        }
    }
    return text;
}

bool CTelnetConsole::ConnectAndLogIn(BaseSock& sock, const QString& host, uint16_t port) {
    if (!sock.Create() || !sock.Connect(host, port) || !sock.IsConnected()) {
        sock.Close();
        return false;
    }
    connected_ = true;
    // The log-in prompts are not passed on: they hold nothing the steps need, and the password exchange
    // stays out of every log.
    QByteArray text = Collect(sock, sock.Greeting(), {kLoginPrompt, kShellPrompt}, kPromptWaitMs);
    if (text.contains(kLoginPrompt)) {
        if (sock.Send("root\n") < 1) {
            return true;
        }
        text = Collect(sock, {}, {kPasswordPrompt, kShellPrompt}, kLoginStepWaitMs);
        if (text.contains(kPasswordPrompt)) {
            QByteArray secret;
            {
                std::lock_guard guard(lock_);
                secret = password_ + '\n';
            }
            if (sock.Send(secret, true) < 1) {
                return true;
            }
            text = Collect(sock, {}, {kShellPrompt}, kLoginStepWaitMs);
        }
    }
    if (text.contains(kShellPrompt)) {
        loggedIn_ = true;
    }
    return true;
}

bool CTelnetConsole::PassWaitingInput(BaseSock& sock) {
    char buffer[kReceiveBytes];
    for (;;) {
        const int n = sock.Receive(buffer, kReceiveBytes, 0);
        if (n > 0) {
            const QByteArray text(buffer, n);
            if (text.contains(kShellPrompt)) {
                loggedIn_ = true;
            }
            emit TextReceived(text);
            continue;
        }
        return sock.IsConnected();
    }
}

void CTelnetConsole::Run(BaseSock& sock) {
    QString failure;
    QString connectedTo;
    while (!stop_) {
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
                failure = stop_ ? QString() : QStringLiteral("Can't connect Telnet server");
                break;
            }
            connectedTo = target;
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
            if (!PassWaitingInput(sock) || sock.Send(command) < 1) {
                failure = QStringLiteral("The Telnet connection to the repeater was lost.");
                break;
            }
        }
        if (!failure.isEmpty()) {
            break;
        }
        char buffer[kReceiveBytes];
        const int n = sock.Receive(buffer, kReceiveBytes, kReceiveSliceMs);
        if (n > 0) {
            const QByteArray text(buffer, n);
            if (text.contains(kShellPrompt)) {
                loggedIn_ = true;
            }
            emit TextReceived(text);
        } else if (!sock.IsConnected() && !stop_) {
            failure = QStringLiteral("The Telnet connection to the repeater was lost.");
            break;
        }
    }
    loggedIn_ = false;
    connected_ = false;
    sock.Close();
    {
        std::lock_guard guard(lock_);
        queue_.clear();
    }
    running_ = false;
    if (!failure.isEmpty()) {
        emit Failed(failure);
    }
}
