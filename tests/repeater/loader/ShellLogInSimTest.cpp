// The Telnet console's log-in against the simulated busybox login and ash (ShellSim keeps what the real ones
// do on a pseudo-terminal), their output cut by the network at every byte, at random and in 1-byte pieces.
#include "repeater/loader/TelnetConsole.h"

#include "BusyboxLogIn.h"
#include "ConsoleWait.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "repeater/loader/ShellLogIn.h"
#include "repeatersim/ShellSim.h"
#include "support/TempProgramFolder.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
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

ShellSim::Script NoPassword(ShellSim::Script script) {
    script.noPassword = true;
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
        {"a banner line root after a # line",
         Script("#####\r\nSite #7 # \r\nroot\r\nAuthorised use only\r\n")},
        {"a motd quoting Login incorrect",
         Script({}, "Login incorrect\r\n" + kLastLogIn + "  Login incorrect  \r\nLast login:\r\n")},
        {"root without a password", NoPassword(Script("Site #7 # North\r\n", kLastLogIn))},
        {"root without a password, no console password", NoPassword(Script({}, kLastLogIn)), {}},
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
    const bool right = c.script.noPassword || c.password == c.script.password;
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
        EXPECT_EQ(shells[i]->PasswordLines(),
                  c.script.noPassword ? QList<QByteArray>{} : QList<QByteArray>{c.password})
            << "only the password";
        if (!c.password.isEmpty()) {
            EXPECT_FALSE(shells[i]->Printed().contains(c.password)) << "the password never shown";
        }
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

// busybox's login waits 3 s before it says "Login incorrect", then asks again: the refusal is told with the
// shell's words once login has asked again, far within the log-in's wait after login's words, whatever the
// load of the machine makes of login's own 3 s.
TEST(ShellLogInSim, AWrongPasswordIsToldAsSoonAsLoginSaysSo) {
    TempProgramFolder program;
    ShellSim::Script script;
    script.loginFailDelayMs = 3000;
    ShellSim shell(script);
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    console.SetAddress(QStringLiteral("127.0.0.1"), shell.Port());
    console.SetPassword(QStringLiteral("wrong"));
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil(
        [&] { return shell.Printed().contains("Login incorrect\r\n") || !recorder.failures.isEmpty(); },
        60000));
    QElapsedTimer told;
    told.start();
    ASSERT_TRUE(WaitUntil([&] { return !recorder.failures.isEmpty(); }, 60000));
    EXPECT_LT(told.elapsed(), CTelnetConsole::kLoginPromptWaitMs / 2);
    EXPECT_EQ(recorder.failures, QStringList{CBase::GetLangText(98200_txt)});
    EXPECT_EQ(shell.PasswordLines(), QList<QByteArray>{"wrong"});
    EXPECT_EQ(shell.UserNames(), QList<QByteArray>{"root"}) << "nothing typed at login after its refusal";
}

// Banners that take their time and banners larger than the terminal, each against its own shell at once: the
// log-in waits while the banner is still coming, however long it takes, and no longer than the quiet that
// shows login asking once it has come, never a whole prompt wait; the name is typed at most three times; the
// password goes out once login has turned the echo off.
TEST(ShellLogInSim, SlowAndLargeBannersLogInWithoutAWholePromptWait) {
    TempProgramFolder program;
    QByteArray plain;
    while (plain.size() < 4000) {
        plain += "Repeater site North 7, staff only, all access is logged here\r\n";
    }
    QByteArray framed = QByteArray(40, '#') + "\r\n";
    while (framed.size() < 4096) {
        framed += "#  Site #7 # maintenance window notice  #\r\n";
    }
    QByteArray lines;
    for (int i = 0; i < 100; ++i) {
        lines += "#  Notice " + QByteArray::number(i) + ": authorised use only #\r\n";
    }
    QByteArray large;
    while (large.size() < 64 * 1024) {
        large += "#   Notice: authorised use only, all access is logged as root      #\r\n";
    }
    const struct {
        const char* what;
        QByteArray banner;
        int bytesPerSecond = 0;
        int lineMs = -1;
        int echoOffMs = 0;
        int writingMs = 0; // how long the banner takes to write
    } cases[] = {
        {"4,000 bytes at 300 bytes a second", plain, 300, -1, 0, 4000 * 1000 / 300},
        {"a 4 KiB #-framed banner at 300 bytes a second", framed, 300, -1, 0,
         int(framed.size()) * 1000 / 300},
        {"100 lines at 120 ms a line", lines, 0, 120, 0, 100 * 120},
        {"64 KiB written at once", large},
        {"four lines ending login: at 300 ms a line",
         "Please login:\r\nSite 7 login:\r\nNorth login:\r\nStaff login:\r\n", 0, 300, 0, 4 * 300},
        {"the echo on for 50 ms after Password:", "Site #7\r\n", 0, -1, 50},
    };
    std::vector<std::unique_ptr<ShellSim>> shells;
    std::vector<std::unique_ptr<CTelnetConsole>> consoles;
    std::vector<std::unique_ptr<ConsoleRecorder>> recorders;
    for (const auto& c : cases) {
        ShellSim::Script script = Script(c.banner);
        script.writerBytesPerSecond = c.bytesPerSecond;
        script.writerLineMs = c.lineMs;
        script.passwordEchoOffMs = c.echoOffMs;
        shells.push_back(std::make_unique<ShellSim>(script));
        consoles.push_back(std::make_unique<CTelnetConsole>());
        recorders.push_back(std::make_unique<ConsoleRecorder>(*consoles.back()));
        consoles.back()->SetAddress(QStringLiteral("127.0.0.1"), shells.back()->Port());
        consoles.back()->SetPassword(QStringLiteral("Ktmolxre"));
    }
    QElapsedTimer clock;
    clock.start();
    for (auto& console : consoles) {
        ASSERT_TRUE(console->Open(nullptr));
    }
    // When each log-in ended.
    std::vector<int64_t> ended(consoles.size(), -1);
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (size_t i = 0; i < consoles.size(); ++i) {
                if (ended[i] < 0 && (consoles[i]->IsReady() || !recorders[i]->failures.isEmpty())) {
                    ended[i] = clock.elapsed();
                }
            }
            return std::count(ended.begin(), ended.end(), -1) == 0;
        },
        90000));
    for (size_t i = 0; i < consoles.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_TRUE(consoles[i]->IsReady()) << recorders[i]->failures.join(u'|').toStdString();
        EXPECT_EQ(shells[i]->Logins(), 1);
        EXPECT_EQ(shells[i]->PasswordLines(), QList<QByteArray>{"Ktmolxre"});
        EXPECT_FALSE(shells[i]->Printed().contains("Ktmolxre")) << "the password never shown";
        EXPECT_LE(TypedLines(shells[i]->Received()).count("root\n"), CShellLogIn::kMaxNames);
        EXPECT_LT(ended[i], cases[i].writingMs + CTelnetConsole::kLoginPromptWaitMs)
            << "no whole prompt wait after the banner";
    }
}
