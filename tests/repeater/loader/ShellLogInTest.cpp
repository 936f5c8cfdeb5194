#include "repeater/loader/ShellLogIn.h"

#include "BusyboxLogIn.h"

#include "repeater/loader/TerminalText.h"

#include <QList>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

constexpr int kWaitMs = 10000;
const QByteArray kPrompt = "root@VTR2160:~# ";
const QByteArray kPassword = "Ktmolxre";

// busybox's telnetd, login and ash on a pseudo-terminal set as telnetd sets it (echo on, CR LF out), behind
// a link slower than the peer: everything the peer prints is already printed when the log-in sees its first
// piece, so what is typed reaches whatever reads at that moment (login at its name prompt, not the banner).
// The terminal echoes typed input as it comes (so prompts asked again bunch on one line), except while login
// reads the password. login asks again after an empty name and ends the session at the tenth; after a name
// it throws away what was typed ahead and asks for the password; a wrong password is answered
// "Login incorrect" and the log-in prompt again. ash answers each line, "echo $((A*B))" with the product.
struct BusyboxPeer {
    QByteArray banner;
    QByteArray motd;
    bool askLogin = true;
    bool cursorQuery = false; // ash's line editor asks where the cursor is after each prompt
    // The line a wrong password is answered with (a login that says nothing there: empty).
    QByteArray refusal = "Login incorrect\r\n";
    QByteArray prompt = kPrompt; // the shell's

    enum class Stage { User, Password, Shell, Closed } stage = Stage::User;
    QByteArray line;
    QList<QByteArray> users;
    QList<QByteArray> passwordLines;
    QList<QByteArray> commands;
    int emptyUsers = 0;
    int logins = 0;

    QByteArray ShellPrompt() const { return prompt + (cursorQuery ? "\x1b[6n" : ""); }

    QByteArray Connect() {
        stage = askLogin ? Stage::User : Stage::Shell;
        return banner + (askLogin ? "\r\nVTR2160 login: " : "\r\n" + ShellPrompt());
    }

    QByteArray Type(QByteArrayView typed) {
        QByteArray out;
        for (qsizetype i = 0; i < typed.size() && stage != Stage::Closed; ++i) {
            const char c = typed[i];
            if (stage != Stage::Password) {
                out += c == '\n' ? QByteArray("\r\n") : QByteArray(1, c);
            }
            if (c != '\n') {
                line += c;
                continue;
            }
            const QByteArray entered = std::exchange(line, {});
            switch (stage) {
            case Stage::User:
                users << entered.trimmed();
                if (entered.trimmed().isEmpty()) {
                    out += ++emptyUsers == 10 ? QByteArray() : QByteArray("VTR2160 login: ");
                    stage = emptyUsers == 10 ? Stage::Closed : stage;
                    break;
                }
                // Typed ahead of the password prompt: echoed, then thrown away.
                for (++i; i < typed.size(); ++i) {
                    out += typed[i] == '\n' ? QByteArray("\r\n") : QByteArray(1, typed[i]);
                }
                out += "Password: ";
                stage = Stage::Password;
                break;
            case Stage::Password:
                passwordLines << entered;
                out += "\r\n";
                if (users.last() == "root" && entered == kPassword) {
                    ++logins;
                    out += motd + "\r\nBusyBox v1.35.0 built-in shell (ash)\r\n\r\n" + ShellPrompt();
                    stage = Stage::Shell;
                } else {
                    out += refusal + "VTR2160 login: ";
                    stage = Stage::User;
                }
                break;
            case Stage::Shell: {
                commands << entered;
                static const QRegularExpression product(QStringLiteral(R"(^echo \$\(\((\d+)\*(\d+)\)\)$)"));
                const QRegularExpressionMatch m = product.match(QString::fromLatin1(entered));
                if (m.hasMatch()) {
                    out +=
                        QByteArray::number(m.captured(1).toLongLong() * m.captured(2).toLongLong()) + "\r\n";
                } else if (!entered.trimmed().isEmpty()) {
                    out += "-sh: " + entered.trimmed() + ": not found\r\n";
                }
                out += ShellPrompt();
                break;
            }
            case Stage::Closed:
                break;
            }
        }
        return out;
    }
};

struct LogInRun {
    CShellLogIn::Outcome outcome = CShellLogIn::Outcome::Waiting;
    QByteArray awaited;
    BusyboxPeer peer;        // as the log-in left it
    bool refusalTold = true; // told on the piece that completed the refusal line, no later
};

// The log-in against the peer as the console runs it (the control sequences taken out first). The peer's
// output is delivered in pieces that end at the cuts, with a pause of pauseMs at each (the time fed in as
// it passes); what is typed reaches the peer at once.
LogInRun LogIn(BusyboxPeer peer, const std::set<qsizetype>& cuts, int pauseMs,
               const QByteArray& password = kPassword) {
    LogInRun run;
    CTerminalText terminal;
    CShellLogIn logIn(password, kWaitMs, 0);
    int64_t now = 0;
    QByteArray pending = peer.Connect();
    qsizetype delivered = 0;
    QByteArray shown;
    while (logIn.Result() == CShellLogIn::Outcome::Waiting) {
        if (pending.isEmpty()) {
            now = logIn.Deadline(); // the peer waits for something typed: nothing more comes
            pending += peer.Type(logIn.Tick(now));
            continue;
        }
        const auto next = cuts.upper_bound(delivered);
        const qsizetype n = next == cuts.end() ? pending.size() : std::min(pending.size(), *next - delivered);
        const QByteArray piece = pending.left(n);
        pending.remove(0, n);
        delivered += n;
        const QByteArray typed = logIn.Receive(terminal.Take(piece), now);
        pending += peer.Type(typed);
        shown += piece;
        if (!peer.refusal.isEmpty() && shown.contains(peer.refusal) &&
            logIn.Result() != CShellLogIn::Outcome::Refused) {
            run.refusalTold = false;
        }
        if (cuts.count(delivered) != 0) {
            now += pauseMs;
            pending += peer.Type(logIn.Tick(now));
        }
    }
    run.outcome = logIn.Result();
    run.awaited = logIn.Awaited().toByteArray();
    run.peer = peer;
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
        pending += copy.Type(logIn.Receive(CTerminalText().Take(piece), 0));
    }
    return size + 40; // and on past the end
}

BusyboxPeer Peer(QByteArray banner, QByteArray motd = {}) {
    BusyboxPeer p;
    p.banner = std::move(banner);
    p.motd = std::move(motd);
    return p;
}

const QByteArray kFramedBanner = "#################################\r\n"
                                 "#  Repeater site 7 - staff only #\r\n"
                                 "#################################\r\n";
const QByteArray kBoxBanner =
    "#########\r\n#########\r\n#       #\r\n#       #\r\n#  R7   #\r\n#########\r\n";

struct LogInCase {
    const char* what;
    BusyboxPeer peer;
    QByteArray password;
    CShellLogIn::Outcome outcome;
    QList<QByteArray> users; // the names login read
};

std::vector<LogInCase> Cases() {
    using Outcome = CShellLogIn::Outcome;
    BusyboxPeer cursor = Peer({}, kLastLogIn);
    cursor.cursorQuery = true;
    BusyboxPeer open = Peer("Site #7 # maintenance\r\n# # #\r\n");
    open.askLogin = false;
    // A login that says nothing of a refusal, behind a banner holding the line the command's answer is.
    BusyboxPeer silent = Peer("94011\r\n");
    silent.refusal.clear();
    BusyboxPeer notRoot = Peer("Welcome to site #7\r\n", kLastLogIn);
    notRoot.prompt = "service@VTR2160:~$ ";
    return {
        {"plain", Peer({}), kPassword, Outcome::LoggedIn, {"root"}},
        {"#-framed banner", Peer(kFramedBanner), kPassword, Outcome::LoggedIn, {"root"}},
        {"box banner with two equal rows", Peer(kBoxBanner), kPassword, Outcome::LoggedIn, {"root"}},
        {"motd with Last login: and two equal # rows",
         Peer({}, kLastLogIn + "#       #\r\n#       #\r\n"),
         kPassword,
         Outcome::LoggedIn,
         {"root"}},
        {"cursor query after each prompt", cursor, kPassword, Outcome::LoggedIn, {"root"}},
        {"Please login: as root",
         Peer("Please login: as root\r\nService account: root\r\n"),
         kPassword,
         Outcome::LoggedIn,
         {"root"}},
        {"Password policy in the banner",
         Peer("Password policy: 8 characters, changed every 90 days\r\nPassword: ask the site owner\r\n"),
         kPassword,
         Outcome::LoggedIn,
         {"root"}},
        {"banner with # and login:",
         Peer("\r\nPlease login: as root, site #3 login: here\r\n# Authorised users only #\r\n"),
         kPassword,
         Outcome::LoggedIn,
         {"root"}},
        {"motd with # and login:",
         Peer("Site #7\r\n", "Notice #12: login: only for service\r\n" + kLastLogIn),
         kPassword,
         Outcome::LoggedIn,
         {"root"}},
        {"no log-in asked, banner with #", open, kPassword, Outcome::LoggedIn, {}},
        {"wrong password", Peer("Welcome to site #7\r\n", kLastLogIn), "wrong", Outcome::Refused, {"root"}},
        {"wrong password, asked again without a word", silent, "wrong", Outcome::AskedAgain, {"root"}},
        {"a shell prompt that is not root's", notRoot, kPassword, Outcome::NotRoot, {"root"}},
    };
}

void ExpectSound(const LogInCase& c, const LogInRun& run) {
    using Outcome = CShellLogIn::Outcome;
    ASSERT_EQ(run.outcome, c.outcome);
    EXPECT_LE(run.peer.emptyUsers, kEmptyLineBound);
    // Nothing but the password reached the password prompt.
    EXPECT_EQ(run.peer.passwordLines, c.peer.askLogin ? QList<QByteArray>{c.password} : QList<QByteArray>{});
    if (c.outcome == Outcome::AskedAgain) {
        EXPECT_EQ(run.peer.users.value(0), "root");
        EXPECT_EQ(run.peer.users.size(), 2) << "nothing typed past the second ask";
    } else {
        EXPECT_EQ(run.peer.users, c.users) << "root typed once, as the user name";
    }
    EXPECT_TRUE(run.refusalTold);
    if (c.outcome == Outcome::LoggedIn) {
        EXPECT_EQ(run.peer.stage, BusyboxPeer::Stage::Shell) << "logged in only at the shell";
        EXPECT_EQ(run.peer.logins, c.peer.askLogin ? 1 : 0);
    }
}

} // namespace

// Banners and motds that hold "#", "login:" and "Password", the shell's cursor query after its prompts, a
// wrong password: the shell's output cut at every byte with a pause from a few ms up to the whole prompt
// wait. The log-in goes as it goes without a cut: root is the only name login reads, the password the only
// line its password prompt reads, no empty line is counted against the log-in, and a wrong password is told
// as soon as the "Login incorrect" line has come.
TEST(ShellLogIn, NoPlaceOrPauseOfACutChangesTheLogIn) {
    for (const LogInCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        ExpectSound(c, LogIn(c.peer, {}, 0, c.password));
        const qsizetype size = OutputSize(c.peer, c.password);
        for (const int pauseMs : {5, kWaitMs - 1}) {
            for (qsizetype cut = 1; cut < size; ++cut) {
                SCOPED_TRACE(testing::Message() << "cut after byte " << cut << ", " << pauseMs << " ms");
                ExpectSound(c, LogIn(c.peer, {cut}, pauseMs, c.password));
                if (HasFatalFailure() || HasNonfatalFailure()) {
                    return;
                }
            }
        }
    }
}

// The same in 1-byte pieces, and cut at random into many pieces.
TEST(ShellLogIn, NoCutsIntoManyPiecesChangeTheLogIn) {
    std::mt19937 random(89);
    for (const LogInCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const qsizetype size = OutputSize(c.peer, c.password);
        std::set<qsizetype> everyByte;
        for (qsizetype at = 1; at < size; ++at) {
            everyByte.insert(at);
        }
        ExpectSound(c, LogIn(c.peer, everyByte, 1, c.password));
        for (int round = 0; round < 50; ++round) {
            std::set<qsizetype> cuts;
            for (int i = 0; i < 30; ++i) {
                cuts.insert(std::uniform_int_distribution<qsizetype>(1, size - 1)(random));
            }
            SCOPED_TRACE(round);
            ExpectSound(c, LogIn(c.peer, cuts, 100, c.password));
            if (HasFatalFailure() || HasNonfatalFailure()) {
                return;
            }
        }
    }
}

// A pause longer than the wait for a prompt ends the log-in naming the prompt awaited; the wait runs from
// the start of each prompt's wait, whatever came before.
TEST(ShellLogIn, APromptLaterThanItsWaitIsNamed) {
    BusyboxPeer peer;
    const qsizetype greeting = peer.Connect().size();
    EXPECT_EQ(LogIn(peer, {greeting - 3}, kWaitMs + 1).awaited, "login:");
    EXPECT_EQ(LogIn(peer, {greeting - 3}, kWaitMs + 1).outcome, CShellLogIn::Outcome::NoPrompt);

    // Silence after a line that goes on: no log-in prompt has come.
    CShellLogIn logIn(kPassword, kWaitMs, 0);
    EXPECT_TRUE(logIn.Receive("\r\nWelcome to site #", 0).isEmpty());
    logIn.Tick(kWaitMs - 1);
    EXPECT_EQ(logIn.Result(), CShellLogIn::Outcome::Waiting);
    EXPECT_TRUE(logIn.Receive("7\r\n", kWaitMs - 1).isEmpty());
    logIn.Tick(kWaitMs);
    EXPECT_EQ(logIn.Result(), CShellLogIn::Outcome::NoPrompt);
    EXPECT_EQ(logIn.Awaited(), "login:");
}

// A login that throws the name away every time it is typed (its echo on a line of its own, then the prompt
// again): the name is typed again only a few times.
TEST(ShellLogIn, TheNameIsTypedAgainOnlyAFewTimes) {
    CShellLogIn logIn(kPassword, kWaitMs, 0);
    int names = 0;
    QByteArray typed = logIn.Receive("\r\nVTR2160 login: ", 0);
    while (typed == "root\n" && names < 10) {
        ++names;
        typed = logIn.Receive("\r\nroot\r\nVTR2160 login: ", 0);
    }
    EXPECT_EQ(names, 3);
    EXPECT_TRUE(typed.isEmpty());
}

// What the terminal showed, piece by piece, and what the log-in typed at each: the name ("N"), the password
// ("P"), the command only a shell answers ("C") or nothing (""), the log-in ending on the last piece. The
// terminal echoes what is typed where its output stands, so the echo of a name typed into a banner still
// being written stands inside the banner; login throws such a name away and asks after the banner.
struct Transcript {
    const char* what;
    std::vector<std::pair<QByteArray, const char*>> steps;
    CShellLogIn::Outcome outcome;
};

TEST(ShellLogIn, TheTerminalsEchoDecidesWhatIsTyped) {
    using Outcome = CShellLogIn::Outcome;
    const QByteArray shell = "\r\n\r\nBusyBox v1.35.0 built-in shell (ash)\r\n\r\nVTR2160:~# ";
    const QByteArray proof = QByteArray(CShellLogIn::kProof) + "\r\n94011\r\nVTR2160:~# ";
    const std::vector<Transcript> transcripts = {
        {"a name typed into a banner written a line at a time is typed again at login's prompt",
         {{"#########\r\n#  ", "N"},
          {"     #\r\nroot\r\n# R7  #\r\n#########\r\nVTR2160 login: ", "N"},
          {"root\r\nPassword: ", "P"},
          {shell, "C"},
          {proof, ""}},
         Outcome::LoggedIn},
        {"a name typed into a banner written at once lands inside one of its lines",
         {{"########\r\n# ", "N"},
          {"Legal notice: authorised use only #\r\n# All access is logged #root\r\n\r\n########\r\nVTR2160 "
           "login: ",
           "N"},
          {"root\r\nPassword: ", "P"},
          {shell, "C"},
          {proof, ""}},
         Outcome::LoggedIn},
        {"a banner's Password: line after the name's echo gets no password",
         {{"#  ", "N"},
          {"   #\r\nroot\r\nPassword:", ""},
          {" ask the site owner\r\nForgot your Password:", ""},
          {"\r\nVTR2160 login: ", "N"},
          {"root\r\nPassword: ", "P"},
          {shell, "C"},
          {proof, ""}},
         Outcome::LoggedIn},
        {"a banner's \"login:\" lines, each after the echo, do not use up the names",
         {{"Please login:", "N"},
          {"\r\nroot\r\nSite 7\r\nPlease login:", "N"},
          {"\r\nroot\r\nStaff only\r\nPlease login:", "N"},
          {"\r\nroot\r\nNorth\r\nPlease login:", "N"},
          {"\r\nroot\r\nVTR2160 login: ", "N"},
          {"root\r\nPassword: ", "P"},
          {shell, "C"},
          {proof, ""}},
         Outcome::LoggedIn},
        {"a name typed between login's flush and its prompt is read all the same",
         {{"Site #7 # ", "N"}, {"\r\nroot\r\nVTR2160 login: Password: ", "P"}, {shell, "C"}, {proof, ""}},
         Outcome::LoggedIn},
        {"the motd's Last login: cut, then a motd line ending Password:, then the shell",
         {{"VTR2160 login: ", "N"},
          {"root\r\nPassword: ", "P"},
          {"\r\nLast login:", "C"},
          {" Mon Jan  1 10:00:00 UTC 2024 from 10.0.0.1\r\necho $((31337*3))\r\nForgot your Password:", ""},
          {"\r\n" + shell + proof, ""}},
         Outcome::LoggedIn},
        {"a refusal is a line of its own",
         {{"VTR2160 login: ", "N"},
          {"root\r\nPassword: ", "P"},
          {"\r\nNotice: Login incorrect\r\nLogin incorrect attempts: 2\r\nLogin incorrect\rXY\r\n", ""},
          {"Login incorrect\r\n", ""}},
         Outcome::Refused},
        {"login takes the command for a user name after a wrong password",
         {{"VTR2160 login: ", "N"},
          {"root\r\nPassword: ", "P"},
          {"\r\nVTR2160 login: ", "C"},
          {"echo $((31337*3))\r\nPassword: ", ""}},
         Outcome::AskedAgain},
    };
    for (const Transcript& t : transcripts) {
        SCOPED_TRACE(t.what);
        CShellLogIn logIn(kPassword, kWaitMs, 0);
        for (const auto& [text, typed] : t.steps) {
            SCOPED_TRACE(text.toStdString());
            EXPECT_EQ(logIn.Result(), Outcome::Waiting) << "the log-in ends only on its last piece";
            const QByteArray answer = logIn.Receive(text, 0);
            const QByteArray expected = QByteArrayView(typed) == "N"   ? QByteArray("root\n")
                                        : QByteArrayView(typed) == "P" ? kPassword + '\n'
                                        : QByteArrayView(typed) == "C"
                                            ? QByteArray(CShellLogIn::kProof) + '\n'
                                            : QByteArray();
            EXPECT_EQ(answer, expected);
        }
        EXPECT_EQ(logIn.Result(), t.outcome);
    }
}

// A banner larger than the terminal, written at once, stopped for room right after a blank: the echo of the
// name typed into it reads like a banner line ending "as root". Login asks after the banner; the name is not
// typed at once (the echo may still be on its way behind the prompt, login reading), but once nothing more
// came for a whole wait.
TEST(ShellLogIn, ANameWhoseEchoDoesNotTellIsTypedAgainAfterAWholeWait) {
    CShellLogIn logIn(kPassword, kWaitMs, 0);
    EXPECT_EQ(logIn.Receive("########\r\n#   ", 0), "root\n");
    EXPECT_TRUE(logIn.Receive("Notice: all access is logged root\r\n  #\r\n########\r\nVTR2160 login: ", 10)
                    .isEmpty());
    EXPECT_TRUE(logIn.Tick(kWaitMs).isEmpty()) << "the wait runs from login's prompt";
    EXPECT_EQ(logIn.Result(), CShellLogIn::Outcome::Waiting);
    EXPECT_EQ(logIn.Tick(10 + kWaitMs), "root\n");
    bool secret = false;
    EXPECT_EQ(logIn.Receive("root\r\nPassword: ", 10 + kWaitMs, &secret), kPassword + '\n');
    EXPECT_TRUE(secret);

    // The echo on its way: it comes, right behind the prompt, before the wait is over.
    CShellLogIn late(kPassword, kWaitMs, 0);
    EXPECT_EQ(late.Receive("########\r\n#   ", 0), "root\n");
    EXPECT_TRUE(late.Receive("Notice: log in as root\r\n########\r\nVTR2160 login: ", 10).isEmpty());
    EXPECT_TRUE(late.Tick(kWaitMs - 1).isEmpty());
    EXPECT_EQ(late.Receive("root\r\nPassword: ", kWaitMs - 1), kPassword + '\n');
}
