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
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace telnet_console_options_test {

enum Code : uint8_t {
    Iac = 255,
    Dont = 254,
    Do = 253,
    Wont = 252,
    Will = 251,
    Sb = 250,
    Ga = 249,
    Nop = 241,
    Se = 240,
    Echo = 1,
    Sga = 3,
    Ttype = 24,
    Naws = 31,
    Tspeed = 32,
    Xdisploc = 35,
    OldEnviron = 36,
    NewEnviron = 39,
};

QByteArray C(std::initializer_list<int> codes) {
    QByteArray bytes;
    for (const int code : codes) {
        bytes += static_cast<char>(code);
    }
    return bytes;
}

const QByteArray kBusyboxOpening = C({Iac, Do, Echo, Iac, Do, Naws, Iac, Will, Echo, Iac, Will, Sga});
const QByteArray kBusyboxAnswers = C({Iac, Wont, Echo, Iac, Wont, Naws, Iac, Do, Echo, Iac, Do, Sga});

// The console logged in to the shell with the console password.
void OpenOn(CTelnetConsole& console, const ShellSim& shell) {
    console.SetAddress(QStringLiteral("127.0.0.1"), shell.Port());
    console.SetPassword(QStringLiteral("Ktmolxre"));
    ASSERT_TRUE(console.Open(nullptr));
}

// busybox telnetd's opening: each option answered once (the server may echo and suppress go-ahead, the
// console does neither), the log-in typed as to a plain shell, and a 0xFF both ways one byte of data. The
// shell stops echoing once told DONT ECHO: a console that refused every option would not see its echo.
TEST(TelnetConsoleOptions, AnswersBusyboxTelnetdsOpeningOnceAndLogsIn) {
    ShellSim::Script script;
    script.telnetOpening = kBusyboxOpening;
    script.banner = "VTR2160 site " + C({0xff}) + "7\r\n";
    ShellSim shell(script);
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    OpenOn(console, shell);
    ASSERT_TRUE(WaitUntil([&] { return console.IsReady() || !recorder.failures.isEmpty(); }));
    EXPECT_TRUE(recorder.failures.isEmpty()) << recorder.failures.join(u'|').toStdString();
    EXPECT_EQ(shell.Logins(), 1);
    EXPECT_EQ(shell.TelnetOptions(), kBusyboxAnswers);
    EXPECT_EQ(TypedLines(shell.Typed()), kLogInLines);

    // A command with a 0xFF goes out doubled and reaches the shell as one byte; the shell's answer comes
    // doubled and is passed on as one.
    ASSERT_TRUE(console.Write("echo caf" + C({0xff}) + "\r"));
    ASSERT_TRUE(recorder.WaitFor("caf" + C({0xff}) + "\r\nroot@VTR2160:/# "));
    EXPECT_EQ(LoadCommands(shell.Commands()), QList<QByteArray>{"echo caf" + C({0xff})});
    EXPECT_TRUE(shell.Received().contains("caf" + C({0xff, 0xff}) + "\r"));
    EXPECT_FALSE(recorder.received.contains(C({0xff, 0xff})));
    EXPECT_EQ(shell.TelnetOptions(), kBusyboxAnswers) << "nothing answered twice";
}

// inetutils' telnetd asks for the terminal type, speed, display and environment and starts login only once
// each is answered: the console refuses them at once and logs in.
TEST(TelnetConsoleOptions, AServerThatWaitsForItsAnswersStartsLogin) {
    ShellSim::Script script;
    script.telnetOpening =
        C({Iac, Do, Ttype,      Iac, Do,   Tspeed, Iac, Do,   Xdisploc, Iac, Do, NewEnviron,
           Iac, Do, OldEnviron, Iac, Will, Echo,   Iac, Will, Sga,      Iac, Do, Naws});
    script.telnetAwaitsAnswers = true;
    ShellSim shell(script);
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    OpenOn(console, shell);
    ASSERT_TRUE(WaitUntil([&] { return console.IsReady() || !recorder.failures.isEmpty(); }));
    EXPECT_TRUE(recorder.failures.isEmpty()) << recorder.failures.join(u'|').toStdString();
    EXPECT_EQ(shell.TelnetOptions(),
              C({Iac, Wont, Ttype,      Iac, Wont, Tspeed, Iac, Wont, Xdisploc, Iac, Wont, NewEnviron,
                 Iac, Wont, OldEnviron, Iac, Do,   Echo,   Iac, Do,   Sga,      Iac, Wont, Naws}));
    EXPECT_EQ(TypedLines(shell.Typed()), kLogInLines);
}

// Commands in the middle of the text, wherever the network cuts it: a NOP and DO NAWS right after login's
// prompt (a keep-alive) and after the password's, a GA and a subnegotiation after the shell's prompt. Each
// prompt is seen, each DO refused, and the load's commands go through.
TEST(TelnetConsoleOptions, CommandsAfterThePromptsHideNone) {
    const QByteArray keepAlive = C({Iac, Nop, Iac, Do, Naws});
    for (const int pieceMs : {-1, 0}) {
        SCOPED_TRACE(pieceMs < 0 ? "as written" : "in 1-byte pieces");
        ShellSim::Script script;
        script.telnetOpening = kBusyboxOpening;
        script.telnetAfter = {{"login: ", keepAlive},
                              {"Password: ", keepAlive},
                              {"# ", C({Iac, Ga, Iac, Sb, Naws, 0, 80, 0, 24, Iac, Se})}};
        script.bytePieceMs = pieceMs;
        ShellSim shell(script);
        CTelnetConsole console;
        ConsoleRecorder recorder(console);
        OpenOn(console, shell);
        ASSERT_TRUE(WaitUntil([&] { return console.IsReady() || !recorder.failures.isEmpty(); }));
        EXPECT_TRUE(recorder.failures.isEmpty()) << recorder.failures.join(u'|').toStdString();
        EXPECT_EQ(shell.UserNames(), QList<QByteArray>{"root"});
        EXPECT_EQ(shell.PasswordLines(), QList<QByteArray>{"Ktmolxre"});
        EXPECT_EQ(shell.TelnetOptions(), kBusyboxAnswers + C({Iac, Wont, Naws, Iac, Wont, Naws}));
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
    script.telnetAfter = {{"repeater", C({Iac, Nop, Iac, Do, Naws, Iac, Will, 0})}};
    script.loginPromptDelayMs = 60000;
    ShellSim shell(script);
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    console.SetLoginPromptWait(2000);
    OpenOn(console, shell);
    ASSERT_TRUE(WaitUntil([&] { return !recorder.failures.isEmpty(); }));
    EXPECT_EQ(recorder.failures,
              QStringList{CBase::GetLangText(98201_txt).arg(QStringLiteral("login:"), QStringLiteral("2")) +
                          u'\n' + CBase::GetLangText(98203_txt) + u'\n' +
                          QStringLiteral("Welcome to the repeater")});
    console.Close();
}

} // namespace telnet_console_options_test
