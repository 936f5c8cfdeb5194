// The Telnet console's log-in against the simulated busybox login and ash (ShellSim keeps what the real ones
// do on a pseudo-terminal: the echo lands where the output stands, login throws away what was typed before
// each prompt, prints "Password:" before it turns the echo off, asks no password of root without one), behind
// banners and motds built at random from the parts sites use ("#" rows and boxes, lines ending "login:",
// "Password:" or "# ", lines "root", colours, window titles, "Last login: ...", a motd quoting "Login
// incorrect"), written at once, a line at a time with pauses or at a slow serial console's byte rate, passed
// on whole, cut at random or in 1-byte pieces, behind a Telnet server that negotiates (busybox's opening,
// inetutils' that waits for the answers, none) and sends commands after chosen texts, with 0xFF data bytes
// in the banner. Whatever the case: the log-in succeeds exactly when the password is right (or root has
// none), login reads nothing but the name as a user name, the password is typed once and only at login's
// password prompt and never shown, a refusal is told only when login refused, each option is answered once,
// and no log-in waits a whole prompt wait beyond the time its shell took to write.
//
// VORL_SHELL_LOGIN_SEED runs other cases, VORL_SHELL_LOGIN_CASES more of them (a failure prints both, the
// case's number and how it was built).
#include "repeater/loader/TelnetConsole.h"

#include "BusyboxLogIn.h"
#include "ConsoleWait.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "repeater/loader/ShellLogIn.h"
#include "repeatersim/ShellSim.h"
#include "support/TelnetCodes.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace {

constexpr int kGeneratedCases = 240;
constexpr int kShellsAtOnce = 48; // shells at once
const QByteArray kConsolePassword = "Ktmolxre";
// The log-in's wait for a prompt here: a log-in that waited a whole one took longer than its shell's writing
// and half of it, which no load makes of the quiet moments a log-in may wait.
constexpr int kPromptWaitMs = 30000;

uint32_t BaseSeed() {
    const QByteArray env = qgetenv("VORL_SHELL_LOGIN_SEED");
    return env.isEmpty() ? 95u : env.toUInt();
}

int CaseCount() {
    const QByteArray env = qgetenv("VORL_SHELL_LOGIN_CASES");
    return env.isEmpty() ? kGeneratedCases : std::max(1, env.toInt());
}

struct GeneratedCase {
    int number = 0;
    ShellSim::Script script;
    QByteArray password;
    int writingMs = 0; // how long the shell takes to write its banner and motd, at most
    std::string how;   // how it was built, for a failure
};

class CaseBuilder {
public:
    explicit CaseBuilder(uint32_t seed) : random_(seed) {}

    GeneratedCase Build(int number) {
        GeneratedCase c;
        c.number = number;
        ShellSim::Script& s = c.script;
        s.banner = Lines(Pick(0, 8), false);
        s.motd = Lines(Pick(0, 5), true);
        s.writerLineMs = Chance(2) ? -1 : Pick(0, 100);
        // A serial console bridged to Telnet: 2400, 9600 or 19200 baud.
        static const int kRates[] = {240, 960, 1920};
        s.writerBytesPerSecond = Chance(5) ? kRates[Pick(0, 2)] : 0;
        s.loginPromptDelayMs = Chance(4) ? Pick(1, 100) : 0;
        s.cursorQuery = Chance(3);
        s.noPassword = Chance(6);
        s.passwordEchoOffMs = Chance(3) ? Pick(1, 50) : 0;
        // A banner larger than what the terminal holds: the writer waits for room, and the echo of a name
        // typed meanwhile lands wherever it stopped.
        s.terminalBytes = Chance(4) ? Pick(8, 200) : 4096;
        s.loginFailDelayMs = 20;
        switch (Pick(0, 3)) {
        case 0:
            break; // passed on as written
        case 1:
            s.cuts = {static_cast<unsigned>(random_()), Pick(0, 40), Pick(2, 8)};
            break;
        case 2:
            s.bytePieceMs = Pick(0, 1);
            break;
        default:
            s.pauseAfterBytes = {Pick(1, static_cast<int>(s.banner.size() + s.motd.size()) + 60),
                                 Pick(5, 300)};
            break;
        }
        c.password = Chance(6)                   ? QByteArray("Ktmolxer")
                     : s.noPassword && Chance(2) ? QByteArray()
                                                 : kConsolePassword;
        const std::string telnet = AddTelnet(s, number);
        const qsizetype written = s.banner.size() + s.motd.size();
        c.writingMs = s.writerBytesPerSecond > 0 ? static_cast<int>(written * 1000 / s.writerBytesPerSecond)
                      : s.writerLineMs > 0
                          ? static_cast<int>(s.banner.count('\n') + s.motd.count('\n')) * s.writerLineMs
                          : 0;
        c.writingMs += s.loginPromptDelayMs + s.pauseAfterBytes.second;
        std::ostringstream how;
        how << "banner " << Quoted(s.banner) << "\nmotd " << Quoted(s.motd) << "\nwriter line ms "
            << s.writerLineMs << ", terminal " << s.terminalBytes << " bytes, login after "
            << s.loginPromptDelayMs << " ms, cursor query " << s.cursorQuery << ", cuts "
            << (s.cuts.seed ? std::to_string(*s.cuts.seed) : std::string("none")) << "/" << s.cuts.maxPauseMs
            << "/" << s.cuts.maxPieces << ", byte pieces " << s.bytePieceMs << " ms, pause after byte "
            << s.pauseAfterBytes.first << " for " << s.pauseAfterBytes.second << " ms, writer "
            << s.writerBytesPerSecond << " bytes/s, echo off after " << s.passwordEchoOffMs
            << " ms, root without a password " << s.noPassword << ", password " << c.password.toStdString()
            << "\n"
            << telnet;
        c.how = how.str();
        return c;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // The Telnet server's shapes, from a random stream of their own (the case's other shapes stay as the seed
    // makes them): its opening, commands after chosen texts, a banner line that holds a 0xFF; how, for a
    // failure.
    std::string AddTelnet(ShellSim::Script& s, int number) {
        std::mt19937 random(static_cast<uint32_t>(number) * 2654435761u + 101u);
        const auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        using namespace TelnetCodes;
        const QByteArray inetutils =
            Seq({Iac, Do, Ttype,      Iac, Do,   Tspeed, Iac, Do,   Xdisploc, Iac, Do, NewEnviron,
                 Iac, Do, OldEnviron, Iac, Will, Echo,   Iac, Will, Sga,      Iac, Do, Naws});
        std::string how = "telnet: ";
        switch (pick(0, 3)) {
        case 0:
            how += "no opening";
            break;
        case 1:
            s.telnetOpening = kBusyboxOpening;
            how += "busybox's opening";
            break;
        default:
            s.telnetOpening = inetutils;
            s.telnetAwaitsAnswers = pick(0, 1) == 1;
            how += s.telnetAwaitsAnswers ? "inetutils' opening, awaiting the answers" : "inetutils' opening";
            break;
        }
        const QByteArray commands[] = {Seq({Iac, Nop}),
                                       Seq({Iac, Nop, Iac, Do, Naws}),
                                       Seq({Iac, Ga}),
                                       Seq({Iac, Ayt}),
                                       Seq({Iac, Will, Binary}),
                                       Seq({Iac, Do, Ttype}),
                                       Seq({Iac, Sb, Naws, 0, 80, 0, 24, Iac, Se}),
                                       Seq({Iac, Dont, Echo})};
        static const char* const kAfter[] = {"login: ", "Password: ", "# ",
                                             "\r\n",    "Repeater",   "Last login:"};
        for (int i = pick(0, 3); i > 0; --i) {
            const char* after = kAfter[pick(0, std::size(kAfter) - 1)];
            const int command = pick(0, std::size(commands) - 1);
            s.telnetAfter.append({after, commands[command]});
            how += ", command " + std::to_string(command) + " after " + Quoted(after);
        }
        if (pick(0, 3) == 0) {
            const QByteArray line = "Caf\xff menu, \xff\xff prices\r\n";
            qsizetype at = 0;
            for (int lines = pick(0, static_cast<int>(s.banner.count('\n'))); lines > 0; --lines) {
                at = s.banner.indexOf('\n', at) + 1;
            }
            s.banner.insert(at, line);
            how += ", a banner line with 0xFF bytes";
        }
        return how;
    }
    bool Chance(int oneIn) { return Pick(1, oneIn) == 1; }

    QByteArray Line(bool motd) {
        static const char* const kWords[] = {"Repeater", "site",        "North",      "7",   "staff",
                                             "only",     "service",     "authorised", "use", "logged",
                                             "VTR2160",  "maintenance", "as"};
        QByteArray words;
        for (int i = Pick(1, 5); i > 0; --i) {
            words += QByteArray(kWords[Pick(0, std::size(kWords) - 1)]) + ' ';
        }
        words.chop(1);
        switch (Pick(0, 11)) {
        case 0:
            return QByteArray(Pick(3, 60), '#');
        case 10: {
            static const char* const kRoot[] = {"root", "#root", "  root", "# root #"};
            return kRoot[Pick(0, 3)];
        }
        case 11:
            if (motd) {
                static const char* const kQuoted[] = {"Login incorrect", "  Login incorrect  ",
                                                      "Login incorrect\r\nLast login:"};
                return kQuoted[Pick(0, 2)];
            }
            return words;
        case 1:
            return "#  " + words + QByteArray(Pick(1, 20), ' ') + "#";
        case 2:
            return words + (Chance(2) ? " login:" : " Please login:");
        case 3:
            return Chance(2) ? words + " Password:" : "Password: ask the site owner";
        case 4:
            return words + " # ";
        case 5:
            return "\x1b[1;31m" + words + "\x1b[0m";
        case 6:
            return "\x1b]0;" + words + "\x07" + words;
        case 7:
            return motd || Chance(2) ? QByteArray("Last login: Mon Jan  1 10:00:00 UTC 2024 from 10.0.0.1")
                                     : words;
        default:
            return words;
        }
    }

    QByteArray Lines(int count, bool motd) {
        QByteArray text;
        for (int i = 0; i < count; ++i) {
            text += Line(motd) + "\r\n";
        }
        return text;
    }

    static std::string Quoted(const QByteArray& text) {
        std::string out = "\"";
        for (const char c : text) {
            if (c == '\r') {
                out += "\\r";
            } else if (c == '\n') {
                out += "\\n";
            } else if (c == '\x1b') {
                out += "\\e";
            } else if (c == '\x07') {
                out += "\\a";
            } else {
                out += c;
            }
        }
        return out + "\"";
    }

    std::mt19937 random_;
};

// The lines typed before the password reached login (as the shell received them).
QList<QByteArray> LinesBefore(const QByteArray& received, const QByteArray& password) {
    QList<QByteArray> lines;
    for (const QByteArray& line : received.split('\n')) {
        if (line == password) {
            break;
        }
        lines << line;
    }
    return lines;
}

// How often the client sent the option command (any option: -1).
int Count(const QByteArray& options, uint8_t verb, int option) {
    int count = 0;
    for (qsizetype at = 0; at + 2 < options.size(); at += 3) {
        const auto sentVerb = static_cast<uint8_t>(options[at + 1]);
        const auto sentOption = static_cast<uint8_t>(options[at + 2]);
        count += sentVerb == verb && (option < 0 || sentOption == option) ? 1 : 0;
    }
    return count;
}

void ExpectSound(const GeneratedCase& c, const ShellSim& shell, const CTelnetConsole& console,
                 const ConsoleRecorder& recorder, int64_t tookMs) {
    const bool noPassword = c.script.noPassword;
    const bool right = noPassword || c.password == kConsolePassword;
    if (right) {
        EXPECT_TRUE(console.IsReady()) << recorder.failures.join(u'|').toStdString();
        EXPECT_EQ(shell.Logins(), 1);
    } else {
        EXPECT_EQ(recorder.failures, QStringList{CBase::GetLangText(98200_txt)});
    }
    EXPECT_EQ(shell.UserNames(), QList<QByteArray>{"root"}) << "root, once, is the only user name login read";
    EXPECT_EQ(shell.PasswordLines(), noPassword ? QList<QByteArray>{} : QList<QByteArray>{c.password})
        << "only the password, once";
    const QByteArray received = shell.Received();
    if (!c.password.isEmpty()) {
        EXPECT_EQ(received.count(c.password), noPassword ? 0 : 1) << "the password typed once, or never";
        EXPECT_FALSE(shell.Printed().contains(c.password)) << "the password never shown";
    }
    // Before the password (or, without one, before the command that shows the shell): nothing but the name.
    const QByteArray ends = noPassword || c.password.isEmpty() ? QByteArray(CShellLogIn::kProof) : c.password;
    for (const QByteArray& line : LinesBefore(shell.Typed(), ends)) {
        EXPECT_EQ(line, "root") << "nothing but the name before the password";
    }
    EXPECT_LE(shell.EmptyUserNames(), 0);
    EXPECT_LT(tookMs, c.writingMs + kPromptWaitMs / 2) << "a whole prompt wait";
    // The server's echo and go-ahead agreed once each where it offered them, never refused.
    const QByteArray options = shell.TelnetOptions();
    const bool offered = !c.script.telnetOpening.isEmpty();
    using namespace TelnetCodes;
    EXPECT_EQ(Count(options, Do, Echo), offered ? 1 : 0) << "DO ECHO";
    EXPECT_EQ(Count(options, Do, Sga), offered ? 1 : 0) << "DO SGA";
    EXPECT_EQ(Count(options, Dont, Echo) + Count(options, Dont, Sga), 0) << "DONT ECHO or SGA";
    EXPECT_EQ(Count(options, Will, -1), 0) << "the console enables no option of its own";
}

} // namespace

TEST(ShellLogInGenerated, GeneratedBannersAndMotdsAtAnyPaceLogInExactlyWhenThePasswordIsRight) {
    TempProgramFolder program;
    const uint32_t base = BaseSeed();
    const int count = CaseCount();
    for (int from = 0; from < count; from += kShellsAtOnce) {
        std::vector<GeneratedCase> cases;
        std::vector<std::unique_ptr<ShellSim>> shells;
        std::vector<std::unique_ptr<CTelnetConsole>> consoles;
        std::vector<std::unique_ptr<ConsoleRecorder>> recorders;
        for (int i = from; i < std::min(count, from + kShellsAtOnce); ++i) {
            cases.push_back(CaseBuilder(base * 7919u + static_cast<uint32_t>(i)).Build(i));
            shells.push_back(std::make_unique<ShellSim>(cases.back().script));
            consoles.push_back(std::make_unique<CTelnetConsole>());
            recorders.push_back(std::make_unique<ConsoleRecorder>(*consoles.back()));
            consoles.back()->SetAddress(QStringLiteral("127.0.0.1"), shells.back()->Port());
            consoles.back()->SetPassword(QString::fromLatin1(cases.back().password));
            consoles.back()->SetLoginPromptWait(kPromptWaitMs);
        }
        const std::vector<int64_t> ended = LogInTimes(consoles, recorders, 2 * kPromptWaitMs + 60000);
        for (size_t k = 0; k < cases.size(); ++k) {
            SCOPED_TRACE(testing::Message()
                         << "VORL_SHELL_LOGIN_SEED " << base << ", case " << cases[k].number << ":\n"
                         << cases[k].how);
            ASSERT_GE(ended[k], 0) << "the log-in did not end";
            ExpectSound(cases[k], *shells[k], *consoles[k], *recorders[k], ended[k]);
            if (HasFailure()) {
                return;
            }
        }
    }
}
