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
// it throws away what was typed ahead and asks for the password (for root without a password it asks none
// and starts the shell at once); a wrong password is answered "Login incorrect" and the log-in prompt again.
// ash answers each line, "echo $((A*B))" with the product.
struct BusyboxPeer {
    QByteArray banner;
    QByteArray motd;
    bool askLogin = true;
    bool noPassword = false;  // root has no password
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
    QByteArray Shell() const {
        return motd + "\r\nBusyBox v1.35.0 built-in shell (ash)\r\n\r\n" + ShellPrompt();
    }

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
                if (noPassword && entered.trimmed() == "root") {
                    ++logins; // what is typed ahead goes to the shell
                    out += Shell();
                    stage = Stage::Shell;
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
                    out += Shell();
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
    int64_t tookMs = 0;      // from the connection to the outcome
    int64_t toldAfterMs = 0; // from the last text to the outcome
};

// The log-in against the peer as the console runs it (the control sequences taken out first). The peer's
// output is delivered in pieces that end at the cuts, with a pause of pauseMs at each (time passes, the
// log-in ticked whenever it has something to decide; what it types meanwhile is answered behind what the
// network holds); what is typed reaches the peer at once.
LogInRun LogIn(BusyboxPeer peer, const std::set<qsizetype>& cuts, int pauseMs,
               const QByteArray& password = kPassword) {
    LogInRun run;
    CTerminalText terminal;
    CShellLogIn logIn(password, kWaitMs, 0);
    int64_t now = 0;
    int64_t lastText = 0;
    QByteArray pending = peer.Connect();
    qsizetype delivered = 0;
    const auto tick = [&] {
        now = std::max(now, logIn.Due());
        pending += peer.Type(logIn.Tick(now));
    };
    while (logIn.Result() == CShellLogIn::Outcome::Waiting) {
        if (pending.isEmpty()) {
            tick(); // the peer waits for something typed: nothing more comes
            continue;
        }
        const auto next = cuts.upper_bound(delivered);
        const qsizetype n = next == cuts.end() ? pending.size() : std::min(pending.size(), *next - delivered);
        const QByteArray piece = pending.left(n);
        pending.remove(0, n);
        delivered += n;
        lastText = now;
        pending += peer.Type(logIn.Receive(terminal.Take(piece), now));
        if (cuts.count(delivered) != 0) {
            const int64_t until = now + pauseMs;
            while (logIn.Result() == CShellLogIn::Outcome::Waiting && logIn.Due() <= until) {
                tick();
            }
            now = until;
        }
    }
    run.outcome = logIn.Result();
    run.awaited = logIn.Awaited().toByteArray();
    run.peer = peer;
    run.tookMs = now;
    run.toldAfterMs = now - lastText;
    return run;
}

// What the peer prints without a cut (its answers included), the range of the cuts tried.
qsizetype OutputSize(const BusyboxPeer& peer, const QByteArray& password) {
    BusyboxPeer copy = peer;
    CShellLogIn logIn(password, kWaitMs, 0);
    int64_t now = 0;
    QByteArray pending = copy.Connect();
    qsizetype size = 0;
    while (logIn.Result() == CShellLogIn::Outcome::Waiting) {
        if (pending.isEmpty()) {
            now = logIn.Due();
            pending += copy.Type(logIn.Tick(now));
            continue;
        }
        const QByteArray piece = std::exchange(pending, {});
        size += piece.size();
        pending += copy.Type(logIn.Receive(CTerminalText().Take(piece), now));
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
    BusyboxPeer noPassword = Peer("Site #7 # North\r\n", kLastLogIn + "#  Welcome  #\r\n");
    noPassword.noPassword = true;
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
        {"banner lines ending login:",
         Peer("Please login:\r\nSite 7 login:\r\nNorth login:\r\nStaff login:\r\n"),
         kPassword,
         Outcome::LoggedIn,
         {"root"}},
        {"banner line root after a # line",
         Peer("#####\r\nSite #7 # \r\nroot\r\nAuthorised use only\r\n"),
         kPassword,
         Outcome::LoggedIn,
         {"root"}},
        {"box with root rows",
         Peer("#########\r\n#  R7   # \r\n#root\r\n  root\r\n# root  #\r\n#########\r\n"),
         kPassword,
         Outcome::LoggedIn,
         {"root"}},
        {"motd with # and login:",
         Peer("Site #7\r\n", "Notice #12: login: only for service\r\n" + kLastLogIn),
         kPassword,
         Outcome::LoggedIn,
         {"root"}},
        {"motd quoting Login incorrect",
         Peer({}, "Login incorrect\r\n"),
         kPassword,
         Outcome::LoggedIn,
         {"root"}},
        {"motd quoting Login incorrect with blanks, after Last login:",
         Peer("Site #7\r\n", kLastLogIn + "  Login incorrect  \r\nLogin incorrect\r\nLast login:\r\n"),
         kPassword,
         Outcome::LoggedIn,
         {"root"}},
        {"root without a password", noPassword, kPassword, Outcome::LoggedIn, {"root"}},
        {"root without a password, no console password", noPassword, {}, Outcome::LoggedIn, {"root"}},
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
    EXPECT_EQ(run.peer.passwordLines,
              c.peer.askLogin && !c.peer.noPassword ? QList<QByteArray>{c.password} : QList<QByteArray>{});
    if (c.outcome == Outcome::AskedAgain) {
        EXPECT_EQ(run.peer.users.value(0), "root");
        EXPECT_EQ(run.peer.users.size(), 2) << "nothing typed past the second ask";
    } else {
        EXPECT_EQ(run.peer.users, c.users) << "root typed once, as the user name";
    }
    if (c.outcome == Outcome::Refused) {
        // Told once login asked again and nothing more came for the quiet that shows it.
        EXPECT_LE(run.toldAfterMs, CShellLogIn::kQuietMs);
        EXPECT_EQ(run.peer.users, c.users) << "nothing typed at login after the refusal";
    }
    if (c.outcome == Outcome::LoggedIn) {
        EXPECT_EQ(run.peer.stage, BusyboxPeer::Stage::Shell) << "logged in only at the shell";
        EXPECT_EQ(run.peer.logins, c.peer.askLogin ? 1 : 0);
    }
    // Login asked all along: no whole prompt wait.
    EXPECT_LT(run.tookMs, kWaitMs);
}

} // namespace

// Banners and motds that hold "#", "login:", "Password", "root" and "Login incorrect", the shell's cursor
// query after its prompts, root without a password, a wrong password: the shell's output cut at every byte
// with a pause of a few ms or of almost the quiet that shows login waiting. The log-in goes as it goes
// without a cut: root is the only name login reads, the password the only line its password prompt reads, no
// empty line is counted against the log-in, a wrong password is told once login asked again, and no whole
// prompt wait passes.
TEST(ShellLogIn, NoPlaceOrPauseOfACutChangesTheLogIn) {
    for (const LogInCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        ExpectSound(c, LogIn(c.peer, {}, 0, c.password));
        const qsizetype size = OutputSize(c.peer, c.password);
        for (const int pauseMs : {5, CShellLogIn::kQuietMs - 1}) {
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

// The wait for a prompt runs from the last text that came: a peer still writing is not silent, however long
// it writes, up to the log-in's overall bound. A pause longer than the wait ends the log-in naming the prompt
// awaited.
TEST(ShellLogIn, AWaitRunsFromTheLastTextUpToTheOverallBound) {
    BusyboxPeer peer;
    const qsizetype greeting = peer.Connect().size();
    EXPECT_EQ(LogIn(peer, {greeting - 3}, kWaitMs + 1).awaited, "login:");
    EXPECT_EQ(LogIn(peer, {greeting - 3}, kWaitMs + 1).outcome, CShellLogIn::Outcome::NoPrompt);

    // A line that goes on: its end came within the wait of its start.
    CShellLogIn logIn(kPassword, kWaitMs, 0);
    EXPECT_TRUE(logIn.Receive("\r\nWelcome to site #", 0).isEmpty());
    EXPECT_TRUE(logIn.Receive("7\r\n", kWaitMs - 1).isEmpty());
    logIn.Tick(kWaitMs + 1);
    EXPECT_EQ(logIn.Result(), CShellLogIn::Outcome::Waiting);
    EXPECT_EQ(logIn.Due(), 2 * kWaitMs - 1);
    logIn.Tick(2 * kWaitMs - 1);
    EXPECT_EQ(logIn.Result(), CShellLogIn::Outcome::NoPrompt);
    EXPECT_EQ(logIn.Awaited(), "login:");

    // A banner that never ends: a line every few seconds, no prompt.
    CShellLogIn endless(kPassword, kWaitMs, 0, 60000);
    int64_t now = 0;
    for (; endless.Result() == CShellLogIn::Outcome::Waiting && now < 100000; now += 3000) {
        EXPECT_TRUE(endless.Receive("Site 7 notice line\r\n", now).isEmpty());
        endless.Tick(now);
    }
    EXPECT_EQ(endless.Result(), CShellLogIn::Outcome::StillSending);
    EXPECT_EQ(now - 3000, 60000) << "ended at its overall bound";
    EXPECT_EQ(endless.Awaited(), "login:");
}

// Login asking for the name again and again, quiet after each prompt (it throws each name away): the name is
// typed three times in all, each after the quiet, never at once.
TEST(ShellLogIn, TheNameIsTypedAgainOnlyAFewTimes) {
    CShellLogIn logIn(kPassword, kWaitMs, 0);
    int names = 0;
    int64_t now = 0;
    QByteArray typed = logIn.Receive("\r\nVTR2160 login: ", now);
    while (typed == "root\n" && names < 10) {
        ++names;
        EXPECT_TRUE(logIn.Receive("\r\nroot\r\nVTR2160 login: ", now += 5).isEmpty());
        EXPECT_TRUE(logIn.Tick(now + CShellLogIn::kQuietMs - 1).isEmpty());
        now = logIn.Due();
        typed = logIn.Tick(now);
    }
    EXPECT_EQ(names, 3);
    EXPECT_TRUE(typed.isEmpty());
    EXPECT_EQ(logIn.Result(), CShellLogIn::Outcome::NoPrompt);
    EXPECT_EQ(logIn.Awaited(), "Password") << "login read the name and asked for it again";
}

// What the terminal showed, piece by piece with the time it came (a piece without text: nothing came until
// then), and what the log-in typed at each: the name ("N"), the password ("P"), the command only a shell
// answers ("C") or nothing (""), the log-in ending on the last step. The terminal echoes what is typed where
// its output stands, so the echo of a name typed into a banner still being written stands inside the banner;
// login throws such a name away and asks after the banner, then waits, silent.
struct TimedStep {
    QByteArray text;
    int64_t atMs;
    const char* typed;
};

struct Transcript {
    const char* what;
    std::vector<TimedStep> steps;
    CShellLogIn::Outcome outcome;
    QByteArray password = kPassword;
};

TEST(ShellLogIn, WhatLoginShowsDecidesWhatIsTyped) {
    using Outcome = CShellLogIn::Outcome;
    constexpr int64_t Q = CShellLogIn::kQuietMs;
    constexpr int64_t P = CShellLogIn::kPasswordPauseMs;
    const QByteArray shell = "\r\n\r\nBusyBox v1.35.0 built-in shell (ash)\r\n\r\nVTR2160:~# ";
    const QByteArray proof = QByteArray(CShellLogIn::kProof) + "\r\n94011\r\nVTR2160:~# ";
    const std::vector<Transcript> transcripts = {
        {"a name typed into a banner written a line at a time is typed again once login's prompt is quiet",
         {{"#########\r\n#  ", 0, "N"},
          {"     #\r\nroot\r\n# R7  #\r\n#########\r\nVTR2160 login: ", 10, ""},
          {{}, 10 + Q - 1, ""},
          {{}, 10 + Q, "N"},
          {"root\r\nPassword: ", 10 + Q + 5, ""},
          {{}, 10 + Q + 5 + P, "P"},
          {shell, 3000, "C"},
          {proof, 3001, ""}},
         Outcome::LoggedIn},
        {"a banner larger than the terminal: the echo stopped inside a line, login asking all along",
         {{"########\r\n#   ", 0, "N"},
          {"Notice: all access is logged root\r\n  #\r\n########\r\nVTR2160 login: ", 10, ""},
          {{}, 10 + Q, "N"},
          {"root\r\nPassword: ", 10 + Q + 1, ""},
          {{}, 10 + Q + 1 + P, "P"},
          {shell, 3000, "C"},
          {proof, 3001, ""}},
         Outcome::LoggedIn},
        // Login read the name at its own prompt through a slow link; the banner's own "root" line is no echo.
        {"a banner line root after the # the name was typed at, the echo behind login's prompt later",
         {{"#####\r\nSite #7 # ", 0, "N"},
          {"\r\nroot\r\nAuthorised use only\r\n\r\nVTR2160 login: ", 5, ""},
          {{}, 5 + Q - 1, ""},
          {"root\r\nPassword: ", 5 + Q - 1, ""},
          {{}, 5 + Q - 1 + P, "P"},
          {shell, 3000, "C"},
          {proof, 3001, ""}},
         Outcome::LoggedIn},
        {"a banner's Password: line after the name's echo gets no password",
         {{"#  ", 0, "N"},
          {"   #\r\nroot\r\nPassword:", 1, ""},
          {" ask the site owner\r\nForgot your Password:", 100, ""},
          {"\r\nVTR2160 login: ", 150, ""},
          {{}, 150 + Q, "N"},
          {"root\r\nPassword: ", 150 + Q + 1, ""},
          {{}, 150 + Q + 1 + P, "P"},
          {shell, 3000, "C"},
          {proof, 3001, ""}},
         Outcome::LoggedIn},
        {"a Password: that more text follows within the pause is no prompt of login's",
         {{"Please login: ", 0, "N"},
          {"root\r\nPassword: ", 1, ""},
          {"ask the site owner\r\n", 1 + P - 1, ""},
          {{}, 1 + P, ""},
          {"\r\nVTR2160 login: ", 300, ""},
          {{}, 300 + Q, "N"},
          {"root\r\nPassword: ", 300 + Q + 1, ""},
          {{}, 300 + Q + 1 + P - 1, ""},
          {{}, 300 + Q + 1 + P, "P"},
          {shell, 3000, "C"},
          {proof, 3001, ""}},
         Outcome::LoggedIn},
        {"a banner's login: lines, each followed by more, use up no name",
         {{"Please login:", 0, "N"},
          {"\r\nroot\r\nSite 7\r\nPlease login:", 10, ""},
          {"\r\nStaff only\r\nPlease login:", 20, ""},
          {"\r\nNorth\r\nPlease login:", 30, ""},
          {"\r\nVTR2160 login: ", 40, ""},
          {{}, 40 + Q, "N"},
          {"root\r\nPassword: ", 40 + Q + 1, ""},
          {{}, 40 + Q + 1 + P, "P"},
          {shell, 3000, "C"},
          {proof, 3001, ""}},
         Outcome::LoggedIn},
        {"a name typed between login's flush and its prompt is read all the same",
         {{"Site #7 # ", 0, "N"},
          {"\r\nroot\r\nVTR2160 login: Password: ", 5, ""},
          {{}, 5 + P, "P"},
          {shell, 3000, "C"},
          {proof, 3001, ""}},
         Outcome::LoggedIn},
        // A "#"-framed banner quiet for longer than the quiet after a "# ": the command went into the banner;
        // the name typed again at login's prompt then answers login's "Password:" with the password.
        {"a banner that took the command before login's prompt",
         {{"Site #7 # ", 0, "N"},
          {"root\r\n# Authorised # ", 5, ""},
          {{}, 5 + Q, "C"},
          {QByteArray(CShellLogIn::kProof) + "\r\n#####\r\nVTR2160 login: ", 5 + Q + 10, ""},
          {{}, 5 + 2 * Q + 10, "N"},
          {"root\r\nPassword: ", 5 + 2 * Q + 11, ""},
          {{}, 5 + 2 * Q + 11 + P, "P"},
          {shell, 6000, "C"},
          {proof, 6001, ""}},
         Outcome::LoggedIn},
        {"root without a password: the name's echo, the motd, the shell",
         {{"VTR2160 login: ", 0, "N"},
          {"root\r\nWelcome to site #7\r\n" + shell, 3, ""},
          {{}, 3 + Q, "C"},
          {proof, 3 + Q + 1, ""}},
         Outcome::LoggedIn},
        {"root without a password and no console password",
         {{"VTR2160 login: ", 0, "N"}, {"root\r\n" + shell, 3, ""}, {{}, 3 + Q, "C"}, {proof, 3 + Q + 1, ""}},
         Outcome::LoggedIn,
         {}},
        {"a shell that asks for no log-in runs the name",
         {{"\r\nVTR2160:~# ", 0, "N"},
          {"root\r\n-sh: root: not found\r\nVTR2160:~# ", 2, ""},
          {{}, 2 + Q, "C"},
          {proof, 2 + Q + 1, ""}},
         Outcome::LoggedIn},
        {"the motd's Last login: cut, then a motd line ending Password:, then the shell",
         {{"VTR2160 login: ", 0, "N"},
          {"root\r\nPassword: ", 1, ""},
          {{}, 1 + P, "P"},
          {"\r\nLast login:", 300, "C"},
          {" Mon Jan  1 10:00:00 UTC 2024 from 10.0.0.1\r\necho $((31337*3))\r\nForgot your Password:", 301,
           ""},
          {"\r\n" + shell + proof, 302, ""}},
         Outcome::LoggedIn},
        {"a motd that quotes Login incorrect, alone and after Last login:, then the shell",
         {{"VTR2160 login: ", 0, "N"},
          {"root\r\nPassword: ", 1, ""},
          {{}, 1 + P, "P"},
          {"\r\nLogin incorrect\r\nLast login:", 300, ""},
          {{}, 300 + Q - 1, ""},
          {" Mon Jan  1 10:00:00 UTC 2024 from 10.0.0.1\r\n  Login incorrect \r\n" + shell, 300 + Q - 1, "C"},
          {proof, 300 + Q, ""}},
         Outcome::LoggedIn},
        {"a refusal is login's line, then login asking again, quiet",
         {{"VTR2160 login: ", 0, "N"},
          {"root\r\nPassword: ", 1, ""},
          {{}, 1 + P, "P"},
          {"\r\nNotice: Login incorrect\r\nLogin incorrect attempts: 2\r\nLogin incorrect\rXY\r\n", 3000, ""},
          {"Login incorrect\r\nVTR2160 login: ", 3001, ""},
          {{}, 3001 + Q - 1, ""},
          {{}, 3001 + Q, ""}},
         Outcome::Refused},
        {"a refusal, then the end of the session",
         {{"VTR2160 login: ", 0, "N"},
          {"root\r\nPassword: ", 1, ""},
          {{}, 1 + P, "P"},
          {"\r\nLogin incorrect\r\n", 3000, ""},
          {"closed", 3001, ""}},
         Outcome::Refused},
        {"login takes the command for a user name after a wrong password",
         {{"VTR2160 login: ", 0, "N"},
          {"root\r\nPassword: ", 1, ""},
          {{}, 1 + P, "P"},
          {"\r\nVTR2160 login: ", 3000, "C"},
          {"echo $((31337*3))\r\nPassword: ", 3001, ""}},
         Outcome::AskedAgain},
    };
    for (const Transcript& t : transcripts) {
        SCOPED_TRACE(t.what);
        CShellLogIn logIn(t.password, kWaitMs, 0);
        for (const TimedStep& step : t.steps) {
            SCOPED_TRACE(testing::Message() << step.atMs << " ms: " << step.text.toStdString());
            EXPECT_EQ(logIn.Result(), Outcome::Waiting) << "the log-in ends only on its last step";
            bool secret = false;
            QByteArray answer;
            if (step.text == "closed") {
                logIn.Closed();
            } else if (step.text.isEmpty()) {
                if (!QByteArrayView(step.typed).isEmpty()) {
                    EXPECT_LE(logIn.Due(), step.atMs) << "a decision due by now";
                }
                answer = logIn.Tick(step.atMs, &secret);
            } else {
                EXPECT_GT(logIn.Due(), step.atMs) << "nothing due before the text came";
                answer = logIn.Receive(step.text, step.atMs, &secret);
            }
            const QByteArrayView typed(step.typed);
            const QByteArray expected = typed == "N"   ? QByteArray("root\n")
                                        : typed == "P" ? t.password + '\n'
                                        : typed == "C" ? QByteArray(CShellLogIn::kProof) + '\n'
                                                       : QByteArray();
            EXPECT_EQ(answer, expected);
            EXPECT_EQ(secret, typed == "P");
        }
        EXPECT_EQ(logIn.Result(), t.outcome);
    }
}
