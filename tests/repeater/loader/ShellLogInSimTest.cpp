// The Telnet console's log-in against the simulated busybox login and ash (ShellSim keeps what the real ones
// do on a pseudo-terminal), their output cut by the network at every byte, at random and in 1-byte pieces.
#include "repeater/loader/TelnetConsole.h"

#include "BusyboxLogIn.h"
#include "ConsoleWait.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "repeatersim/ShellSim.h"
#include "support/TempProgramFolder.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct SimCase {
    const char* what;
    ShellSim::Script script;
    QByteArray password = "Ktmolxre";
};

ShellSim::Script Script(QByteArray banner, QByteArray motd = {}, bool cursorQuery = false) {
    ShellSim::Script script;
    script.banner = std::move(banner);
    script.motd = std::move(motd);
    script.cursorQuery = cursorQuery;
    script.loginFailDelayMs = 50;
    return script;
}

std::vector<SimCase> SimCases() {
    return {
        {"#-framed banner",
         Script("#################################\r\n#  Repeater site 7 - staff only #\r\n"
                "#################################\r\n")},
        {"box banner with two equal rows",
         Script("#########\r\n#########\r\n#       #\r\n#       #\r\n#  R7   #\r\n#########\r\n")},
        {"motd with Last login: and two equal # rows", Script({}, kLastLogIn + "#       #\r\n#       #\r\n")},
        {"cursor query after each prompt", Script({}, kLastLogIn, true)},
        {"Please login: as root", Script("Please login: as root\r\nService account: root\r\n")},
        {"Password policy in the banner", Script("Password policy: 8 characters, changed every 90 days\r\n")},
        {"wrong password", Script("Welcome to site #7\r\n", kLastLogIn), "wrong"},
    };
}

// One log-in per script, all at once, each against its own shell: the outcome and what login read.
void ExpectEachLogsIn(const SimCase& c, const std::vector<ShellSim::Script>& scripts) {
    std::vector<std::unique_ptr<ShellSim>> shells;
    std::vector<std::unique_ptr<CTelnetConsole>> consoles;
    std::vector<std::unique_ptr<ConsoleRecorder>> recorders;
    for (const ShellSim::Script& script : scripts) {
        shells.push_back(std::make_unique<ShellSim>(script));
        consoles.push_back(std::make_unique<CTelnetConsole>());
        recorders.push_back(std::make_unique<ConsoleRecorder>(*consoles.back()));
        consoles.back()->SetAddress(QStringLiteral("127.0.0.1"), shells.back()->Port());
        consoles.back()->SetPassword(QString::fromLatin1(c.password));
        ASSERT_TRUE(consoles.back()->Open(nullptr));
    }
    const bool right = c.password == "Ktmolxre";
    for (size_t i = 0; i < shells.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "run " << i);
        ASSERT_TRUE(WaitUntil([&] { return consoles[i]->IsReady() || !recorders[i]->failures.isEmpty(); }));
        if (right) {
            EXPECT_TRUE(consoles[i]->IsReady()) << recorders[i]->failures.join(u'|').toStdString();
            EXPECT_EQ(shells[i]->Logins(), 1);
        } else {
            EXPECT_EQ(recorders[i]->failures, QStringList{CBase::GetLangText(98200_txt)});
        }
        EXPECT_EQ(shells[i]->UserNames(), QList<QByteArray>{"root"}) << "root, once, as the user name";
        EXPECT_EQ(shells[i]->PasswordLines(), QList<QByteArray>{c.password}) << "only the password";
        EXPECT_LE(shells[i]->EmptyUserNames(), kEmptyLineBound);
        EXPECT_FALSE(recorders[i]->received.contains('\x1b')) << "control sequences are no text";
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

// What a case's shell prints up to the shell's prompt after the log-in, and a little more.
qsizetype LogInBytes(const SimCase& c) {
    return c.script.banner.size() + c.script.motd.size() + 160;
}

} // namespace

// Each case's output held back 20 ms after every byte in turn: the log-in goes as it goes uncut.
TEST(ShellLogInSim, APauseAtEveryByteChangesNoLogIn) {
    TempProgramFolder program;
    for (const SimCase& c : SimCases()) {
        SCOPED_TRACE(c.what);
        std::vector<ShellSim::Script> scripts;
        for (qsizetype cut = 1; cut < LogInBytes(c); ++cut) {
            ShellSim::Script script = c.script;
            script.pauseAfterBytes = {cut, 20};
            scripts.push_back(script);
        }
        // In batches, so as not to run hundreds of shells at once.
        for (size_t from = 0; from < scripts.size(); from += 96) {
            ExpectEachLogsIn(c,
                             {scripts.begin() + from, scripts.begin() + std::min(scripts.size(), from + 96)});
            if (HasFailure()) {
                return;
            }
        }
    }
}

// Each case's output cut at random into pieces with pauses up to 30 ms, and passed on in 1-byte pieces.
TEST(ShellLogInSim, PiecesOfAnySizeChangeNoLogIn) {
    TempProgramFolder program;
    for (const SimCase& c : SimCases()) {
        SCOPED_TRACE(c.what);
        std::vector<ShellSim::Script> scripts;
        for (unsigned seed = 1; seed <= 20; ++seed) {
            ShellSim::Script script = c.script;
            script.cuts = {seed, 30, 8};
            scripts.push_back(script);
        }
        for (const int pieceMs : {0, 1}) {
            ShellSim::Script script = c.script;
            script.bytePieceMs = pieceMs;
            scripts.push_back(script);
        }
        ExpectEachLogsIn(c, scripts);
        if (HasFailure()) {
            return;
        }
    }
}

// busybox's login waits 3 s before it says "Login incorrect": the refusal is told with the shell's words
// as soon as they come, within about 4 s.
TEST(ShellLogInSim, AWrongPasswordIsToldAsSoonAsLoginSaysSo) {
    TempProgramFolder program;
    ShellSim::Script script;
    script.loginFailDelayMs = 3000;
    ShellSim shell(script);
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    console.SetAddress(QStringLiteral("127.0.0.1"), shell.Port());
    console.SetPassword(QStringLiteral("wrong"));
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return !recorder.failures.isEmpty(); }));
    EXPECT_LT(took.elapsed(), 4000);
    EXPECT_EQ(recorder.failures, QStringList{CBase::GetLangText(98200_txt)});
    EXPECT_EQ(shell.PasswordLines(), QList<QByteArray>{"wrong"});
}
