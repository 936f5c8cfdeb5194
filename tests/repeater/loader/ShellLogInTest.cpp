#include "repeater/loader/ShellLogIn.h"

#include <QList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kWaitMs = 10000;
const QByteArray kPrompt = "root@VTR2160:~# ";

// busybox's telnetd, login and shell as they answer what is typed: telnetd prints the issue (a site's banner)
// on connecting, login prints "VTR2160 login: " and prints it again after an empty line, answers a user name
// with "Password: " (the name echoed before it), reads the password without echo, then prints its motd, the
// shell its banner and prompt; a wrong password is answered "Login incorrect" and the log-in prompt again.
// The shell answers an empty line with its prompt again.
struct BusyboxPeer {
    QByteArray banner;
    QByteArray motd;
    bool askLogin = true;
    // The line a wrong password is answered with (a login that says nothing there: empty).
    QByteArray refusal = "Login incorrect\r\n";
    QByteArray password = "Ktmolxre";

    enum class Stage { User, Password, Shell } stage = Stage::User;
    QByteArray line;
    QList<QByteArray> users;
    int logins = 0;

    QByteArray Connect() {
        stage = askLogin ? Stage::User : Stage::Shell;
        return banner + (askLogin ? "\r\nVTR2160 login: " : "\r\n" + kPrompt);
    }

    QByteArray Type(QByteArrayView typed) {
        QByteArray out;
        for (const char c : typed) {
            if (c != '\n') {
                line += c;
                out += stage == Stage::Password ? QByteArray() : QByteArray(1, c);
                continue;
            }
            out += "\r\n"; // the echo, or login's new line after the password it read
            const QByteArray entered = std::exchange(line, {});
            switch (stage) {
            case Stage::User:
                if (entered.trimmed().isEmpty()) {
                    out += "VTR2160 login: ";
                } else {
                    users << entered;
                    out += "Password: ";
                    stage = Stage::Password;
                }
                break;
            case Stage::Password:
                if (users.last() == "root" && entered == password) {
                    ++logins;
                    out += motd + "\r\nBusyBox v1.13.2 built-in shell (ash)\r\n\r\n" + kPrompt;
                    stage = Stage::Shell;
                } else {
                    out += refusal + "VTR2160 login: ";
                    stage = Stage::User;
                }
                break;
            case Stage::Shell:
                out += kPrompt;
                break;
            }
        }
        return out;
    }
};

struct LogInRun {
    CShellLogIn::Outcome outcome = CShellLogIn::Outcome::Waiting;
    QByteArray awaited;
    BusyboxPeer::Stage peerStage = BusyboxPeer::Stage::User; // when the log-in ended
    QList<QByteArray> users;
    int logins = 0;
    bool refusalTold = true; // told on the piece that completed the refusal line, no later
};

// The log-in against the peer, its output held back for pauseMs after its first cutAt bytes (the time fed in
// as it passes), all else delivered as it is printed, in order; typed answers reach the peer at once.
LogInRun LogIn(BusyboxPeer peer, qsizetype cutAt, int pauseMs, const QByteArray& password = "Ktmolxre") {
    LogInRun run;
    CShellLogIn logIn(password, kWaitMs, 0);
    int64_t now = 0;
    QByteArray pending = peer.Connect();
    QByteArray delivered;
    bool paused = false;
    while (logIn.Result() == CShellLogIn::Outcome::Waiting) {
        if (!paused && delivered.size() == cutAt) {
            paused = true;
            now += pauseMs;
            logIn.Tick(now);
            continue;
        }
        if (pending.isEmpty()) {
            now = logIn.Deadline(); // the peer waits for something typed: nothing more comes
            logIn.Tick(now);
            break;
        }
        qsizetype n = pending.size();
        if (!paused && delivered.size() < cutAt) {
            n = std::min(n, cutAt - delivered.size());
        }
        const QByteArray piece = pending.left(n);
        pending.remove(0, n);
        delivered += piece;
        const QByteArray typed = logIn.Receive(piece, now);
        pending += peer.Type(typed);
        if (!peer.refusal.isEmpty() && delivered.contains(peer.refusal) &&
            logIn.Result() != CShellLogIn::Outcome::Refused) {
            run.refusalTold = false;
        }
    }
    run.outcome = logIn.Result();
    run.awaited = logIn.Awaited().toByteArray();
    run.peerStage = peer.stage;
    run.users = peer.users;
    run.logins = peer.logins;
    return run;
}

// What the peer prints without a cut (its answers included), the range of the cuts tried.
qsizetype OutputSize(const BusyboxPeer& peer, const QByteArray& password) {
    BusyboxPeer copy = peer;
    CShellLogIn logIn(password, kWaitMs, 0);
    QByteArray pending = copy.Connect();
    qsizetype size = 0;
    while (!pending.isEmpty() && logIn.Result() == CShellLogIn::Outcome::Waiting) {
        const QByteArray piece = std::exchange(pending, {});
        size += piece.size();
        pending += copy.Type(logIn.Receive(piece, 0));
    }
    return size + 40; // and on past the end
}

} // namespace

// Banners and motd lines that hold "#" and "login:" ("Last login: ..."), the shell's output cut at every byte
// with a pause from a few ms up to the whole prompt wait: the log-in goes as it goes without a cut. It logs
// in as root once, only when the shell waits at its prompt, and a wrong password is told as soon as the
// "Login incorrect" line has come.
TEST(ShellLogIn, NoPauseAnywhereChangesTheLogIn) {
    using Outcome = CShellLogIn::Outcome;
    using Stage = BusyboxPeer::Stage;
    const auto peer = [](QByteArray banner, QByteArray motd, bool askLogin = true,
                         QByteArray refusal = "Login incorrect\r\n") {
        BusyboxPeer p;
        p.banner = std::move(banner);
        p.motd = std::move(motd);
        p.askLogin = askLogin;
        p.refusal = std::move(refusal);
        return p;
    };
    const QByteArray lastLogIn = "Last login: Mon Jan  1 10:00:00 UTC 2024 from 10.0.0.1\r\n";
    const struct {
        const char* what;
        BusyboxPeer peer;
        QByteArray password;
        Outcome outcome;
        QList<QByteArray> users;
    } cases[] = {
        {"plain", peer({}, {}), "Ktmolxre", Outcome::LoggedIn, {"root"}},
        {"banner with #",
         peer("\r\nWelcome to repeater site #7\r\n# Authorised users only #\r\n", {}),
         "Ktmolxre",
         Outcome::LoggedIn,
         {"root"}},
        {"banner with login:",
         peer("\r\nPlease login: as root, site #3 login: here\r\n", {}),
         "Ktmolxre",
         Outcome::LoggedIn,
         {"root"}},
        {"last login", peer({}, lastLogIn), "Ktmolxre", Outcome::LoggedIn, {"root"}},
        {"motd with # and login:",
         peer("Site #7\r\n", "Notice #12: login: only for service\r\n" + lastLogIn),
         "Ktmolxre",
         Outcome::LoggedIn,
         {"root"}},
        {"no log-in asked, banner with #",
         peer("Site #7 # maintenance\r\n", {}, false),
         "Ktmolxre",
         Outcome::LoggedIn,
         {}},
        {"wrong password", peer("Welcome to site #7\r\n", lastLogIn), "wrong", Outcome::Refused, {"root"}},
        {"wrong password, asked again without a word",
         peer({}, {}, true, {}),
         "wrong",
         Outcome::AskedAgain,
         {"root"}},
    };
    for (const auto& c : cases) {
        const LogInRun whole = LogIn(c.peer, -1, 0, c.password);
        ASSERT_EQ(whole.outcome, c.outcome) << c.what;
        const qsizetype size = OutputSize(c.peer, c.password);
        for (const int pauseMs : {5, 1001, 1500, kWaitMs - 1}) {
            for (qsizetype cut = 1; cut < size; ++cut) {
                SCOPED_TRACE(testing::Message()
                             << c.what << ", cut after byte " << cut << ", " << pauseMs << " ms");
                const LogInRun run = LogIn(c.peer, cut, pauseMs, c.password);
                ASSERT_EQ(run.outcome, c.outcome);
                EXPECT_EQ(run.users, c.users) << "root typed once, as the user name";
                EXPECT_TRUE(run.refusalTold);
                if (c.outcome == Outcome::LoggedIn) {
                    EXPECT_EQ(run.peerStage, Stage::Shell) << "logged in only at the shell's prompt";
                    EXPECT_EQ(run.logins, c.peer.askLogin ? 1 : 0);
                }
            }
        }
    }
}

// A pause longer than the wait for a prompt ends the log-in naming the prompt awaited; the wait runs from
// the start of each prompt's wait, whatever came before.
TEST(ShellLogIn, APromptLaterThanItsWaitIsNamed) {
    BusyboxPeer peer;
    const QByteArray greeting = peer.Connect();
    EXPECT_EQ(LogIn(peer, greeting.size() - 3, kWaitMs + 1).awaited, "login:");
    EXPECT_EQ(LogIn(peer, greeting.size() - 3, kWaitMs + 1).outcome, CShellLogIn::Outcome::NoPrompt);

    // Silence after a prompt that ends a line going on: no log-in prompt has come.
    CShellLogIn logIn("Ktmolxre", kWaitMs, 0);
    EXPECT_EQ(logIn.Receive("\r\nWelcome to site #", 0), CShellLogIn::kAskAgain);
    logIn.Tick(kWaitMs - 1);
    EXPECT_EQ(logIn.Result(), CShellLogIn::Outcome::Waiting);
    EXPECT_TRUE(logIn.Receive("7\r\n", kWaitMs - 1).isEmpty());
    logIn.Tick(kWaitMs);
    EXPECT_EQ(logIn.Result(), CShellLogIn::Outcome::NoPrompt);
    EXPECT_EQ(logIn.Awaited(), "login:");
}
