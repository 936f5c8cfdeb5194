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
#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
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

void PrintTo(const SimCase& c, std::ostream* out) {
    *out << c.what;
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

// One run of a case: its script as the network delivers it.
struct SimRun {
    const SimCase* c;
    ShellSim::Script script;
};

// One log-in per run, all at once, each against its own shell: the outcome and what login read.
void ExpectEachLogsIn(const std::vector<SimRun>& runs) {
    std::vector<std::unique_ptr<ShellSim>> shells;
    std::vector<std::unique_ptr<CTelnetConsole>> consoles;
    std::vector<std::unique_ptr<ConsoleRecorder>> recorders;
    for (const SimRun& run : runs) {
        shells.push_back(std::make_unique<ShellSim>(run.script));
        consoles.push_back(std::make_unique<CTelnetConsole>());
        recorders.push_back(std::make_unique<ConsoleRecorder>(*consoles.back()));
        consoles.back()->SetAddress(QStringLiteral("127.0.0.1"), shells.back()->Port());
        consoles.back()->SetPassword(QString::fromLatin1(run.c->password));
        ASSERT_TRUE(consoles.back()->Open(nullptr));
    }
    for (size_t i = 0; i < shells.size(); ++i) {
        const SimCase& c = *runs[i].c;
        SCOPED_TRACE(testing::Message()
                     << c.what << ", pause after byte " << runs[i].script.pauseAfterBytes.first << ", cuts "
                     << runs[i].script.cuts.seed.value_or(0) << ", byte pieces "
                     << runs[i].script.bytePieceMs);
        ASSERT_TRUE(WaitUntil([&] { return consoles[i]->IsReady() || !recorders[i]->failures.isEmpty(); }));
        if (c.script.noPassword || c.password == c.script.password) {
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

// The runs in batches of shells at once (a log-in may wait a moment of quiet: the more at once, the sooner
// all are done), so as not to run thousands at once.
void ExpectEachLogsInBatches(const std::vector<SimRun>& runs) {
    constexpr size_t kAtOnce = 160;
    for (size_t from = 0; from < runs.size() && !::testing::Test::HasFailure(); from += kAtOnce) {
        ExpectEachLogsIn({runs.begin() + from, runs.begin() + std::min(runs.size(), from + kAtOnce)});
    }
}

// What a case's shell prints up to the shell's prompt after the log-in, and a little more.
qsizetype LogInBytes(const SimCase& c) {
    return c.script.banner.size() + c.script.motd.size() + 160;
}

} // namespace

class ShellLogInSimCases : public ::testing::TestWithParam<SimCase> {};

// The case's output held back 20 ms after every byte in turn: the log-in goes as it goes uncut.
TEST_P(ShellLogInSimCases, APauseAtEveryByteChangesNoLogIn) {
    TempProgramFolder program;
    const SimCase& c = GetParam();
    std::vector<SimRun> runs;
    for (qsizetype cut = 1; cut < LogInBytes(c); ++cut) {
        runs.push_back({&c, c.script});
        runs.back().script.pauseAfterBytes = {cut, 20};
    }
    ExpectEachLogsInBatches(runs);
}

// The case's output cut at random into pieces with pauses up to 30 ms, and passed on in 1-byte pieces.
TEST_P(ShellLogInSimCases, PiecesOfAnySizeChangeNoLogIn) {
    TempProgramFolder program;
    const SimCase& c = GetParam();
    std::vector<SimRun> runs;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        runs.push_back({&c, c.script});
        runs.back().script.cuts = {seed, 30, 8};
    }
    for (const int pieceMs : {0, 1}) {
        runs.push_back({&c, c.script});
        runs.back().script.bytePieceMs = pieceMs;
    }
    ExpectEachLogsInBatches(runs);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShellLogInSimCases, ::testing::ValuesIn(SimCases()),
                         [](const ::testing::TestParamInfo<SimCase>& info) {
                             std::string name;
                             bool upper = true;
                             for (const char* at = info.param.what; *at; ++at) {
                                 if (std::isalnum(static_cast<unsigned char>(*at))) {
                                     name += upper ? static_cast<char>(std::toupper(*at)) : *at;
                                     upper = false;
                                 } else {
                                     upper = true;
                                 }
                             }
                             return name;
                         });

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
    const SlowBanners banners = MakeSlowBanners("\r\n", 64 * 1024);
    const struct {
        const char* what;
        QByteArray banner;
        int bytesPerSecond = 0;
        int lineMs = -1;
        int echoOffMs = 0;
        int writingMs = 0; // how long the banner takes to write
    } cases[] = {
        {"4,000 bytes at 300 bytes a second", banners.plain, 300, -1, 0,
         int(banners.plain.size()) * 1000 / 300},
        {"a 4 KiB #-framed banner at 300 bytes a second", banners.framed, 300, -1, 0,
         int(banners.framed.size()) * 1000 / 300},
        {"lines at 110 ms a line", banners.lines, 0, 110, 0, SlowBanners::kLines * 110},
        {"64 KiB written at once", banners.large},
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
    const std::vector<int64_t> ended = LogInTimes(consoles, recorders, 90000);
    for (size_t i = 0; i < consoles.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_GE(ended[i], 0) << "the log-in did not end";
        EXPECT_TRUE(consoles[i]->IsReady()) << recorders[i]->failures.join(u'|').toStdString();
        EXPECT_EQ(shells[i]->Logins(), 1);
        EXPECT_EQ(shells[i]->PasswordLines(), QList<QByteArray>{"Ktmolxre"});
        EXPECT_FALSE(shells[i]->Printed().contains("Ktmolxre")) << "the password never shown";
        EXPECT_LE(TypedLines(shells[i]->Received()).count("root\n"), CShellLogIn::kMaxNames);
        EXPECT_LT(ended[i], cases[i].writingMs + CTelnetConsole::kLoginPromptWaitMs)
            << "no whole prompt wait after the banner";
    }
}
