#include "repeater/loader/TelnetConsole.h"

#include "ConsoleWait.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "repeatersim/ShellSim.h"
#include "support/LoopbackListener.h"
#include "support/TempProgramFolder.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void Aim(CTelnetConsole& console, const ShellSim& shell,
         const QString& password = QStringLiteral("Ktmolxre")) {
    console.SetAddress(QStringLiteral("127.0.0.1"), shell.Port());
    console.SetPassword(password);
}

// A Telnet server of the test's own on a loopback port: each connection it accepts is served by the script
// on a thread of its own (one connection at a time). Read() and Say() serve the script; Say() is false once
// the console has gone.
class ScriptedServer {
public:
    using Script = std::function<void(ScriptedServer& server, int fd)>;

    explicit ScriptedServer(Script script) : script_(std::move(script)) {
        listen_ = ListenOnLoopback(2, &port_);
        if (listen_ < 0) {
            ADD_FAILURE() << "no loopback port for the test's server";
            return;
        }
        thread_ = std::thread([this] {
            while (!stopping_) {
                pollfd wait{listen_, POLLIN, 0};
                if (::poll(&wait, 1, 50) <= 0) {
                    continue;
                }
                const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    script_(*this, fd);
                    ::close(fd);
                }
            }
        });
    }
    ~ScriptedServer() {
        stopping_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        ::close(listen_);
    }
    uint16_t Port() const { return port_; }
    bool Stopping() const { return stopping_; }

    // What the console sent until the text holds mark (empty when the console went or the test ends first).
    QByteArray ReadUntil(int fd, const QByteArray& mark) {
        QByteArray text;
        while (!stopping_ && !text.contains(mark)) {
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0) {
                continue;
            }
            char buffer[256];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return {};
            }
            text.append(buffer, n);
        }
        return text;
    }
    bool Say(int fd, const QByteArray& text) {
        return ::send(fd, text.constData(), static_cast<size_t>(text.size()), MSG_NOSIGNAL) == text.size();
    }
    // Holds the connection open, reading whatever comes, until the console closes it or the test ends.
    void Hold(int fd) { ReadUntil(fd, QByteArray(1, '\0')); }

private:
    Script script_;
    int listen_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// busybox's login and shell answer an empty line with their prompt again: the prompt, then the lines typed
// until one that is not empty (with its line end; empty when the console went).
QByteArray AskUntilTyped(ScriptedServer& server, int fd, const QByteArray& prompt) {
    server.Say(fd, prompt);
    for (;;) {
        const QByteArray line = server.ReadUntil(fd, "\n");
        if (line != "\n") {
            return line;
        }
        server.Say(fd, "\r\n" + prompt.trimmed() + ' ');
    }
}

// busybox's login up to the password, which it reads.
void UpToThePassword(ScriptedServer& server, int fd) {
    AskUntilTyped(server, fd, "\r\nVTR2160 login: ");
    server.Say(fd, "root\r\nPassword: ");
    server.ReadUntil(fd, "\n");
}

const QByteArray kPtsLastLogIn = "\r\nLast login: Thu Jan  1 00:00:12 UTC 1970 on pts/0\r\n";

// A server for each script and a console aimed at each with the console password Ktmolxre, every prompt
// awaited waitMs, all opened at once. The consoles end before the servers that hold their connections.
struct ConsolesAtServers {
    std::vector<std::unique_ptr<ScriptedServer>> servers;
    std::vector<std::unique_ptr<CTelnetConsole>> consoles;
    std::vector<std::unique_ptr<ConsoleRecorder>> recorders;
};

void OpenAtServers(ConsolesAtServers& at, const std::vector<ScriptedServer::Script>& scripts,
                   int waitMs = CTelnetConsole::kLoginPromptWaitMs) {
    for (const ScriptedServer::Script& script : scripts) {
        at.servers.push_back(std::make_unique<ScriptedServer>(script));
        at.consoles.push_back(std::make_unique<CTelnetConsole>());
        at.recorders.push_back(std::make_unique<ConsoleRecorder>(*at.consoles.back()));
        at.consoles.back()->SetAddress(QStringLiteral("127.0.0.1"), at.servers.back()->Port());
        at.consoles.back()->SetPassword(QStringLiteral("Ktmolxre"));
        at.consoles.back()->SetLoginPromptWait(waitMs);
        ASSERT_TRUE(at.consoles.back()->Open(nullptr));
    }
}

} // namespace

TEST(TelnetConsole, LogsInAsRootAndSendsCommandsTenMillisecondsApartInOrder) {
    ShellSim shell;
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    Aim(console, shell);
    EXPECT_FALSE(console.IsReady());
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return console.IsReady(); }));
    EXPECT_EQ(shell.Logins(), 1);

    ASSERT_TRUE(console.Write("mkdir /autostart\r"));
    QThread::msleep(10);
    ASSERT_TRUE(console.Write("cd /autostart\r"));
    ASSERT_TRUE(recorder.WaitFor("autostart# "));
    EXPECT_EQ(LoadCommands(shell.Commands()), (QList<QByteArray>{"mkdir /autostart", "cd /autostart"}));

    // Commands written back to back arrive as well, each once, in order.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(console.Write("mkdir d" + QByteArray::number(i) + "\r"));
    }
    ASSERT_TRUE(WaitUntil([&] { return LoadCommands(shell.Commands()).size() == 7; }));
    EXPECT_EQ(LoadCommands(shell.Commands()).mid(2),
              (QList<QByteArray>{"mkdir d0", "mkdir d1", "mkdir d2", "mkdir d3", "mkdir d4"}));
    EXPECT_TRUE(QFileInfo(shell.Path(QStringLiteral("/autostart/d4"))).isDir());

    // The log-in exchange is not passed on, and the password appears nowhere in what was.
    EXPECT_FALSE(recorder.received.contains("Ktmolxre"));
    EXPECT_FALSE(recorder.received.contains("login:"));
    EXPECT_TRUE(recorder.failures.isEmpty());

    console.Close();
    EXPECT_FALSE(console.IsReady());
    EXPECT_FALSE(console.Write("ls\r"));
}

// busybox's login answers a wrong password with "Login incorrect" and asks for the user again: the console
// says at once that the password was refused, sends nothing more and ends; a later Open tries again.
TEST(TelnetConsole, ARefusedPasswordIsToldAtOnceAndEndsTheConsole) {
    TempProgramFolder program;
    ShellSim::Script script;
    script.password = "s3cret";
    ShellSim shell(script);
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    Aim(console, shell, QStringLiteral("Ktmolxre"));
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return !recorder.failures.isEmpty(); }, 60000));
    // At once: before the wait for the shell's prompt would have run out.
    EXPECT_LT(took.elapsed(), CTelnetConsole::kLoginPromptWaitMs);
    EXPECT_EQ(recorder.failures, QStringList{CBase::GetLangText(98200_txt)});
    EXPECT_FALSE(console.IsReady());
    EXPECT_FALSE(console.IsConnected());
    EXPECT_EQ(shell.Logins(), 0);
    EXPECT_EQ(TypedLines(shell.Received()), "root\nKtmolxre\n") << "tried once, then nothing more";
    EXPECT_FALSE(recorder.received.contains("Login incorrect")) << "the log-in is not passed on";

    console.SetPassword(QStringLiteral("s3cret"));
    ASSERT_TRUE(console.Open(nullptr));
    EXPECT_TRUE(WaitUntil([&] { return console.IsReady(); }));
    EXPECT_EQ(shell.Logins(), 1);
    EXPECT_EQ(recorder.failures.size(), 1);
}

// A log-in that stops half-way: the prompt awaited does not come (the console names it and shows what came
// instead: the last lines, control bytes in caret notation, the password never), or the link drops.
TEST(TelnetConsole, ALogInThatStopsHalfWayIsToldWithItsCause) {
    TempProgramFolder program;
    const auto noPrompt = [](const char* prompt, const QString& came) {
        return CBase::GetLangText(98201_txt).arg(QLatin1String(prompt), QStringLiteral("2")) + u'\n' +
               CBase::GetLangText(98203_txt) + u'\n' + came;
    };
    const struct {
        const char* what;
        ScriptedServer::Script script;
        QString failure;
    } cases[] = {
        {"no log-in prompt",
         [](ScriptedServer& server, int fd) {
             server.Say(fd, "\r\nWelcome to the repeater\r\n");
             server.Hold(fd);
         },
         noPrompt("login:", QStringLiteral("Welcome to the repeater"))},
        // A title sequence without its end swallows login's prompt: the message shows it.
        {"a title sequence without its end before the log-in prompt",
         [](ScriptedServer& server, int fd) {
             server.Say(fd, "\r\nVTR2160 repeater\r\n\x1b]0;VTR2160 site 7\r\nVTR2160 login: ");
             server.Hold(fd);
         },
         noPrompt("login:", QStringLiteral("VTR2160 repeater\n^[]0;VTR2160 site 7\nVTR2160 login: "))},
        {"no password prompt",
         [](ScriptedServer& server, int fd) {
             AskUntilTyped(server, fd, "\r\nVTR2160 login: ");
             server.Say(fd, "root\r\n");
             server.Hold(fd);
         },
         noPrompt("Password", QStringLiteral("VTR2160 login: root"))},
        {"no shell prompt",
         [](ScriptedServer& server, int fd) {
             UpToThePassword(server, fd);
             server.Say(fd, "\r\n");
             server.Hold(fd);
         },
         noPrompt("#", QStringLiteral("VTR2160 login: root\nPassword: "))},
        // A terminal that echoes the password: the message does not show it.
        {"no shell prompt after the password shown",
         [](ScriptedServer& server, int fd) {
             UpToThePassword(server, fd);
             server.Say(fd, "Ktmolxre\r\n");
             server.Hold(fd);
         },
         noPrompt("#", QStringLiteral("VTR2160 login: root\nPassword: ********"))},
        {"the link drops",
         [](ScriptedServer& server, int fd) {
             server.Say(fd, "\r\nVTR2160 login: ");
             server.ReadUntil(fd, "\n");
         },
         CBase::GetLangText(98202_txt)},
        // "Last login: ..." after the password is no log-in prompt: the password was not refused.
        {"no shell prompt after the last log-in",
         [](ScriptedServer& server, int fd) {
             UpToThePassword(server, fd);
             server.Say(fd, kPtsLastLogIn);
             server.Hold(fd);
         },
         noPrompt("#", QStringLiteral("VTR2160 login: root\nPassword: \n") +
                           QLatin1String(kPtsLastLogIn.trimmed()))},
        {"the link drops after the last log-in",
         [](ScriptedServer& server, int fd) {
             UpToThePassword(server, fd);
             server.Say(fd, kPtsLastLogIn);
         },
         CBase::GetLangText(98202_txt)},
    };
    // All at once, each against its own server.
    ConsolesAtServers at;
    std::vector<ScriptedServer::Script> scripts;
    for (const auto& c : cases) {
        scripts.push_back(c.script);
    }
    OpenAtServers(at, scripts, 2000);
    for (std::size_t i = 0; i < at.consoles.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_TRUE(WaitUntil([&] { return !at.recorders[i]->failures.isEmpty(); }));
        EXPECT_EQ(at.recorders[i]->failures, QStringList{cases[i].failure});
        EXPECT_FALSE(at.consoles[i]->IsReady());
        EXPECT_FALSE(at.consoles[i]->IsConnected());
    }
}

TEST(TelnetConsole, LogsInWhenThePromptComesLateOrThereIsNoLogInAtAll) {
    ShellSim::Script late;
    late.loginPromptDelayMs = 1200; // after the connection's greeting wait
    ShellSim lateShell(late);
    CTelnetConsole console;
    Aim(console, lateShell);
    ASSERT_TRUE(console.Open(nullptr));
    EXPECT_TRUE(WaitUntil([&] { return console.IsReady(); }));
    EXPECT_EQ(lateShell.Logins(), 1);
    console.Close();

    ShellSim::Script open;
    open.askLogin = false;
    ShellSim openShell(open);
    Aim(console, openShell);
    ASSERT_TRUE(console.Open(nullptr));
    EXPECT_TRUE(WaitUntil([&] { return console.IsReady(); }));
    // At a shell that asked for nothing: the user name (run as a command) and the command that shows the
    // shell reads, nothing else.
    EXPECT_EQ(TypedLines(openShell.Received()), QByteArray("root\n") + CShellLogIn::kProof + '\n');
}

// A banner that holds "#" before the log-in prompt ("Welcome to repeater site #7"), in the same packet as
// "login:" or in lines of its own before it: the console logs in as root all the same, and counts as ready
// only once the shell's prompt has come after it.
TEST(TelnetConsole, LogsInPastABannerThatHoldsAHash) {
    for (int delayMs : {0, 1200}) {
        SCOPED_TRACE(delayMs);
        ShellSim::Script script;
        script.banner = "Welcome to repeater site #7\r\n# Authorised users only #\r\n";
        script.loginPromptDelayMs = delayMs;
        ShellSim shell(script);
        CTelnetConsole console;
        ConsoleRecorder recorder(console);
        Aim(console, shell);
        ASSERT_TRUE(console.Open(nullptr));
        ASSERT_TRUE(WaitUntil([&] { return console.IsReady(); }));
        EXPECT_EQ(shell.Logins(), 1);
        EXPECT_EQ(TypedLines(shell.Received()), kLogInLines);
        EXPECT_TRUE(recorder.failures.isEmpty()) << recorder.failures.join(u'|').toStdString();
    }
}

// The shell's prompts come cut by the network into pieces with pauses, short or longer than a second: the
// console still logs in, once, and the log-in prompt is not passed on as console text.
TEST(TelnetConsole, LogsInWhenThePromptsComeInPieces) {
    for (int pauseMs : {300, 700, 1500}) {
        // Eight cuts at once, each its own shell.
        std::vector<std::unique_ptr<ShellSim>> shells;
        std::vector<std::unique_ptr<CTelnetConsole>> consoles;
        std::vector<std::unique_ptr<ConsoleRecorder>> recorders;
        for (unsigned seed = 1; seed <= 8; ++seed) {
            ShellSim::Script script;
            script.cuts = {seed, pauseMs};
            shells.push_back(std::make_unique<ShellSim>(script));
            consoles.push_back(std::make_unique<CTelnetConsole>());
            recorders.push_back(std::make_unique<ConsoleRecorder>(*consoles.back()));
            Aim(*consoles.back(), *shells.back());
            ASSERT_TRUE(consoles.back()->Open(nullptr));
        }
        for (unsigned i = 0; i < 8; ++i) {
            SCOPED_TRACE(testing::Message() << "pauses up to " << pauseMs << " ms, seed " << i + 1);
            EXPECT_TRUE(WaitUntil([&] { return consoles[i]->IsReady(); }, 60000));
            EXPECT_EQ(shells[i]->Logins(), 1);
            EXPECT_FALSE(recorders[i]->received.contains("login:"));
            EXPECT_TRUE(recorders[i]->failures.isEmpty()) << recorders[i]->failures.join(u'|').toStdString();
        }
    }
}

// A pause right after a "#" or "login:" inside a line that goes on (a banner before the log-in, the motd's
// "Last login: ..." after it), a few ms or longer than the connection's greeting wait: the console logs in
// as root once all the same; a wrong password is still told as "Login incorrect".
TEST(TelnetConsole, APauseInsideABannerOrTheLastLogInMakesNoPrompt) {
    TempProgramFolder program;
    const QByteArray lastLogIn = "Last login: Mon Jan  1 10:00:00 UTC 2024 from 10.0.0.1";
    const struct {
        const char* what;
        QByteArray banner;
        QByteArray motd;
        QByteArray pauseAfter;
        int pauseMs;
        QByteArray password;
    } cases[] = {
        {"banner cut after #", "Welcome to repeater site #7\r\n", {}, "site #", 1500, "Ktmolxre"},
        {"banner cut after login:", "Please login: as root\r\n", {}, "Please login:", 1500, "Ktmolxre"},
        {"last login cut after login: (5 ms)", {}, lastLogIn + "\r\n", "Last login:", 5, "Ktmolxre"},
        {"last login cut after login: (1.5 s)", {}, lastLogIn + "\r\n", "Last login:", 1500, "Ktmolxre"},
        {"motd cut after #", {}, "Notice #12 for service\r\n", "Notice #", 1500, "Ktmolxre"},
        {"wrong password, last login cut", {}, lastLogIn + "\r\n", "Last login:", 1500, "wrong"},
    };
    // All at once, each its own shell.
    std::vector<std::unique_ptr<ShellSim>> shells;
    std::vector<std::unique_ptr<CTelnetConsole>> consoles;
    std::vector<std::unique_ptr<ConsoleRecorder>> recorders;
    for (const auto& c : cases) {
        ShellSim::Script script;
        script.banner = c.banner;
        script.motd = c.motd;
        script.pauses = {{c.pauseAfter, c.pauseMs}};
        shells.push_back(std::make_unique<ShellSim>(script));
        consoles.push_back(std::make_unique<CTelnetConsole>());
        recorders.push_back(std::make_unique<ConsoleRecorder>(*consoles.back()));
        Aim(*consoles.back(), *shells.back(), QString::fromLatin1(c.password));
        ASSERT_TRUE(consoles.back()->Open(nullptr));
    }
    for (size_t i = 0; i < shells.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        if (cases[i].password != "Ktmolxre") {
            ASSERT_TRUE(WaitUntil([&] { return !recorders[i]->failures.isEmpty(); }));
            EXPECT_EQ(recorders[i]->failures, QStringList{CBase::GetLangText(98200_txt)});
            EXPECT_EQ(shells[i]->Logins(), 0);
            continue;
        }
        ASSERT_TRUE(WaitUntil([&] { return consoles[i]->IsReady(); }));
        EXPECT_EQ(shells[i]->Logins(), 1);
        EXPECT_EQ(shells[i]->UserNames(), QList<QByteArray>{"root"});
        EXPECT_EQ(shells[i]->PasswordLines(), QList<QByteArray>{"Ktmolxre"});
        EXPECT_TRUE(recorders[i]->failures.isEmpty()) << recorders[i]->failures.join(u'|').toStdString();
        ASSERT_TRUE(consoles[i]->Write("mkdir /autostart\r"));
        EXPECT_TRUE(WaitUntil(
            [&] { return LoadCommands(shells[i]->Commands()) == QList<QByteArray>{"mkdir /autostart"}; }));
    }
}

// A login that asks for the log-in again after the password without a word of refusal: the password was
// refused, and the message quotes nothing the shell did not send.
TEST(TelnetConsole, ALogInAskedAgainIsToldWithoutAQuote) {
    TempProgramFolder program;
    ScriptedServer server([](ScriptedServer& s, int fd) {
        UpToThePassword(s, fd);
        // login asks for a password whatever name it read.
        const QByteArray name = AskUntilTyped(s, fd, "\r\nVTR2160 login: ");
        s.Say(fd, name.trimmed() + "\r\nPassword: ");
        s.Hold(fd);
    });
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    console.SetAddress(QStringLiteral("127.0.0.1"), server.Port());
    console.SetPassword(QStringLiteral("wrong"));
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return !recorder.failures.isEmpty(); }));
    EXPECT_EQ(recorder.failures.join(u'|').toStdString(), CBase::GetLangText(99020_txt).toStdString());
    EXPECT_FALSE(recorder.failures[0].contains(QStringLiteral("Login incorrect")));
    EXPECT_FALSE(console.IsReady());
}

// A name typed into a banner that login throws away: login's prompt after the banner, then quiet, is login
// asking, and the console types the name again there; also after the banner took the command that shows a
// shell (a "# " it ended on stayed quiet), the password then answers login's "Password:". Login, like the
// real one, waits for what is typed and reads it.
TEST(TelnetConsole, TheNameGoesAgainWhereLoginAsksAfterTheBannerTookIt) {
    const auto shell = [](ScriptedServer& s, int fd) {
        EXPECT_EQ(s.ReadUntil(fd, "\n"), "Ktmolxre\n") << "the password, at login's own prompt";
        s.Say(fd, "\r\n\r\nBusyBox v1.35.0 built-in shell (ash)\r\n\r\nVTR2160:~# ");
        const QByteArray proof = s.ReadUntil(fd, "\n");
        s.Say(fd, proof.trimmed() + "\r\n94011\r\nVTR2160:~# ");
        s.Hold(fd);
    };
    const struct {
        const char* what;
        ScriptedServer::Script script;
    } cases[] = {
        {"the name typed into the banner",
         [&](ScriptedServer& s, int fd) {
             s.Say(fd, "#####\r\nSite #7 # ");
             s.ReadUntil(fd, "\n"); // thrown away as login starts
             s.Say(fd, "root\r\n#####\r\n\r\nVTR2160 login: ");
             s.ReadUntil(fd, "\n");
             s.Say(fd, "root\r\nPassword: ");
             shell(s, fd);
         }},
        {"the banner also took the command",
         [&](ScriptedServer& s, int fd) {
             s.Say(fd, "Site #7 # ");
             s.ReadUntil(fd, "\n");
             s.Say(fd, "root\r\n# Authorised # ");
             const QByteArray command = s.ReadUntil(fd, "\n"); // after the banner's quiet
             s.Say(fd, command.trimmed() + "\r\n#####\r\n\r\nVTR2160 login: ");
             s.ReadUntil(fd, "\n");
             s.Say(fd, "root\r\nPassword: ");
             shell(s, fd);
         }},
    };
    ConsolesAtServers at;
    OpenAtServers(at, {cases[0].script, cases[1].script});
    for (std::size_t i = 0; i < at.consoles.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_TRUE(
            WaitUntil([&] { return at.consoles[i]->IsReady() || !at.recorders[i]->failures.isEmpty(); }));
        EXPECT_TRUE(at.consoles[i]->IsReady()) << at.recorders[i]->failures.join(u'|').toStdString();
    }
}

// A peer that keeps writing and never asks: the log-in ends at its overall bound, told as a peer still
// sending, with what it sent last; one that falls silent ends a prompt wait after its last text.
TEST(TelnetConsole, APeerStillSendingIsToldAtTheLogInsOverallBound) {
    TempProgramFolder program;
    ScriptedServer endless([](ScriptedServer& s, int fd) {
        for (int i = 0; !s.Stopping() && s.Say(fd, "Notice " + QByteArray::number(i) + "\r\n"); ++i) {
            QThread::msleep(300);
        }
    });
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    console.SetAddress(QStringLiteral("127.0.0.1"), endless.Port());
    console.SetPassword(QStringLiteral("Ktmolxre"));
    console.SetLoginPromptWait(2000);
    console.SetLoginOverallWait(5000);
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return !recorder.failures.isEmpty(); }));
    EXPECT_GE(took.elapsed(), 5000) << "not before the bound, the peer still sending";
    ASSERT_EQ(recorder.failures.size(), 1);
    const QString told = recorder.failures[0];
    const QString head = CBase::GetLangText(98206_txt).arg(QStringLiteral("login:"), QStringLiteral("5")) +
                         u'\n' + CBase::GetLangText(98203_txt) + u'\n';
    EXPECT_TRUE(told.startsWith(head)) << told.toStdString();
    EXPECT_TRUE(told.contains(QRegularExpression(QStringLiteral("Notice \\d+$")))) << told.toStdString();
    console.Close();
}

// A terminal that shows the password: the message masks it with the same stars whatever its length.
TEST(TelnetConsole, TheMaskedPasswordDoesNotShowItsLength) {
    TempProgramFolder program;
    for (const QByteArray& password : {QByteArray("abc"), QByteArray("Ktmolxre-North-7")}) {
        SCOPED_TRACE(password.toStdString());
        // The terminal shows what was typed at the password prompt.
        ScriptedServer echoing([](ScriptedServer& s, int fd) {
            AskUntilTyped(s, fd, "\r\nVTR2160 login: ");
            s.Say(fd, "root\r\nPassword: ");
            s.Say(fd, s.ReadUntil(fd, "\n").trimmed() + "\r\n");
            s.Hold(fd);
        });
        CTelnetConsole console;
        ConsoleRecorder recorder(console);
        console.SetAddress(QStringLiteral("127.0.0.1"), echoing.Port());
        console.SetPassword(QString::fromLatin1(password));
        console.SetLoginPromptWait(1000);
        ASSERT_TRUE(console.Open(nullptr));
        ASSERT_TRUE(WaitUntil([&] { return !recorder.failures.isEmpty(); }));
        EXPECT_EQ(recorder.failures.join(u'|').toStdString(),
                  (CBase::GetLangText(98201_txt).arg(QStringLiteral("#"), QStringLiteral("1")) + u'\n' +
                   CBase::GetLangText(98203_txt) +
                   QStringLiteral("\nVTR2160 login: root\nPassword: ********"))
                      .toStdString());
        console.Close();
    }
}

// A shell whose prompt ends "$ " (a user who is not root) answers the log-in's command: the log-in is told as
// one whose prompt is not root's, with or without a log-in before it, not as a prompt that did not come.
TEST(TelnetConsole, AShellThatIsNotRootsIsToldSo) {
    TempProgramFolder program;
    for (const bool askLogin : {true, false}) {
        SCOPED_TRACE(askLogin);
        ShellSim::Script script;
        script.userPrompt = true;
        script.askLogin = askLogin;
        ShellSim shell(script);
        CTelnetConsole console;
        ConsoleRecorder recorder(console);
        Aim(console, shell);
        ASSERT_TRUE(console.Open(nullptr));
        ASSERT_TRUE(WaitUntil([&] { return !recorder.failures.isEmpty(); }));
        EXPECT_EQ(recorder.failures.join(u'|').toStdString(), CBase::GetLangText(98205_txt).toStdString());
        EXPECT_FALSE(console.IsReady());
        EXPECT_EQ(shell.Logins(), askLogin ? 1 : 0);
    }
}

// The shell prints without a pause (a long listing, an unpacking archive) while commands go out: every line
// it printed is passed on, in order, none lost to a send.
TEST(TelnetConsole, NothingTheShellPrintsIsLostWhenACommandGoesOut) {
    constexpr int kLines = 6000;
    // The listing goes on as commands come, a burst of lines after each: commands go out all through it,
    // however the threads are scheduled.
    constexpr int kLinesPerCommand = 200;
    ScriptedServer server([](ScriptedServer& s, int fd) {
        // A shell that asks for no log-in: the user name typed at its prompt runs as a command, then the
        // command that shows the shell reads is answered.
        s.Say(fd, "\r\nroot@VTR2160:/# ");
        s.ReadUntil(fd, "\n");
        s.Say(fd, "root\r\n-sh: root: not found\r\nroot@VTR2160:/# ");
        s.ReadUntil(fd, "\n");
        s.Say(fd,
              QByteArray(CShellLogIn::kProof) + "\r\n" + CShellLogIn::kProofAnswer + "\r\nroot@VTR2160:/# ");
        for (int i = 0; i < kLines && !s.Stopping(); ++i) {
            if (i % kLinesPerCommand == 0 && s.ReadUntil(fd, "\r").isEmpty()) {
                return;
            }
            if (!s.Say(fd, "line " + QByteArray::number(i).rightJustified(5, '0') + "\r\n")) {
                return;
            }
        }
        s.Say(fd, "end of listing\r\n");
        s.Hold(fd);
    });
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    console.SetAddress(QStringLiteral("127.0.0.1"), server.Port());
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return console.IsReady(); }));
    int written = 0;
    const QDeadlineTimer deadline(60000);
    while (!recorder.received.contains("end of listing") && !deadline.hasExpired()) {
        ASSERT_TRUE(console.Write("echo " + QByteArray::number(written++) + "\r"));
        QCoreApplication::processEvents();
        QThread::usleep(300);
    }
    ASSERT_TRUE(recorder.received.contains("end of listing"));
    EXPECT_GE(written, kLines / kLinesPerCommand) << "commands went out while the shell printed";
    static const QRegularExpression kLine(QStringLiteral("line (\\d{5})\r\n"));
    int expected = 0;
    auto lines = kLine.globalMatch(QString::fromLatin1(recorder.received));
    while (lines.hasNext()) {
        const int number = lines.next().captured(1).toInt();
        ASSERT_EQ(number, expected) << "line " << expected << " was lost";
        ++expected;
    }
    EXPECT_EQ(expected, kLines);
}

// In the user's language, naming the address and port tried (here in Chinese).
TEST(TelnetConsole, NoServerIsReportedAndNothingIsSentWhileNotConnected) {
    TempProgramFolder program(true);
    uint16_t freePort = 0;
    {
        ShellSim gone;
        freePort = gone.Port();
    }
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    console.SetAddress(QStringLiteral("127.0.0.1"), freePort);
    EXPECT_FALSE(console.Write("ls\r"));
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return !recorder.failures.isEmpty(); }));
    EXPECT_EQ(recorder.failures,
              QStringList{CBase::GetLangText(98800_txt).arg(QStringLiteral("127.0.0.1")).arg(freePort)});
    EXPECT_FALSE(console.IsReady());

    // A later Open starts a new attempt.
    ShellSim shell;
    Aim(console, shell);
    ASSERT_TRUE(console.Open(nullptr));
    EXPECT_TRUE(WaitUntil([&] { return console.IsReady(); }));
}

TEST(TelnetConsole, ACommandOverTheLengthLimitIsRefusedWithAMessage) {
    ShellSim shell;
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    Aim(console, shell);
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return console.IsReady(); }));
    EXPECT_FALSE(console.Write("mkdir " + QByteArray(250, 'x') + "\r"));
    ASSERT_EQ(recorder.failures.size(), 1);
    EXPECT_TRUE(recorder.failures[0].contains(QStringLiteral("250")));
    ASSERT_TRUE(console.Write("mkdir short\r"));
    ASSERT_TRUE(WaitUntil([&] { return !LoadCommands(shell.Commands()).isEmpty(); }));
    EXPECT_EQ(LoadCommands(shell.Commands()), QList<QByteArray>{"mkdir short"});
}

TEST(TelnetConsole, ANewAddressDropsTheConnectionAndLogsInThere) {
    ShellSim first;
    ShellSim second;
    CTelnetConsole console;
    Aim(console, first);
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return console.IsReady(); }));
    Aim(console, second);
    ASSERT_TRUE(WaitUntil([&] { return second.Logins() == 1 && console.IsReady(); }));
    ASSERT_TRUE(console.Write("mkdir there\r"));
    ASSERT_TRUE(WaitUntil([&] { return !LoadCommands(second.Commands()).isEmpty(); }));
    EXPECT_TRUE(LoadCommands(first.Commands()).isEmpty());
}

// In the user's language, naming the address and port (here in Chinese).
TEST(TelnetConsole, AShellThatGoesAwayIsReported) {
    TempProgramFolder program(true);
    ShellSim shell;
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    Aim(console, shell);
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return console.IsReady(); }));
    shell.DropConnection();
    ASSERT_TRUE(WaitUntil([&] { return !recorder.failures.isEmpty(); }));
    EXPECT_EQ(recorder.failures,
              QStringList{CBase::GetLangText(98801_txt).arg(QStringLiteral("127.0.0.1")).arg(shell.Port())});
    EXPECT_FALSE(console.IsReady());
    EXPECT_FALSE(console.IsConnected());
}
