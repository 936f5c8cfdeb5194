// The application load's log-in and shell steps against the real busybox login and ash behind busybox's own
// telnetd (as a repeater runs them: its option negotiation, its doubled 0xFF, its pacing), through a network
// that passes the shell's text on one byte at a time: whatever the banner, the message of the day and the
// line editor print, the console answers the server's options, logs in as root with the console password and
// the load's files arrive in /autostart; a wrong password is told with the shell's own words. Each test runs
// the shell in namespaces of its own and checks that the machine's files stay as they were.
#include "repeater/loader/LoaderStepDriver.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "repeater/loader/BusyboxLogIn.h"
#include "repeater/loader/ConsoleWait.h"
#include "repeater/loader/ShellLogIn.h"
#include "repeater/loader/TelnetConsole.h"
#include "repeater/loader/TftpServer.h"
#include "support/LoopbackAddress.h"
#include "support/PieceRelay.h"
#include "support/RealShell.h"
#include "support/TelnetCodes.h"
#include "support/TempProgramFolder.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr char kPassword[] = "Ktmolxre";
// A whole load at the loader's own pace through the byte-wise network takes about 15 s (28 s behind the slow
// far link), up to about three times that on a loaded machine; a load that hangs is ended after this.
constexpr int kLoadWaitMs = 120000;
// What busybox's login prints when it asks for the user name.
constexpr char kLogInPrompt[] = "VTR2160 login: ";
constexpr char kCursorQuery[] = "\x1b[6n";

QByteArray Bytes(int size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(seed + i * 7 + (i >> 9));
    }
    return bytes;
}

struct LogInCase {
    const char* name;
    QByteArray issue;
    QByteArray motd;
    bool cursorQuery = false;
    int loginAfterMs = 0;
    std::vector<std::pair<QByteArray, int>> pauses = {}; // after these texts of the shell's, in ms
    int issueLineMs = -1;       // the issue written a line at a time this far apart (-1: at once)
    int pieceBytes = 1;         // the network passes the shell's text on in pieces of this size
    int linkBytesPerSecond = 0; // a slow link's rate (0: one byte a millisecond)
    int linkLatencyMs = 0;
};

void PrintTo(const LogInCase& logIn, std::ostream* out) {
    *out << logIn.name;
}

class RealShellLogIn : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(tftp.Start(kLoopback, 0));
        tftp.SetPeer(kLoopback);
        driver.SetTftpServer(&tftp);
        driver.SetLogFolder(dir.filePath(QStringLiteral("logs")));
        setup.repeaterIp = QStringLiteral("127.0.0.1");
        setup.gatewayIp = QStringLiteral("127.0.0.1");
        setup.maskIp = QStringLiteral("255.0.0.0");
        setup.serverIp = QStringLiteral("127.0.0.1");
        setup.macText = QStringLiteral("02:4B:7E:00:00:01");
        app = Image(IMG_ARM_APP, QStringLiteral("arm_app_R1.00.050"), 3000, 4);
        dsp = Image(IMG_DSP, QStringLiteral("dsp_R1.00.001.out"), 1024, 5);
    }

    void TearDown() override {
        driver.Stop();
        console.Close();
        relay.reset();
        EXPECT_TRUE(shell.Stop() || !shell.Unavailable().isEmpty());
        // Nothing of the machine's own changed: the shell's writes went to its own root.
        EXPECT_EQ(RealShell::MachineFiles(), machineFiles);
        EXPECT_FALSE(QFile::exists(QStringLiteral("/autostart")));
    }

    QByteArray Image(int kind, const QString& name, int size, char seed) {
        const QString path = dir.filePath(name);
        const QByteArray bytes = Bytes(size, seed);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == size);
        setup.images[kind] = {name, path, true};
        return bytes;
    }

    // The real shell with the issue, motd and cursor query of the case, behind a network that passes its text
    // on in the case's pieces with its pauses; the console aimed at the network with the password.
    void StartShell(const LogInCase& logIn, const QByteArray& password = kPassword) {
        RealShell::Setup shellSetup;
        shellSetup.issue = logIn.issue;
        shellSetup.motd = logIn.motd;
        shellSetup.cursorQuery = logIn.cursorQuery;
        shellSetup.loginAfterMs = logIn.loginAfterMs;
        shellSetup.issueLineMs = logIn.issueLineMs;
        shellSetup.tftpPort = tftp.Port();
        if (!shell.Start(shellSetup)) {
            ASSERT_FALSE(shell.Unavailable().isEmpty()) << shell.Failure().toStdString();
            GTEST_SKIP() << shell.Unavailable().toStdString();
        }
        relay = std::make_unique<PieceRelay>(shell.Port(), logIn.pieceBytes);
        for (const auto& [text, ms] : logIn.pauses) {
            relay->PauseAfter(text, ms);
        }
        if (logIn.linkBytesPerSecond > 0) {
            relay->SetRate(logIn.linkBytesPerSecond);
        }
        relay->SetLatency(logIn.linkLatencyMs);
        ASSERT_TRUE(relay->Start());
        console.SetAddress(QStringLiteral("127.0.0.1"), relay->Port());
        console.SetPassword(QString::fromLatin1(password));
        driver.SetConsole(&console);
    }

    // Downloads the application as the loader does (with readBack, the configuration read back first);
    // whether the load ended (within the wait) well, the messages and questions it showed in *messages. A
    // question ends the wait: nobody answers it.
    std::optional<bool> Load(QStringList* messages, bool readBack = false) {
        QSignalSpy finished(&driver, &CLoaderStepDriver::Finished);
        QSignalSpy shown(&driver, &CLoaderStepDriver::Message);
        QSignalSpy asked(&driver, &CLoaderStepDriver::Question);
        EXPECT_TRUE(console.Open(nullptr));
        EXPECT_TRUE(driver.StartApplication(setup, readBack, nullptr));
        WaitUntil([&] { return !finished.isEmpty() || !asked.isEmpty(); }, kLoadWaitMs);
        for (const QList<QVariant>& message : shown) {
            *messages << message.at(0).toString();
        }
        for (const QList<QVariant>& question : asked) {
            *messages << QStringLiteral("a question: ") + question.at(1).toString();
        }
        if (finished.isEmpty()) {
            return std::nullopt;
        }
        return finished.at(0).at(0).toBool();
    }

    // What the shell printed and the console typed, for failure messages.
    std::string Transcript() const {
        return "\nstill at step " + std::to_string(driver.Steps().Step()) + "\nthe shell printed:\n" +
               relay->FromServer().toStdString() + "\nthe console typed:\n" +
               relay->FromClient().toStdString();
    }

    const QByteArray machineFiles = RealShell::MachineFiles();
    TempProgramFolder program;
    QTemporaryDir dir;
    RealShell shell{dir.path()};
    std::unique_ptr<PieceRelay> relay;
    CTftpServer tftp;
    CTelnetConsole console;
    CLoaderStepDriver driver;
    LoaderSetup setup;
    QByteArray app;
    QByteArray dsp;
};

class RealShellLogInCases : public RealShellLogIn, public ::testing::WithParamInterface<LogInCase> {};

// The whole application load logs in through the case's banner and motd and fetches its files into the
// shell's /autostart; login was never made to ask for the user name more than three times over.
TEST_P(RealShellLogInCases, TheApplicationLoadLogsInAndFetchesItsFiles) {
    const LogInCase& logIn = GetParam();
    StartShell(logIn);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    QStringList messages;
    const std::optional<bool> completed = Load(&messages);
    ASSERT_TRUE(completed.has_value())
        << "the load did not end within " << kLoadWaitMs << " ms" << Transcript();
    EXPECT_TRUE(*completed);
    EXPECT_EQ(messages.join(u'|').toStdString(), CBase::GetLangText(90031_txt).toStdString()) << Transcript();
    EXPECT_TRUE(shell.File(QStringLiteral("/autostart/halvic-repeater")) == app) << Transcript();
    EXPECT_TRUE(shell.File(QStringLiteral("/autostart/Loop1.out")) == dsp);
    const QByteArray printed = relay->FromServer();
    EXPECT_FALSE(printed.contains("Login incorrect")) << Transcript();
    EXPECT_FALSE(printed.contains(kPassword)) << "the password never shown" << Transcript();
    EXPECT_LE(printed.count(kLogInPrompt), 4) << Transcript();
    // The harness: ash's cursor query reaches the console exactly in the cases that ask for it.
    EXPECT_EQ(printed.contains(kCursorQuery), logIn.cursorQuery);
    // telnetd opened with its options, and the console answered each of them first, once.
    EXPECT_TRUE(printed.startsWith(TelnetCodes::kBusyboxOpening)) << Transcript();
    EXPECT_TRUE(relay->FromClient().startsWith(TelnetCodes::kBusyboxAnswers + "root\n")) << Transcript();
    EXPECT_EQ(relay->FromClient().count('\xff'), TelnetCodes::kBusyboxAnswers.count('\xff')) << Transcript();
}

// A legal notice in a box, larger than the terminal's buffer: written at once, the writer waits for room
// and the echo of a name typed meanwhile lands inside the box, wherever the writer stopped.
QByteArray LegalNotice() {
    const QByteArray rule(72, '#');
    const QByteArray padding = "#" + QByteArray(70, ' ') + "#\n";
    QByteArray notice = rule + "\n";
    for (int i = 0; notice.size() < 20 * 1024; ++i) {
        notice += "#   Notice " + QByteArray::number(i).rightJustified(3, '0') +
                  ": authorised use only, all access is logged as root" + QByteArray(6, ' ') + "#\n" +
                  padding;
    }
    return notice + rule + "\n";
}

const QByteArray kBox = "#########\n#       #\n#  R7   #\n#       #\n#########\n";

const QByteArray kFramedBanner = "##################################\n"
                                 "# VTR2160 repeater, site North 7 #\n"
                                 "# Authorised service staff only  #\n"
                                 "##################################\n";

INSTANTIATE_TEST_SUITE_P(
    Banners, RealShellLogInCases,
    ::testing::Values(
        LogInCase{"AHashFramedBanner", kFramedBanner, {}},
        // Each row of the box comes by itself, the next 300 ms later.
        LogInCase{"ABoxBannerWithTwoEqualRows",
                  "#########\n#       #\n#       #\n#########\n",
                  {},
                  false,
                  0,
                  {{"#\r\n", 300}}},
        LogInCase{"AMotdWithLastLogInAndTwoEqualHashRows",
                  {},
                  "Last login: Mon Jan  1 10:00:00 UTC 2024 from 10.0.0.1\n####################\n"
                  "####################\n"},
        LogInCase{"TheLineEditorsCursorQueryAfterEachPrompt", "VTR2160 repeater\n", {}, true},
        // On a board slow to start login after its issue: what is typed before login asks is thrown away.
        LogInCase{
            "PleaseLogInAsRootInTheBanner", "VTR2160 repeater\nPlease login: as root\n", {}, false, 1000},
        LogInCase{"APasswordPolicyInTheBanner",
                  "VTR2160 repeater\nPlease login: as root\nPassword policy: at least 8 characters\n",
                  {},
                  false,
                  1000},
        // A name typed into the banner is echoed inside it; login throws it away and asks after the banner.
        // The board writes it before it starts login (telnetd's own issue stalls the server from some 16 KiB
        // on: its child writes it before the server reads).
        LogInCase{"ALegalNoticeLargerThanTheTerminalsBuffer", LegalNotice(), {}, false, 0, {}, 0, 512},
        LogInCase{"ALegalNoticeLargerThanTheTerminalsBufferAsTheMotd",
                  "VTR2160 repeater\n",
                  LegalNotice(),
                  false,
                  0,
                  {},
                  -1,
                  512},
        // A serial console bridged to Telnet: the banner comes a line at a time.
        LogInCase{"ABoxBannerWrittenALineAtATime", kBox, {}, false, 0, {}, 50},
        LogInCase{"APasswordLineOfTheBannerAfterAHashLine",
                  "#########\n#  R7   #\nPassword: ask the site owner\n#########\n",
                  {},
                  false,
                  0,
                  {},
                  50},
        LogInCase{"PleaseLogInThenTheRestOfTheBannerLater",
                  "Welcome to VTR2160\nPlease login:\n" + kBox,
                  {},
                  false,
                  0,
                  {},
                  200},
        // The motd cut right after "Last login:", then a line of it that ends "Password:".
        LogInCase{"TheLastLogInCutAndAMotdLineEndingInPassword",
                  "VTR2160 repeater\n",
                  "Last login: Mon Jan  1 10:00:00 UTC 2024 from 10.0.0.1\nForgot your Password:\n",
                  false,
                  0,
                  {{"Last login:", 300}}}),
    [](const ::testing::TestParamInfo<LogInCase>& info) { return std::string(info.param.name); });

// A repeater behind a slow far link (100 bytes a second, 500 ms late) answers each round the loader types in
// 1 to 2 s, more slowly than the loader's tick: the first step's wake-up (Ctrl+C, mkdir, cd, cd) goes out
// once, and the whole load goes through.
TEST_F(RealShellLogIn, AShellThatAnswersEachRoundInOneToTwoSecondsGetsTheWakeUpOnce) {
    LogInCase slow{"slow link", "VTR2160 repeater\n", {}};
    slow.linkBytesPerSecond = 100;
    slow.linkLatencyMs = 500;
    StartShell(slow);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    QStringList messages;
    const std::optional<bool> completed = Load(&messages);
    ASSERT_TRUE(completed.has_value())
        << "the load did not end within " << kLoadWaitMs << " ms" << Transcript();
    EXPECT_TRUE(*completed);
    EXPECT_EQ(messages.join(u'|').toStdString(), CBase::GetLangText(90031_txt).toStdString()) << Transcript();
    EXPECT_TRUE(shell.File(QStringLiteral("/autostart/halvic-repeater")) == app) << Transcript();
    EXPECT_TRUE(shell.File(QStringLiteral("/autostart/Loop1.out")) == dsp);
    EXPECT_EQ(relay->FromClient().count("mkdir /autostart"), 1) << Transcript();
}

// A numbered application: the repeater uploads its configuration through the shell's busybox tftp first,
// stored beside the application image, then the whole load goes through, behind the byte-wise network.
TEST_F(RealShellLogIn, AWholeLoadReadsTheConfigurationBackFirst) {
    StartShell(LogInCase{"plain", "VTR2160 repeater\n", {}});
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    const QByteArray config = "[NET]\r\nip=192.168.1.99\r\n" + Bytes(600, 'c');
    ASSERT_TRUE(shell.Put(QStringLiteral("/autostart/chcu_config.ini"), config));
    QStringList messages;
    const std::optional<bool> completed = Load(&messages, true);
    ASSERT_TRUE(completed.has_value()) << "the load did not end within " << kLoadWaitMs
                                       << " ms: " << messages.join(u'|').toStdString() << Transcript();
    EXPECT_TRUE(*completed);
    EXPECT_EQ(messages.join(u'|').toStdString(), CBase::GetLangText(90031_txt).toStdString()) << Transcript();
    QFile stored(setup.images[IMG_ARM_APP].fullPath + QStringLiteral("_chcu_config.ini"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll() == config);
    EXPECT_TRUE(shell.File(QStringLiteral("/autostart/halvic-repeater")) == app) << Transcript();
    EXPECT_TRUE(shell.File(QStringLiteral("/autostart/Loop1.out")) == dsp);
}

// A 0xFF byte both ways through telnetd, which doubles it: typed in a command it reaches the shell as one
// byte (od shows it), and the echo and the output that hold it reach the console as one byte each.
TEST_F(RealShellLogIn, A0xFFByteIsOneByteOfDataBothWays) {
    StartShell(LogInCase{"plain", "VTR2160 repeater\n", {}});
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    QByteArray received;
    QObject::connect(&console, &CRepeaterConsole::TextReceived, &console,
                     [&received](const QByteArray& text) { received += text; });
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return console.IsReady(); }, kLoadWaitMs)) << Transcript();
    ASSERT_TRUE(console.Write("echo X\xffY | od -An -tx1\r"));
    ASSERT_TRUE(WaitUntil([&] { return received.contains(" 58 ff 59 0a\r\n" + RealShell::Prompt("~")); }))
        << received.toStdString() << Transcript();
    EXPECT_TRUE(received.contains("echo X\xffY | od")) << received.toStdString();
    EXPECT_FALSE(received.contains("\xff\xff")) << received.toStdString();
    EXPECT_TRUE(relay->FromClient().contains("echo X\xff\xffY | od")) << Transcript();
    EXPECT_TRUE(relay->FromServer().contains("echo X\xff\xffY | od")) << Transcript();
}

// A wrong console password: busybox's login waits 3 s before it answers "Login incorrect", and the load ends
// with that answer told as the refusal, as it comes: what the program waits after the shell's words is far
// below the log-in's wait for a prompt that will not come (whatever the load of the machine makes of login's
// own 3 s).
TEST_F(RealShellLogIn, AWrongPasswordIsToldWithTheShellsWordsAsItAnswers) {
    StartShell(LogInCase{"plain", "VTR2160 repeater\n", {}}, "Ktmolxer");
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    QSignalSpy finished(&driver, &CLoaderStepDriver::Finished);
    QSignalSpy shown(&driver, &CLoaderStepDriver::Message);
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(driver.StartApplication(setup, false, nullptr));
    ASSERT_TRUE(
        WaitUntil([&] { return relay->FromServer().contains("Login incorrect\r\n") || !finished.isEmpty(); },
                  kLoadWaitMs))
        << "login did not answer within " << kLoadWaitMs << " ms" << Transcript();
    QElapsedTimer told;
    told.start();
    ASSERT_TRUE(WaitUntil([&] { return !finished.isEmpty(); }, kLoadWaitMs))
        << "the load did not end within " << kLoadWaitMs << " ms" << Transcript();
    EXPECT_LT(told.elapsed(), CTelnetConsole::kLoginPromptWaitMs / 2) << Transcript();
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_EQ(shown.count(), 1) << Transcript();
    EXPECT_EQ(shown.at(0).at(0).toString().toStdString(), CBase::GetLangText(98200_txt).toStdString())
        << Transcript();
    EXPECT_TRUE(relay->FromServer().contains("Login incorrect")) << Transcript();
    EXPECT_EQ(shell.File(QStringLiteral("/autostart/halvic-repeater")), "<missing>");
}

// A repeater behind a far link (each answer 3.5 s late) answers every round the loader types, the read-back's
// included, within 4 s: the numbered application's load reads the repeater's configuration back, each wake-up
// going out once, and the whole load goes through.
TEST_F(RealShellLogIn, AShellThatAnswersEachRoundWithinFourSecondsReadsBackAndLoads) {
    app = Image(IMG_ARM_APP, QStringLiteral("arm_app_R1.00.005"), 3000, 4);
    setup.images[IMG_DSP] = {};
    LogInCase far{"far link", "VTR2160 repeater\n", {}};
    far.pieceBytes = 16;
    far.linkLatencyMs = 3500;
    StartShell(far);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    const QByteArray config = "[NET]\r\nip=192.168.1.99\r\n";
    ASSERT_TRUE(shell.Put(QStringLiteral("/autostart/chcu_config.ini"), config));
    QSignalSpy finished(&driver, &CLoaderStepDriver::Finished);
    QSignalSpy shown(&driver, &CLoaderStepDriver::Message);
    QSignalSpy asked(&driver, &CLoaderStepDriver::Question);
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(driver.StartApplication(setup, true, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return !finished.isEmpty() || !asked.isEmpty(); }, kLoadWaitMs))
        << "the load did not end within " << kLoadWaitMs << " ms" << Transcript();
    ASSERT_TRUE(asked.isEmpty()) << asked.at(0).at(1).toString().toStdString() << Transcript();
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    ASSERT_EQ(shown.count(), 1) << Transcript();
    EXPECT_EQ(shown.at(0).at(0).toString().toStdString(), CBase::GetLangText(90031_txt).toStdString());
    QFile stored(setup.images[IMG_ARM_APP].fullPath + QStringLiteral("_chcu_config.ini"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), config);
    EXPECT_TRUE(shell.File(QStringLiteral("/autostart/halvic-repeater")) == app) << Transcript();
    // The read-back's wake-up once, the first shell step's once (its two cd).
    EXPECT_EQ(relay->FromClient().count("cd /autostart\r"), 3) << Transcript();
}

// Log-ins alone, each against its own real shell behind its own network, all at once: a motd that quotes
// "Login incorrect", banner lines "root" through 1-byte pieces (login already reading what is typed), banner
// lines ending "login:" written slowly, root without a password (also with no console password), banners at
// a slow serial console's byte rate or a line at a time for longer than a prompt wait, and a banner larger
// than the terminal written at once. Each logs in as soon as its banner has come, never waiting a whole
// prompt wait more; the name goes at most three times, the password at most once, and the terminal never
// shows it.
TEST(RealShellLogIns, BannersMotdsAndRootWithoutAPasswordLogInOnceTheyHaveCome) {
    const QByteArray machineFiles = RealShell::MachineFiles();
    TempProgramFolder program;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SlowBanners banners = MakeSlowBanners("\n", 12 * 1024);
    struct Case {
        const char* what;
        QByteArray issue;
        QByteArray motd = {};
        QByteArray rootPassword = kPassword;
        QByteArray consolePassword = kPassword;
        int issueLineMs = -1;
        int pieceBytes = 1;
        int bytesPerSecond = 0;
        int writingMs = 0; // how long the issue takes to come
    };
    const std::vector<Case> cases = {
        {"a motd that quotes Login incorrect", "VTR2160 repeater\n",
         "Login incorrect\n  Login incorrect  \nLast login: Mon Jan  1 10:00:00 UTC 2024 from 10.0.0.1\n"
         "Login incorrect\n"},
        {"a banner line root after a # line", "#####\nSite #7 # \nroot\nAuthorised use only\n"},
        {"a box with root rows", "#########\n#  R7   # \n#root\n  root\n# root  #\n#########\n"},
        {"four banner lines ending login: written slowly",
         "Please login:\nSite 7 login:\nNorth login:\nStaff login:\n",
         {},
         kPassword,
         kPassword,
         300,
         1,
         0,
         1200},
        {"root without a password", "Site #7 # North\n", {}, {}},
        {"root without a password, no console password", "VTR2160 repeater\n", {}, {}, {}},
        {"4,000 bytes at 300 bytes a second",
         banners.plain,
         {},
         kPassword,
         kPassword,
         -1,
         1,
         300,
         int(banners.plain.size()) * 1000 / 300},
        {"a 4 KiB #-framed banner at 300 bytes a second",
         banners.framed,
         {},
         kPassword,
         kPassword,
         -1,
         1,
         300,
         int(banners.framed.size()) * 1000 / 300},
        {"lines 100 ms apart", banners.lines, {}, kPassword, kPassword, 100, 1, 0, SlowBanners::kLines * 100},
        {"12 KiB written at once", banners.large, {}, kPassword, kPassword, -1, 512},
    };
    std::vector<std::unique_ptr<RealShell>> shells;
    std::vector<std::unique_ptr<PieceRelay>> relays;
    std::vector<std::unique_ptr<CTelnetConsole>> consoles;
    std::vector<std::unique_ptr<ConsoleRecorder>> recorders;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        shells.push_back(std::make_unique<RealShell>(dir.filePath(QString::number(i))));
        RealShell::Setup setup;
        setup.issue = c.issue;
        setup.motd = c.motd;
        setup.password = c.rootPassword;
        setup.issueLineMs = c.issueLineMs;
        if (!shells.back()->Start(setup)) {
            ASSERT_FALSE(shells.back()->Unavailable().isEmpty()) << shells.back()->Failure().toStdString();
            GTEST_SKIP() << shells.back()->Unavailable().toStdString();
        }
        relays.push_back(std::make_unique<PieceRelay>(shells.back()->Port(), c.pieceBytes));
        if (c.bytesPerSecond > 0) {
            relays.back()->SetRate(c.bytesPerSecond);
        }
        ASSERT_TRUE(relays.back()->Start());
        consoles.push_back(std::make_unique<CTelnetConsole>());
        recorders.push_back(std::make_unique<ConsoleRecorder>(*consoles.back()));
        consoles.back()->SetAddress(QStringLiteral("127.0.0.1"), relays.back()->Port());
        consoles.back()->SetPassword(QString::fromLatin1(c.consolePassword));
    }
    const std::vector<int64_t> ended = LogInTimes(consoles, recorders, kLoadWaitMs);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const QByteArray printed = relays[i]->FromServer();
        const QByteArray typed = relays[i]->FromClient();
        const std::string transcript = "\nthe shell printed:\n" + printed.right(1500).toStdString() +
                                       "\nthe console typed:\n" + typed.toStdString();
        EXPECT_TRUE(consoles[i]->IsReady()) << recorders[i]->failures.join(u'|').toStdString() << transcript;
        EXPECT_GE(ended[i], 0) << "the log-in did not end" << transcript;
        EXPECT_LT(ended[i], c.writingMs + CTelnetConsole::kLoginPromptWaitMs)
            << "a whole prompt wait" << transcript;
        EXPECT_EQ(printed.contains("Login incorrect"), c.motd.contains("Login incorrect")) << transcript;
        EXPECT_LE(typed.split('\n').count("root"), CShellLogIn::kMaxNames) << transcript;
        if (c.rootPassword.isEmpty()) {
            EXPECT_FALSE(printed.contains("Password:")) << "login asked for no password" << transcript;
        }
        if (!c.consolePassword.isEmpty()) {
            EXPECT_EQ(typed.count(c.consolePassword), c.rootPassword.isEmpty() ? 0 : 1) << transcript;
            EXPECT_FALSE(printed.contains(c.consolePassword)) << "the password never shown" << transcript;
        }
    }
    consoles.clear();
    relays.clear();
    for (auto& shell : shells) {
        EXPECT_TRUE(shell->Stop());
    }
    EXPECT_EQ(RealShell::MachineFiles(), machineFiles);
}

} // namespace
