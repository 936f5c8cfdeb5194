// The Telnet console against servers that negotiate: busybox's telnetd opens with DO ECHO, DO NAWS, WILL
// ECHO, WILL SGA; inetutils' telnetd asks about the terminal and waits for the answers before it starts
// login; a keep-alive sends NOP and DO NAWS after a prompt; a telnetd doubles each 0xFF of the data. The
// console answers each option once, logs in, and neither the log-in, the text passed on nor a message holds a
// byte of Telnet's.
#include "repeater/loader/TelnetConsole.h"

#include "ConsoleWait.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "repeatersim/ShellSim.h"
#include "support/TelnetCodes.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace telnet_console_options_test {

using namespace TelnetCodes;

// A shell of the script and a console aimed at it with the console password (the console ends first).
struct Session {
    explicit Session(const ShellSim::Script& script) : shell(script), recorder(console) {
        console.SetAddress(QStringLiteral("127.0.0.1"), shell.Port());
        console.SetPassword(QStringLiteral("Ktmolxre"));
    }
    // Opens the console; true once it has logged in, false (the failures said) when the log-in failed.
    bool LogIn() {
        EXPECT_TRUE(console.Open(nullptr));
        EXPECT_TRUE(WaitUntil([&] { return console.IsReady() || !recorder.failures.isEmpty(); }));
        EXPECT_TRUE(recorder.failures.isEmpty()) << recorder.failures.join(u'|').toStdString();
        return console.IsReady();
    }

    ShellSim shell;
    CTelnetConsole console;
    ConsoleRecorder recorder;
};

// busybox telnetd's opening: each option answered once (the server may echo and suppress go-ahead, the
// console does neither), the log-in typed as to a plain shell, and a 0xFF both ways one byte of data. The
// shell stops echoing once told DONT ECHO: a console that refused every option would not see its echo.
TEST(TelnetConsoleOptions, AnswersBusyboxTelnetdsOpeningOnceAndLogsIn) {
    ShellSim::Script script;
    script.telnetOpening = kBusyboxOpening;
    script.banner = "VTR2160 site " + Seq({0xff}) + "7\r\n";
    Session session(script);
    ShellSim& shell = session.shell;
    CTelnetConsole& console = session.console;
    ConsoleRecorder& recorder = session.recorder;
    ASSERT_TRUE(session.LogIn());
    EXPECT_EQ(shell.Logins(), 1);
    EXPECT_EQ(shell.TelnetOptions(), kBusyboxAnswers);
    EXPECT_EQ(TypedLines(shell.Typed()), kLogInLines);

    // A command with a 0xFF goes out doubled and reaches the shell as one byte; the shell's answer comes
    // doubled and is passed on as one.
    ASSERT_TRUE(console.Write("echo caf" + Seq({0xff}) + "\r"));
    ASSERT_TRUE(recorder.WaitFor("caf" + Seq({0xff}) + "\r\nroot@VTR2160:/# "));
    EXPECT_EQ(LoadCommands(shell.Commands()), QList<QByteArray>{"echo caf" + Seq({0xff})});
    EXPECT_TRUE(shell.Received().contains("caf" + Seq({0xff, 0xff}) + "\r"));
    EXPECT_FALSE(recorder.received.contains(Seq({0xff, 0xff})));
    EXPECT_EQ(shell.TelnetOptions(), kBusyboxAnswers) << "nothing answered twice";
}

// inetutils' telnetd asks for the terminal type, speed, display and environment and starts login only once
// each is answered: the console refuses them at once and logs in.
TEST(TelnetConsoleOptions, AServerThatWaitsForItsAnswersStartsLogin) {
    ShellSim::Script script;
    script.telnetOpening =
        Seq({Iac, Do, Ttype,      Iac, Do,   Tspeed, Iac, Do,   Xdisploc, Iac, Do, NewEnviron,
             Iac, Do, OldEnviron, Iac, Will, Echo,   Iac, Will, Sga,      Iac, Do, Naws});
    script.telnetAwaitsAnswers = true;
    Session session(script);
    ShellSim& shell = session.shell;
    ASSERT_TRUE(session.LogIn());
    EXPECT_EQ(shell.TelnetOptions(),
              Seq({Iac, Wont, Ttype,      Iac, Wont, Tspeed, Iac, Wont, Xdisploc, Iac, Wont, NewEnviron,
                   Iac, Wont, OldEnviron, Iac, Do,   Echo,   Iac, Do,   Sga,      Iac, Wont, Naws}));
    EXPECT_EQ(TypedLines(shell.Typed()), kLogInLines);
}

// Commands in the middle of the text, wherever the network cuts it: a NOP and DO NAWS right after login's
// prompt (a keep-alive) and after the password's, a GA and a subnegotiation after the shell's prompt. Each
// prompt is seen, each DO refused, and the load's commands go through.
TEST(TelnetConsoleOptions, CommandsAfterThePromptsHideNone) {
    const QByteArray keepAlive = Seq({Iac, Nop, Iac, Do, Naws});
    for (const int pieceMs : {-1, 0}) {
        SCOPED_TRACE(pieceMs < 0 ? "as written" : "in 1-byte pieces");
        ShellSim::Script script;
        script.telnetOpening = kBusyboxOpening;
        script.telnetAfter = {{"login: ", keepAlive},
                              {"Password: ", keepAlive},
                              {"# ", Seq({Iac, Ga, Iac, Sb, Naws, 0, 80, 0, 24, Iac, Se})}};
        script.bytePieceMs = pieceMs;
        Session session(script);
        ShellSim& shell = session.shell;
        CTelnetConsole& console = session.console;
        ConsoleRecorder& recorder = session.recorder;
        ASSERT_TRUE(session.LogIn());
        EXPECT_EQ(shell.UserNames(), QList<QByteArray>{"root"});
        EXPECT_EQ(shell.PasswordLines(), QList<QByteArray>{"Ktmolxre"});
        EXPECT_EQ(shell.TelnetOptions(), kBusyboxAnswers + Seq({Iac, Wont, Naws, Iac, Wont, Naws}));
        ASSERT_TRUE(console.Write("mkdir /autostart\r"));
        ASSERT_TRUE(console.Write("cd /autostart\r"));
        ASSERT_TRUE(recorder.WaitFor("autostart# "));
        EXPECT_EQ(LoadCommands(shell.Commands()), (QList<QByteArray>{"mkdir /autostart", "cd /autostart"}));
        EXPECT_FALSE(recorder.received.contains(static_cast<char>(Iac)));
    }
}

// A log-in prompt that does not come: the message shows the last lines the server sent, and none of its
// Telnet commands, which came around them.
TEST(TelnetConsoleOptions, AMessageShowsNoTelnetBytes) {
    TempProgramFolder program;
    ShellSim::Script script;
    script.telnetOpening = kBusyboxOpening;
    script.banner = "Welcome to the repeater\r\n";
    script.telnetAfter = {{"repeater", Seq({Iac, Nop, Iac, Do, Naws, Iac, Will, 0})}};
    script.loginPromptDelayMs = 60000;
    Session session(script);
    CTelnetConsole& console = session.console;
    ConsoleRecorder& recorder = session.recorder;
    console.SetLoginPromptWait(2000);
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return !recorder.failures.isEmpty(); }));
    EXPECT_EQ(recorder.failures,
              QStringList{CBase::GetLangText(98201_txt).arg(QStringLiteral("login:"), QStringLiteral("2")) +
                          u'\n' + CBase::GetLangText(98203_txt) + u'\n' +
                          QStringLiteral("Welcome to the repeater")});
}

} // namespace telnet_console_options_test
