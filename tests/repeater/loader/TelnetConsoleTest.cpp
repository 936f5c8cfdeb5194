#include "repeater/loader/TelnetConsole.h"

#include "ConsoleWait.h"

#include "repeatersim/ShellSim.h"

#include <gtest/gtest.h>

namespace {

void Aim(CTelnetConsole& console, const ShellSim& shell,
         const QString& password = QStringLiteral("Ktmolxre")) {
    console.SetAddress(QStringLiteral("127.0.0.1"), shell.Port());
    console.SetPassword(password);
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
    EXPECT_EQ(shell.Commands(), (QList<QByteArray>{"mkdir /autostart", "cd /autostart"}));

    // Commands written back to back arrive as well, each once, in order.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(console.Write("mkdir d" + QByteArray::number(i) + "\r"));
    }
    ASSERT_TRUE(WaitUntil([&] { return shell.Commands().size() == 7; }));
    EXPECT_EQ(shell.Commands().mid(2),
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

TEST(TelnetConsole, AWrongPasswordLeavesTheConsoleNotReady) {
    ShellSim shell;
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    Aim(console, shell, QStringLiteral("wrong"));
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return recorder.received.contains("login:") || console.IsConnected(); }));
    QThread::msleep(2500);
    QCoreApplication::processEvents();
    EXPECT_FALSE(console.IsReady());
    EXPECT_EQ(shell.Logins(), 0);
    EXPECT_TRUE(shell.Received().contains("root\n"));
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
    EXPECT_TRUE(openShell.Received().isEmpty()); // nothing typed at a shell that asked for nothing
}

// The shell's prompts come cut by the network into pieces with pauses: the console still logs in, and the
// log-in prompt is not passed on as console text.
TEST(TelnetConsole, LogsInWhenThePromptsComeInPieces) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        ShellSim::Script script;
        script.cuts = {seed, 300};
        ShellSim shell(script);
        CTelnetConsole console;
        ConsoleRecorder recorder(console);
        Aim(console, shell);
        ASSERT_TRUE(console.Open(nullptr));
        EXPECT_TRUE(WaitUntil([&] { return console.IsReady(); }, 6000));
        EXPECT_EQ(shell.Logins(), 1);
        EXPECT_FALSE(recorder.received.contains("login:"));
        console.Close();
    }
}

TEST(TelnetConsole, NoServerIsReportedAndNothingIsSentWhileNotConnected) {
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
    EXPECT_EQ(recorder.failures, QStringList{QStringLiteral("Can't connect Telnet server")});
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
    ASSERT_TRUE(WaitUntil([&] { return !shell.Commands().isEmpty(); }));
    EXPECT_EQ(shell.Commands(), QList<QByteArray>{"mkdir short"});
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
    ASSERT_TRUE(WaitUntil([&] { return !second.Commands().isEmpty(); }));
    EXPECT_TRUE(first.Commands().isEmpty());
}

TEST(TelnetConsole, AShellThatGoesAwayIsReported) {
    ShellSim shell;
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    Aim(console, shell);
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return console.IsReady(); }));
    shell.DropConnection();
    ASSERT_TRUE(WaitUntil([&] { return !recorder.failures.isEmpty(); }));
    EXPECT_FALSE(console.IsReady());
    EXPECT_FALSE(console.IsConnected());
}
