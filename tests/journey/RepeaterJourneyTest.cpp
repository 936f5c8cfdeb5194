// The repeater as a user services it over the network (repeatersim serving its TCP protocol and its shell):
// connect by typing its address, read its configuration, edit a channel and the network settings in their
// windows, write it back (the repeater then keeps the edits), run the test dialog, and load new application
// files with the firmware loader, whose TFTP server the repeater's own busybox tftp fetches them from.
#include "Journey.h"
#include "RadioSteps.h"
#include "User.h"

#include "app/MainFrame.h"
#include "app/MsgDlg.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/ShellGlobals.h"
#include "common/controls/MSHFlexGrid.h"
#include "link/dialogs/RWDlg.h"
#include "link/dialogs/TunningGridDlg.h"
#include "repeater/RepeaterLink.h"
#include "repeater/dialogs/ProgramLoader.h"
#include "repeater/dialogs/RepeaterTest.h"
#include "repeater/loader/LoaderStepDriver.h"
#include "repeater/loader/TelnetConsole.h"
#include "support/CommandIds.h"
#include "support/PieceRelay.h"
#include "support/RealShell.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QUdpSocket>

namespace {

constexpr int kAddressBox = 31002;
constexpr int kSendFrequency = 3011; // the channel window's transmit frequency, MHz
constexpr int kServerPort = 3004;    // the network window's server port
const QString kBusybox = QStringLiteral("/usr/bin/busybox");
// The bench's report of the first channel (CHECK0): channel, error, name, kind (2 analog), receive and
// transmit frequency, power, bandwidth, colour code, receive squelch type, tone and code, squelch level,
// transmit squelch type, tone and code, two unused numbers.
const QString kCheckedChannel =
    QStringLiteral("0:0,0,Tower 0,2,420000000,410000000,9,7,0,1,885,0,1,2,0,19,0,0");
constexpr int kSingleCarrierTest = 3185;

// The configuration the repeater holds (UTF-16LE with its byte-order mark, as the repeater keeps it): its
// model record, the network section and two channels.
QByteArray HeldConfiguration() {
    const QString text = QStringLiteral(
        "[SECTION_MODEL]\r\ntype=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=1\r\nfreqmin=400000000\r\n"
        "freqmax=470000000\r\n[SECTION_NETSET]\r\nlocal_ip=10.1.2.3\r\nserver_ip=10.1.2.4\r\n"
        "server_port=10405\r\n[SECTION_CHN]\r\nactive_chn=0\r\n[SECTION_CHN0]\r\nchn_name=Tower "
        "0\r\ntype=1\r\n"
        "send_freq=410000000\r\nrecv_freq=420000000\r\n[SECTION_CHN1]\r\nchn_name=Tower 1\r\ntype=2\r\n"
        "send_freq=411000000\r\nrecv_freq=421000000\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

QString ConfigurationText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    return bytes.startsWith("\xFF\xFE")
               ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                    (bytes.size() - 2) / 2)
               : QString();
}

// A UDP port nobody uses at this moment (for the loader's TFTP server and the repeater's tftp).
uint16_t FreeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

QByteArray Pattern(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * seed + seed);
    }
    return bytes;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Chooses the image folder (the folder chooser is set by the journey) and then the application tab by a
// click on it, as the user does; true once the tab is the current one.
bool ImageFolderAndApplicationTab(CProgramLoader* loader) {
    EXPECT_TRUE(User::Click(loader, 3303));
    auto* tabs = User::Control<QTabBar>(loader, 3300);
    int application = -1;
    for (int i = 0; i < tabs->count(); ++i) {
        application = tabs->tabText(i) == LangText("downapp") ? i : application;
    }
    if (application < 0) {
        ADD_FAILURE() << "the loader has no application tab";
        return false;
    }
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(application).center());
    User::Settle();
    return tabs->currentIndex() == application;
}

class RepeaterJourney : public Journey {
protected:
    ~RepeaterJourney() override {
        CMainFrame::SetRepeaterPort(RepeaterLink::kPort);
        CProgramLoader::SetTelnetPort(23);
        CProgramLoader::SetTftpPort(69);
        CProgramLoader::SetFolderChooser(nullptr);
    }
    // Opens the repeater window of the tree item with the key (3 network, 6 + n channel n).
    QWidget* OpenWindow(int key) {
        QTreeWidgetItem* item = frame->FindRepeaterItem(key);
        if (!item) {
            ADD_FAILURE() << "no tree item " << key;
            return nullptr;
        }
        User::PressTreeItem(frame, item);
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        return window ? window->widget() : nullptr;
    }

    // Starts repeatersim with the arguments (no shell) and the program aimed at its port.
    bool StartWithRepeater(SimProcess& repeater, const QStringList& arguments) {
        if (!repeater.Start(arguments)) {
            return false;
        }
        const QRegularExpressionMatch port =
            QRegularExpression(QStringLiteral(R"(127\.0\.0\.1:(\d+))")).match(repeater.ServingLine());
        EXPECT_TRUE(port.hasMatch()) << repeater.ServingLine().toStdString();
        CMainFrame::SetRepeaterPort(static_cast<uint16_t>(port.captured(1).toUInt()));
        return port.hasMatch() && StartProgram(QStringLiteral("VTR2160"), 0, 1) != nullptr;
    }

    // An application load through the repeater's shell started with these arguments goes through: it logs
    // in as root, puts the application into /autostart and ends well. The steps tick every tickMs (0: at
    // the program's own period).
    void ExpectAnApplicationLoadThrough(const QStringList& shellArguments, int pattern, int tickMs = 50);
    // Starts repeatersim with the arguments and its shell (its file system in the folder shellRoot, fetching
    // with busybox from a free TFTP port), and aims the program at its line port, its Telnet port and that
    // TFTP port.
    bool StartWithShell(SimProcess& repeater, const QString& shellRoot, const QStringList& arguments) {
        const uint16_t tftpPort = FreeUdpPort();
        if (!repeater.Start(QStringList{"--port", "0", "--shell", "--shell-root", shellRoot,
                                        "--shell-busybox", kBusybox, "--shell-tftp-port",
                                        QString::number(tftpPort)} +
                            arguments)) {
            return false;
        }
        const QRegularExpressionMatch ports =
            QRegularExpression(QStringLiteral(R"(127\.0\.0\.1:(\d+), shell on 127\.0\.0\.1:(\d+))"))
                .match(repeater.ServingLine());
        EXPECT_TRUE(ports.hasMatch()) << repeater.ServingLine().toStdString();
        CMainFrame::SetRepeaterPort(static_cast<uint16_t>(ports.captured(1).toUInt()));
        CProgramLoader::SetTelnetPort(static_cast<uint16_t>(ports.captured(2).toUInt()));
        CProgramLoader::SetTftpPort(tftpPort);
        return ports.hasMatch();
    }

    // The user connects to the repeater, opens the firmware loader, chooses the image folder and the
    // application tab and presses Download (the loader ticking every tickMs, 0: at its own pace); the load
    // ends well and the user closes the loader.
    void LoadTheApplication(UserScript& user, int tickMs) {
        const auto loader = [] { return User::Modal<CProgramLoader>(); };
        user.Then("the repeater's address typed into the tool bar",
                  [this] {
                      EXPECT_TRUE(User::Type(frame->ToolBar(), kAddressBox, QStringLiteral("127.0.0.1")));
                  })
            .WaitFor("the link is up", [this] { return frame->Link()->IsConnected(); })
            .Then("Program > Firmware Download",
                  [this] { EXPECT_TRUE(User::ChooseMenu(frame, kFirmwareDownload)); })
            .Then(
                "the image folder, the application tab and Download", [=] { return loader() != nullptr; },
                [=, this] {
                    ASSERT_TRUE(ImageFolderAndApplicationTab(loader()));
                    if (tickMs > 0) {
                        loader()->Driver().SetTickPeriod(tickMs);
                    }
                    prompts.ExpectMessage(90031); // the load has ended well
                    EXPECT_TRUE(User::Click(loader(), 3304));
                })
            .Then(
                "Close once the load has ended", [this] { return prompts.StillExpected().isEmpty(); },
                [=] { EXPECT_TRUE(User::Click(loader(), 1066)); }, 60000);
    }

    // The whole journey against repeatersim started with the extra options.
    void ConfigurationTestDialogAndFirmwareLoader(const QStringList& options);
    // Two writes of the configuration to repeatersim started with the options (and a configuration of the
    // program's model), the steps between them given; the results shown, in order. No message box is shown.
    QStringList TwoWrites(const QStringList& options, const std::function<void(UserScript&)>& between);
};

QStringList RepeaterJourney::TwoWrites(const QStringList& options,
                                       const std::function<void(UserScript&)>& between) {
    const QString held = folder.WriteFile(QStringLiteral("held_config.ini"), HeldConfiguration());
    SimProcess repeater(QStringLiteral("repeatersim"));
    QStringList results;
    if (!StartWithRepeater(repeater, QStringList{"--port", "0", "--config", held} + options)) {
        ADD_FAILURE() << "repeatersim did not start";
        return results;
    }
    UserScript user;
    user.Then("the repeater's address typed into the tool bar",
              [&] { EXPECT_TRUE(User::Type(frame->ToolBar(), kAddressBox, QStringLiteral("127.0.0.1"))); })
        .WaitFor("the link is up", [&] { return frame->Link()->IsConnected(); });
    RadioSteps::Write(user, frame, &results, RadioSteps::kNetworkStart);
    between(user);
    RadioSteps::Write(user, frame, &results, RadioSteps::kNetworkStart);
    Exit(user);
    EXPECT_TRUE(user.Run());
    EndProgram();
    ExpectMessagesShown({});
    EXPECT_TRUE(repeater.Stop());
    return results;
}

void RepeaterJourney::ConfigurationTestDialogAndFirmwareLoader(const QStringList& options) {
    if (!QFileInfo(kBusybox).isExecutable()) {
        GTEST_SKIP() << "busybox is not installed (tools/install-deps installs it)";
    }
    folder.AddMarker(QStringLiteral("adjustmode.txt"));
    const QString held = folder.WriteFile(QStringLiteral("held_config.ini"), HeldConfiguration());
    const QString saved = folder.FilePath(QStringLiteral("saved_config.ini"));
    const QString repeaterFiles = folder.FilePath(QStringLiteral("repeater-fs"));
    QDir().mkpath(repeaterFiles);
    SimProcess repeater(QStringLiteral("repeatersim"));
    ASSERT_TRUE(StartWithShell(
        repeater, repeaterFiles,
        QStringList{"--config", held, "--save", saved, "--bench-channel", kCheckedChannel} + options));
    // The application files the user downloaded for the repeater.
    const QByteArray app = Pattern(70000, 3);
    const QByteArray dsp = Pattern(900, 5);
    folder.WriteFile(QStringLiteral("img/arm_app_R1.00.050"), app);
    folder.WriteFile(QStringLiteral("img/dsp_R1.00.100.out"), dsp);
    CProgramLoader::SetFolderChooser([this](QWidget*) { return folder.FilePath(QStringLiteral("img")); });

    // The link keeps its own pace (a heartbeat a second, closed only after eleven missed): a machine under
    // load is slow to answer, and a journey must not lose its link for that.
    ASSERT_NE(StartProgram(QStringLiteral("VTR2160"), 0, 1), nullptr);
    QStringList results;

    UserScript user;
    user.Then("the repeater's address typed into the tool bar",
              [&] { EXPECT_TRUE(User::Type(frame->ToolBar(), kAddressBox, QStringLiteral("127.0.0.1"))); })
        .WaitFor("the link is up", [&] { return frame->Link()->IsConnected(); });
    RadioSteps::Read(user, frame, &results, RadioSteps::kNetworkStart);
    user.Then("the first channel's transmit frequency",
              [&] {
                  QWidget* channel = OpenWindow(6);
                  ASSERT_NE(channel, nullptr);
                  EXPECT_TRUE(User::Type(channel, kSendFrequency, QStringLiteral("412.5")));
                  User::Key(channel, Qt::Key_Tab);
              })
        .Then("the network window's server port", [&] {
            QWidget* network = OpenWindow(3);
            ASSERT_NE(network, nullptr);
            EXPECT_TRUE(User::Type(network, kServerPort, QStringLiteral("10406")));
            User::Key(network, Qt::Key_Tab);
        });
    RadioSteps::Write(user, frame, &results, RadioSteps::kNetworkStart);
    // The repeater writes what it received to its file.
    user.WaitFor("the repeater saved the configuration",
                 [&] { return ConfigurationText(saved).contains(QLatin1String("server_port=10406")); })
        .Then("Program > Test Mode",
              [&] {
                  const QString text = ConfigurationText(saved);
                  EXPECT_TRUE(text.contains(QLatin1String("send_freq=412500000"))) << text.toStdString();
                  EXPECT_TRUE(text.contains(QLatin1String("chn_name=Tower 1"))) << text.toStdString();
                  EXPECT_TRUE(User::ChooseMenu(frame, kTestMode));
              })
        .Then(
            "the first channel checked", [] { return User::Modal<CRepeaterTest>() != nullptr; },
            [] { EXPECT_TRUE(User::Click(User::Modal<CRepeaterTest>(), CRepeaterTest::kCheck)); })
        .Then(
            "the single carrier test, once the repeater has told the channel",
            [] {
                auto* info =
                    User::Control<QListWidget>(User::Modal<CRepeaterTest>(), CRepeaterTest::kChannelInfo);
                return info->count() > 1 && info->item(1)->text().endsWith(QLatin1String("Tower 0"));
            },
            [] { EXPECT_TRUE(User::Choose(User::Modal<CRepeaterTest>(), kSingleCarrierTest)); })
        .Then(
            "the transmitter keyed",
            [] { return User::Control(User::Modal<CRepeaterTest>(), CRepeaterTest::kTestPtt)->isEnabled(); },
            [] { EXPECT_TRUE(User::Click(User::Modal<CRepeaterTest>(), CRepeaterTest::kTestPtt)); })
        .Then(
            "and released",
            [] {
                return User::Control(User::Modal<CRepeaterTest>(), CRepeaterTest::kTestPtt)
                           ->property("iconId")
                           .toInt() == CRepeaterTest::kIconKeyed;
            },
            [] { EXPECT_TRUE(User::Click(User::Modal<CRepeaterTest>(), CRepeaterTest::kTestPtt)); })
        .Then(
            "Close",
            [] {
                return User::Control(User::Modal<CRepeaterTest>(), CRepeaterTest::kTestPtt)
                           ->property("iconId")
                           .toInt() == CRepeaterTest::kIconReleased;
            },
            [] { EXPECT_TRUE(User::Click(User::Modal<CRepeaterTest>(), CRepeaterTest::kClose)); })
        .Then(
            "Program > Firmware Download", [] { return User::NothingModal(); },
            [&] { EXPECT_TRUE(User::ChooseMenu(frame, kFirmwareDownload)); })
        .Then(
            "the image folder, the application tab and the addresses",
            [] { return User::Modal<CProgramLoader>() != nullptr; },
            [&] {
                CProgramLoader* loader = User::Modal<CProgramLoader>();
                ASSERT_TRUE(ImageFolderAndApplicationTab(loader));
                // The link's repeater, and the address this machine reaches it from.
                EXPECT_EQ(User::Control<QLineEdit>(loader, 3307)->text(), QStringLiteral("127.0.0.1"));
                EXPECT_EQ(User::Control<QLineEdit>(loader, 3309)->text(), QStringLiteral("127.0.0.1"));
                loader->Driver().SetTickPeriod(50);
                prompts.ExpectMessage(90031); // the load has ended well
                EXPECT_TRUE(User::Click(loader, 3304));
            })
        .Then(
            "Close once the load has ended", [&] { return prompts.StillExpected().isEmpty(); },
            [] {
                // The first step's wake-up (Ctrl+C, mkdir, cd, cd) went out once: the shell echoed it once.
                CProgramLoader* loader = User::Modal<CProgramLoader>();
                EXPECT_EQ(loader->Driver().LogText().count(QLatin1String("mkdir /autostart")), 1)
                    << loader->Driver().LogText().toStdString();
                EXPECT_TRUE(User::Click(loader, 1066));
            },
            60000);
    // File > Exit asks about what was read from the repeater.
    ExitDecliningToSave(user, 81350_txt);
    ASSERT_TRUE(user.Run());
    EndProgram();
    ExpectMessagesShown(Texts({90031, 81350}));

    EXPECT_EQ(results, (QStringList{CBase::GetLangText(235), CBase::GetLangText(233)}));
    // The repeater's busybox fetched the files from the loader's server into its autostart folder.
    EXPECT_EQ(ReadFile(repeaterFiles + QStringLiteral("/autostart/halvic-repeater")), app);
    EXPECT_EQ(ReadFile(repeaterFiles + QStringLiteral("/autostart/Loop1.out")), dsp);
    EXPECT_TRUE(repeater.Stop());
}

TEST_F(RepeaterJourney, ConfigurationTestDialogAndFirmwareLoaderOverTheNetwork) {
    ConfigurationTestDialogAndFirmwareLoader({});
}

// The same through a network that cuts every chunk the repeater sends (replies, the configuration, the write
// result, the shell's prompts) into pieces with pauses, for several seeds: everything still ends as the
// repeater holds it. Pauses of up to 100 ms keep the many chunks of the load within its wait on a busy
// machine. The loader ticks every 50 ms, so the shell answers its first step's wake-up more slowly than a
// tick: the wake-up goes out once.
class RepeaterJourneyCut : public RepeaterJourney, public ::testing::WithParamInterface<const char*> {};

TEST_P(RepeaterJourneyCut, ConfigurationTestDialogAndFirmwareLoaderThroughANetworkThatCutsEveryChunk) {
    ConfigurationTestDialogAndFirmwareLoader({"--cut-chunks", GetParam(), "--cut-pause", "100"});
}

INSTANTIATE_TEST_SUITE_P(Seeds, RepeaterJourneyCut, ::testing::Values("5", "9"));

// The console password mistyped: the application load ends with the message that the repeater refused it,
// within a bound, the progress back at its start; with the password put right the next Download loads the
// application.
TEST_F(RepeaterJourney, AMistypedConsolePasswordEndsTheApplicationLoadWithAMessage) {
    if (!QFileInfo(kBusybox).isExecutable()) {
        GTEST_SKIP() << "busybox is not installed (tools/install-deps installs it)";
    }
    const QString repeaterFiles = folder.FilePath(QStringLiteral("repeater-fs"));
    QDir().mkpath(repeaterFiles);
    SimProcess repeater(QStringLiteral("repeatersim"));
    ASSERT_TRUE(StartWithShell(repeater, repeaterFiles, {"--shell-password", "Ktmolxre"}));
    const QByteArray app = Pattern(20000, 7);
    folder.WriteFile(QStringLiteral("img/arm_app_R1.00.050"), app);
    CProgramLoader::SetFolderChooser([this](QWidget*) { return folder.FilePath(QStringLiteral("img")); });
    ASSERT_NE(StartProgram(QStringLiteral("VTR2160"), 0, 1), nullptr);

    const auto loader = [] { return User::Modal<CProgramLoader>(); };
    QElapsedTimer refused;
    UserScript user;
    user.Then("the repeater's address typed into the tool bar",
              [&] { EXPECT_TRUE(User::Type(frame->ToolBar(), kAddressBox, QStringLiteral("127.0.0.1"))); })
        .WaitFor("the link is up", [&] { return frame->Link()->IsConnected(); })
        .Then("Program > Firmware Download", [&] { EXPECT_TRUE(User::ChooseMenu(frame, kFirmwareDownload)); })
        .Then(
            "the image folder, the application tab and a mistyped console password",
            [&] { return loader() != nullptr; },
            [&] {
                ASSERT_TRUE(ImageFolderAndApplicationTab(loader()));
                EXPECT_TRUE(User::Type(loader(), 3341, QStringLiteral("Ktmolxer")));
                loader()->Driver().SetTickPeriod(50);
                prompts.ExpectMessage(98200_txt); // the repeater refused the password
                refused.start();
                EXPECT_TRUE(User::Click(loader(), 3304));
            })
        .Then(
            "the password put right once the load has ended",
            [&] { return prompts.StillExpected().isEmpty() && !loader()->Driver().IsRunning(); },
            [&] {
                // At once: before the console's wait for the shell's prompt would have run out.
                EXPECT_LT(refused.elapsed(), CTelnetConsole::kLoginPromptWaitMs)
                    << "the refusal took too long";
                EXPECT_EQ(User::Control<QProgressBar>(loader(), 1481)->value(), 0);
                EXPECT_TRUE(User::Type(loader(), 3341, QStringLiteral("Ktmolxre")));
                prompts.ExpectMessage(90031); // the load has ended well
                EXPECT_TRUE(User::Click(loader(), 3304));
            })
        .Then(
            "Close once the load has ended", [&] { return prompts.StillExpected().isEmpty(); },
            [&] { EXPECT_TRUE(User::Click(loader(), 1066)); }, 60000);
    Exit(user);
    ASSERT_TRUE(user.Run());
    EndProgram();
    ExpectMessagesShown(Texts({98200, 90031}));
    EXPECT_EQ(ReadFile(repeaterFiles + QStringLiteral("/autostart/halvic-repeater")), app);
    EXPECT_TRUE(repeater.Stop());
}

void RepeaterJourney::ExpectAnApplicationLoadThrough(const QStringList& shellArguments, int pattern,
                                                     int tickMs) {
    const QString repeaterFiles = folder.FilePath(QStringLiteral("repeater-fs"));
    QDir().mkpath(repeaterFiles);
    SimProcess repeater(QStringLiteral("repeatersim"));
    ASSERT_TRUE(StartWithShell(repeater, repeaterFiles, shellArguments));
    const QByteArray app = Pattern(20000, pattern);
    folder.WriteFile(QStringLiteral("img/arm_app_R1.00.050"), app);
    CProgramLoader::SetFolderChooser([this](QWidget*) { return folder.FilePath(QStringLiteral("img")); });
    ASSERT_NE(StartProgram(QStringLiteral("VTR2160"), 0, 1), nullptr);

    UserScript user;
    LoadTheApplication(user, tickMs);
    Exit(user);
    ASSERT_TRUE(user.Run());
    EndProgram();
    ExpectMessagesShown(Texts({90031}));
    EXPECT_EQ(ReadFile(repeaterFiles + QStringLiteral("/autostart/halvic-repeater")), app);
    EXPECT_TRUE(repeater.Stop());
}

// The repeater's real busybox login and ash, behind a network that passes what the shell prints on one byte
// at a time, greet with a site banner framed in "#": the application load logs in as root at the loader's own
// pace and the shell's busybox tftp fetches the application into its /autostart. Nothing of the machine's own
// changes.
TEST_F(RepeaterJourney, AnApplicationLoadLogsInToTheRealShellPastAHashFramedBanner) {
    const QByteArray machineFiles = RealShell::MachineFiles();
    RealShell shell(folder.FilePath(QStringLiteral("real-shell")));
    RealShell::Setup shellSetup;
    shellSetup.issue = "##################################\n"
                       "# VTR2160 repeater, site North 7 #\n"
                       "# Authorised service staff only  #\n"
                       "##################################\n";
    shellSetup.tftpPort = FreeUdpPort();
    if (!shell.Start(shellSetup)) {
        ASSERT_FALSE(shell.Unavailable().isEmpty()) << shell.Failure().toStdString();
        GTEST_SKIP() << shell.Unavailable().toStdString();
    }
    PieceRelay network(shell.Port(), 1);
    ASSERT_TRUE(network.Start());
    CProgramLoader::SetTelnetPort(network.Port());
    CProgramLoader::SetTftpPort(shellSetup.tftpPort);
    SimProcess repeater(QStringLiteral("repeatersim"));
    ASSERT_TRUE(StartWithRepeater(repeater, {"--port", "0"}));
    const QByteArray app = Pattern(20000, 13);
    folder.WriteFile(QStringLiteral("img/arm_app_R1.00.050"), app);
    CProgramLoader::SetFolderChooser([this](QWidget*) { return folder.FilePath(QStringLiteral("img")); });

    UserScript user;
    LoadTheApplication(user, 0);
    Exit(user);
    ASSERT_TRUE(user.Run()) << "the shell printed:\n"
                            << network.FromServer().toStdString() << "\nthe loader typed:\n"
                            << network.FromClient().toStdString();
    EndProgram();
    ExpectMessagesShown(Texts({90031}));
    EXPECT_TRUE(shell.File(QStringLiteral("/autostart/halvic-repeater")) == app);
    EXPECT_TRUE(repeater.Stop());
    EXPECT_TRUE(shell.Stop());
    EXPECT_EQ(RealShell::MachineFiles(), machineFiles);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/autostart")));
}

// The repeater's shell greets with a site banner that holds "#" and, once logged in, prints a "Last login:
// ..." line; the network cuts everything the shell prints into pieces, pauses longer than the connection's
// greeting wait right after the banner's "#" and briefly right after the "Last login:": the application load
// logs in as root and goes through.
TEST_F(RepeaterJourney, AnApplicationLoadLogsInWhereverPausesCutTheShellsBannerAndLastLogIn) {
    if (!QFileInfo(kBusybox).isExecutable()) {
        GTEST_SKIP() << "busybox is not installed (tools/install-deps installs it)";
    }
    ExpectAnApplicationLoadThrough({"--shell-banner", "Welcome to repeater site #7", "--shell-motd",
                                    "Last login: Mon Jan  1 10:00:00 UTC 2024 from 10.0.0.1",
                                    "--shell-pause-after", "site #:1500", "--shell-pause-after",
                                    "Last login::5", "--cut-chunks", "7", "--cut-pause", "100"},
                                   11);
}

// A banner framed in "#" rows, as sites put into /etc/issue, and a shell that asks where the cursor is after
// each prompt, behind a Telnet server that opens as busybox's telnetd does (DO ECHO, DO NAWS, WILL ECHO, WILL
// SGA) and sends a NOP and DO NAWS right after login's prompt, everything passed on in 1-byte pieces: the
// load logs in and goes through.
TEST_F(RepeaterJourney, AnApplicationLoadLogsInPastAHashFramedBannerInOneBytePieces) {
    if (!QFileInfo(kBusybox).isExecutable()) {
        GTEST_SKIP() << "busybox is not installed (tools/install-deps installs it)";
    }
    const QString rule = QStringLiteral("#################################");
    ExpectAnApplicationLoadThrough(
        {"--shell-banner", rule, "--shell-banner", "#  Repeater site 7 - staff only #", "--shell-banner",
         rule, "--shell-cursor-query", "--shell-byte-pieces", "0", "--shell-telnet-opening",
         "fffd01fffd1ffffb01fffb03", "--shell-telnet-after", "login: :fff1fffd1f"},
        13);
}

// A repeater that sends its write result without a line end ("ERR_CHCU_TO_OAM0" and nothing after it): the
// first write is confirmed and the repeater gets its SNMP access lines and its time; the second, which the
// repeater refuses ("ERR_CHCU_TO_OAM5", bare too), is told refused with its code.
TEST_F(RepeaterJourney, AWriteResultWithoutALineEndIsTakenAsTheRepeaterSendsIt) {
    const QString access = folder.FilePath(QStringLiteral("access.txt"));
    const QStringList results = TwoWrites(
        {"--save-access", access, "--bare-write-result", "--write-result", "0,5"}, [&](UserScript& user) {
            user.WaitFor("the repeater got its SNMP access lines and its time", [&] {
                const QByteArray got = ReadFile(access);
                return got.contains("com2sec mynetwork ") && got.contains("OAM_TO_CHCU_PROGRAM_TIME:");
            });
        });
    EXPECT_EQ(results,
              (QStringList{CBase::GetLangText(233), CBase::GetLangText(232) + QStringLiteral(":5")}));
}

// The repeater's result of a write (0) comes only after the next write has ended, which the repeater refuses
// (5): the first write is told unanswered, and the second refused with its code, never confirmed by the
// first one's late result.
TEST_F(RepeaterJourney, AWriteResultLaterThanTheNextWriteIsNeverTakenForIt) {
    const QStringList results =
        TwoWrites({"--late-reply", "CFG_OAM_TO_CHCU_END:again", "--write-result", "0,5"}, [](UserScript&) {});
    EXPECT_EQ(results, (QStringList{CBase::GetLangText(232) + u'\n' + CBase::GetLangText(81301),
                                    CBase::GetLangText(232) + QStringLiteral(":5")}));
}

// A write whose result the repeater sends 12 s late, beyond the program's wait (5 s), to a repeater that
// serves one connection at a time: the write is told unanswered. While the repeater is still at it, it
// refuses the link's new connection as busy, which is the program's own old exchange: the link tries again,
// and the read the user starts next gets the repeater's configuration. No message, the network button stays
// down and the link never goes down.
TEST_F(RepeaterJourney, AReadAfterAWriteWhoseResultCameLateFindsTheRepeaterWithoutAMessage) {
    const QString held = folder.WriteFile(QStringLiteral("held_config.ini"), HeldConfiguration());
    SimProcess repeater(QStringLiteral("repeatersim"));
    ASSERT_TRUE(StartWithRepeater(repeater, {"--port", "0", "--config", held, "--one-connection",
                                             "--late-reply", "CFG_OAM_TO_CHCU_END:12000"}));
    QStringList results;
    int linkDowns = 0;
    QObject::connect(frame->Link(), &RepeaterLink::ConnectionChanged, frame,
                     [&](bool connected) { linkDowns += connected ? 0 : 1; });
    const auto buttonDown = [&] {
        const QAction* button = frame->ToolBar()->findChild<QAction*>(QStringLiteral("33846"));
        return button && button->isChecked();
    };
    UserScript user;
    user.Then("the repeater's address typed into the tool bar",
              [&] { EXPECT_TRUE(User::Type(frame->ToolBar(), kAddressBox, QStringLiteral("127.0.0.1"))); })
        .WaitFor("the link is up", [&] { return frame->Link()->IsConnected(); });
    RadioSteps::Write(user, frame, &results, RadioSteps::kNetworkStart);
    RadioSteps::Read(user, frame, &results, RadioSteps::kNetworkStart);
    user.Then("the link up and the button down", [&] {
        EXPECT_TRUE(frame->Link()->IsConnected());
        EXPECT_TRUE(buttonDown());
        EXPECT_EQ(linkDowns, 0);
    });
    ExitDecliningToSave(user, 81350_txt);
    ASSERT_TRUE(user.Run());
    EndProgram();
    ExpectMessagesShown(Texts({81350}));
    EXPECT_EQ(results, (QStringList{CBase::GetLangText(232) + u'\n' + CBase::GetLangText(81301),
                                    CBase::GetLangText(235)}));
    EXPECT_TRUE(repeater.Stop());
}

CTunningGridDlg* Tuning() {
    return User::Modal<CTunningGridDlg>();
}

CRepeaterTest* TestDialog() {
    return User::Modal<CRepeaterTest>();
}

// Every cell of the tuning grid, row by row.
QStringList TuningCells() {
    QStringList cells;
    CMSHFlexGrid* grid = Tuning()->TuningGrid();
    for (int row = 1; row < grid->GetRows(); ++row) {
        for (int col = 1; col < grid->GetCols(); ++col) {
            cells << grid->GetTextMatrix(row, col);
        }
    }
    return cells;
}

// The repeater's bench through a network that cuts every chunk the repeater sends into pieces with pauses,
// for several seeds. Tune Data reads the repeater's own table and writes it back unchanged. The alignment
// mode's squelch measurement takes only whole readings: each poll shows the lowest reading of what it
// received, and the cuts decide which of the repeater's readings (900, 850, 870 and 65535, which stands for
// none) a poll receives, so every value shown is one of 900, 850 and 870, never a piece of one (8, 87,
// 6553), and OK leaves the value shown last with the repeater. Tune Data then reads the table as before with
// that one threshold changed. The network also holds the clock's reply back for a while after "CLOCK14" and
// the squelch table's inside its last number (163, which has no ";" after it): each is read whole, so the
// write gives the repeater back 1401 and 163.
class RepeaterBenchCut : public RepeaterJourney, public ::testing::WithParamInterface<const char*> {};

TEST_P(RepeaterBenchCut, TuneDataAndTheSquelchMeasurementThroughANetworkThatCutsEveryChunk) {
    folder.AddMarker(QStringLiteral("adjustmode.txt"));
    SimProcess repeater(QStringLiteral("repeatersim"));
    // The replies as the sample bench sends them: "TEST_CHCU_TO_OAM:CLOCK1401\r\n" and the squelch table's
    // numbers 100..163.
    const qsizetype clockCut = qstrlen("TEST_CHCU_TO_OAM:CLOCK14");
    QByteArray sqlReply = "TEST_CHCU_TO_OAM:SQL";
    for (int i = 0; i < 64; ++i) {
        sqlReply += (i ? "," : "") + QByteArray::number(100 + i);
    }
    const qsizetype sqlCut = sqlReply.size() - 1; // before its last "3"
    ASSERT_TRUE(StartWithRepeater(repeater,
                                  {"--port", "0", "--bench-sample", "--cut-chunks", GetParam(), "--cut-pause",
                                   "100", "--pause-at", QStringLiteral("CLOCK:%1:1000").arg(clockCut),
                                   "--pause-at", QStringLiteral("SQL:%1:1000").arg(sqlCut)}));

    QStringList firstRead;
    QList<int> shownValues;
    int shownLast = -1; // the value shown when OK was pressed
    QElapsedTimer measuring;
    const auto tuningIdle = [&] {
        return Tuning() && !Tuning()->Busy() && prompts.StillExpected().isEmpty();
    };
    UserScript user;
    user.Then("the repeater's address typed into the tool bar",
              [&] { EXPECT_TRUE(User::Type(frame->ToolBar(), kAddressBox, QStringLiteral("127.0.0.1"))); })
        .WaitFor("the link is up", [&] { return frame->Link()->IsConnected(); })
        .Then("Program > Tune Data", [&] { EXPECT_TRUE(User::ChooseMenu(frame, kTuneData)); })
        .Then(
            "Read", [] { return Tuning() != nullptr; },
            [&] {
                prompts.ExpectMessage(235); // read
                EXPECT_TRUE(User::Click(Tuning(), CTunningGridDlg::kRead));
            })
        .Then("the table as the repeater holds it written back", tuningIdle,
              [&] {
                  CMSHFlexGrid* grid = Tuning()->TuningGrid();
                  EXPECT_EQ(grid->GetTextMatrix(1, 1), QStringLiteral("1401"));     // the clock
                  EXPECT_EQ(grid->GetTextMatrix(2, 8), QStringLiteral("463.0250")); // BPF point 8's frequency
                  EXPECT_EQ(grid->GetTextMatrix(4, 8), QStringLiteral("1275"));     // its value
                  EXPECT_EQ(grid->GetTextMatrix(7, 1), QStringLiteral("100"));      // squelch number 0
                  EXPECT_EQ(grid->GetTextMatrix(14, 8), QStringLiteral("163"));     // squelch number 63
                  EXPECT_EQ(grid->GetTextMatrix(16, 8), QStringLiteral("1543")); // DEV_LOW point 8's offset
                  firstRead = TuningCells();
                  prompts.ExpectMessage(233); // written
                  EXPECT_TRUE(User::Click(Tuning(), CTunningGridDlg::kWrite));
              })
        .Then("Close", tuningIdle, [] { EXPECT_TRUE(User::Click(Tuning(), CTunningGridDlg::kClose)); })
        .Then(
            "Program > Test Mode", [] { return User::NothingModal(); },
            [&] { EXPECT_TRUE(User::ChooseMenu(frame, kTestMode)); })
        .Then(
            "Adjust Mode", [] { return TestDialog() != nullptr; },
            [] { EXPECT_TRUE(User::Click(TestDialog(), CRepeaterTest::kAdjustMode)); })
        .Then(
            "the first squelch item adjusted",
            [] {
                return TestDialog()->InAdjustMode() &&
                       User::Control(TestDialog(), CRepeaterTest::kItemList)->isEnabled();
            },
            [&] {
                auto* list = User::Control<QListWidget>(TestDialog(), CRepeaterTest::kItemList);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(2)).center());
                User::Settle();
                EXPECT_TRUE(User::Click(TestDialog(), CRepeaterTest::kAdjust));
                auto* value = User::Control<QSpinBox>(TestDialog(), CRepeaterTest::kValue);
                EXPECT_EQ(value->value(), 100); // what the repeater holds
                // The value box is set with its signals held back; the bar beside it shows the same.
                QObject::connect(User::Control<QProgressBar>(TestDialog(), CRepeaterTest::kBar),
                                 &QProgressBar::valueChanged, [&](int shown) { shownValues << shown; });
            })
        .Then("the measurement started",
              [&] {
                  EXPECT_TRUE(User::Click(TestDialog(), CRepeaterTest::kAdjustPtt));
                  measuring.start();
              })
        .Then(
            "and stopped after many readings, some of them shown",
            [&] { return measuring.elapsed() > 2500 && !shownValues.isEmpty(); },
            [] { EXPECT_TRUE(User::Click(TestDialog(), CRepeaterTest::kAdjustPtt)); })
        .Then(
            "OK",
            [] {
                return User::Control(TestDialog(), CRepeaterTest::kAdjustPtt)->property("iconId").toInt() ==
                       CRepeaterTest::kIconReleased;
            },
            [&] {
                QStringList shown;
                for (int value : shownValues) {
                    shown << QString::number(value);
                }
                EXPECT_TRUE(
                    QSet<int>(shownValues.begin(), shownValues.end()).subtract({900, 850, 870}).isEmpty())
                    << "every value shown is a whole reading: " << shown.join(' ').toStdString();
                shownLast = shownValues.last();
                EXPECT_EQ(User::Control<QSpinBox>(TestDialog(), CRepeaterTest::kValue)->value(), shownLast);
                EXPECT_TRUE(User::Click(TestDialog(), CRepeaterTest::kOk));
            })
        .Then(
            "Adjust Mode off",
            [] { return User::Control(TestDialog(), CRepeaterTest::kItemList)->isEnabled(); },
            [] { EXPECT_TRUE(User::Click(TestDialog(), CRepeaterTest::kAdjustMode)); })
        .Then(
            "Close", [] { return !TestDialog()->InAdjustMode(); },
            [] { EXPECT_TRUE(User::Click(TestDialog(), CRepeaterTest::kClose)); })
        .Then(
            "Program > Tune Data again", [] { return User::NothingModal(); },
            [&] { EXPECT_TRUE(User::ChooseMenu(frame, kTuneData)); })
        .Then(
            "Read", [] { return Tuning() != nullptr; },
            [&] {
                prompts.ExpectMessage(235);
                EXPECT_TRUE(User::Click(Tuning(), CTunningGridDlg::kRead));
            })
        .Then("Close", tuningIdle, [&] {
            // The first squelch number, at F1.
            QStringList expected = firstRead;
            expected[6 * Tuning()->TuningGrid()->GetCols() - 6] = QString::number(shownLast);
            EXPECT_EQ(TuningCells(), expected) << "the repeater kept the table, and the threshold shown last";
            EXPECT_TRUE(User::Click(Tuning(), CTunningGridDlg::kClose));
        });
    Exit(user);
    ASSERT_TRUE(user.Run());
    EndProgram();
    ExpectMessagesShown(Texts({235, 233, 235}));
    EXPECT_TRUE(repeater.Stop());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RepeaterBenchCut, ::testing::Values("3", "9", "10"));

// A busy repeater whose greeting the network cuts after a few of its characters is still told as busy, and
// the program does not take it as connected.
class RepeaterBusyCut : public RepeaterJourney, public ::testing::WithParamInterface<const char*> {};

TEST_P(RepeaterBusyCut, ABusyRepeaterIsToldAsBusyHoweverItsGreetingIsCut) {
    SimProcess repeater(QStringLiteral("repeatersim"));
    ASSERT_TRUE(StartWithRepeater(repeater, {"--port", "0", "--busy", "--cut-chunks", GetParam()}));
    UserScript user;
    user.Then("the repeater's address typed into the tool bar",
              [&] {
                  prompts.ExpectMessage(LangText("netbusy"));
                  EXPECT_TRUE(User::Type(frame->ToolBar(), kAddressBox, QStringLiteral("127.0.0.1")));
              })
        .WaitFor("the program says the repeater is busy", [&] { return prompts.StillExpected().isEmpty(); })
        .Then("no link", [&] { EXPECT_FALSE(frame->Link()->IsConnected()); });
    Exit(user);
    ASSERT_TRUE(user.Run());
    EndProgram();
    EXPECT_TRUE(repeater.Stop());
}

// The greeting's first piece: "Serv", "S" and "Server bus" (the seeds cut it so for the first connection).
INSTANTIATE_TEST_SUITE_P(Seeds, RepeaterBusyCut, ::testing::Values("3", "9", "10"));

} // namespace
