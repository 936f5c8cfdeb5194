#include "repeater/loader/LoaderStepDriver.h"

#include "ConsoleWait.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "repeater/loader/ConsolePasswordStore.h"
#include "repeater/loader/LoaderLog.h"
#include "repeater/loader/RepeaterConsole.h"
#include "repeater/loader/TelnetConsole.h"
#include "repeater/loader/TftpServer.h"
#include "repeatersim/ShellSim.h"
#include "support/FullDisk.h"
#include "support/LoopbackAddress.h"
#include "support/OrdinaryUser.h"
#include "support/WaitUntil.h"

#include "UbootTranscript.h"
#include "support/TempProgramFolder.h"
#include "support/VariableScope.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace {

QByteArray Bytes(int size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(seed + i * 7 + (i >> 9));
    }
    return bytes;
}

// A console whose other end is a scripted repeater: each command written is answered a few ms later, as a
// serial line or a Telnet connection would. The repeater's tftp runs the real BusyBox client against the
// loader's TFTP server.
class FakeConsole : public CRepeaterConsole {
public:
    std::vector<std::pair<QByteArray, qint64>> written;
    QElapsedTimer clock;
    bool ready = true;
    bool closed = false;
    quint16 tftpPort = 0;
    QString work;

    FakeConsole() { clock.start(); }
    bool Open(QString*) override { return true; }
    bool IsReady() const override { return ready; }
    bool Write(const QByteArray& command) override {
        written.emplace_back(command, clock.elapsed());
        Answer(command);
        return true;
    }
    void Close() override { closed = true; }

protected:
    virtual void Answer(const QByteArray& command) = 0;
    void Say(const QByteArray& text, int ms = 2) {
        QTimer::singleShot(ms, this, [this, text] { emit TextReceived(text); });
    }
    // busybox tftp -g -r name -l local server port; done(ok) when it ended.
    void Fetch(const QString& name, const QString& local, std::function<void(bool)> done) {
        auto* process = new QProcess(this);
        connect(process, &QProcess::finished, this, [process, done](int code, QProcess::ExitStatus status) {
            done(status == QProcess::NormalExit && code == 0);
            process->deleteLater();
        });
        process->start(QStringLiteral("busybox"),
                       {QStringLiteral("tftp"), QStringLiteral("-g"), QStringLiteral("-r"), name,
                        QStringLiteral("-l"), local, QStringLiteral("127.0.0.1"), QString::number(tftpPort)});
    }
};

// The repeater's configuration upload: busybox tftp -p -l name server port, run in the repeater's folder.
void Upload(QObject* owner, const QString& work, quint16 port, const QString& name,
            std::function<void(bool)> done) {
    auto* process = new QProcess(owner);
    process->setWorkingDirectory(work);
    QObject::connect(process, &QProcess::finished, owner,
                     [process, done](int code, QProcess::ExitStatus status) {
                         done(status == QProcess::NormalExit && code == 0);
                         process->deleteLater();
                     });
    process->start(QStringLiteral("busybox"),
                   {QStringLiteral("tftp"), QStringLiteral("-p"), QStringLiteral("-l"), name,
                    QStringLiteral("127.0.0.1"), QString::number(port)});
}

// The repeater's U-Boot: environment, tftp into RAM, NAND erase and write into a sparse NAND.
class FakeUboot : public FakeConsole {
public:
    QByteArray env = kEnv;
    std::map<uint64_t, QByteArray> ram;
    std::map<uint64_t, QByteArray> nandWrites;
    std::vector<std::pair<uint64_t, uint64_t>> erases;

    void PowerOn() { Say(Banner("R012", "NAND:  1 GiB\r\n"), 20); }

protected:
    void Answer(const QByteArray& command) override {
        const QByteArray echo = command.trimmed() + "\r\n";
        const QString line = QString::fromLatin1(command.trimmed());
        static const QRegularExpression kTftp(QStringLiteral("^tftp 0x([0-9a-f]+) \"([^\"]+)\"$"));
        static const QRegularExpression kErase(
            QStringLiteral("^nand erase (?:clean )?0x([0-9a-f]+) 0x([0-9a-f]+)$"));
        static const QRegularExpression kWrite(
            QStringLiteral("^nand write\\.(?:e|jffs2) 0x([0-9a-f]+) 0x([0-9a-f]+) 0x([0-9a-f]+)$"));
        if (command == "\r") {
            Say("\r\nU-Boot > ");
        } else if (command == "reset\r") {
            Say(echo + "resetting ...\r\n");
            PowerOn();
        } else if (auto m = kTftp.match(line); m.hasMatch()) {
            const uint64_t address = m.captured(1).toULongLong(nullptr, 16);
            const QString local = work + QStringLiteral("/ram.bin");
            Fetch(m.captured(2), local, [this, address, local, echo](bool ok) {
                QFile file(local);
                file.open(QIODevice::ReadOnly);
                ram[address] = file.readAll();
                Say(echo + (ok ? "Loading: ####\r\ndone\r\nBytes transferred = " +
                                     QByteArray::number(ram[address].size()) + "\r\nU-Boot > "
                               : QByteArray("\r\nRetry count exceeded; starting again\r\n")));
            });
        } else if (auto e = kErase.match(line); e.hasMatch()) {
            erases.emplace_back(e.captured(1).toULongLong(nullptr, 16),
                                e.captured(2).toULongLong(nullptr, 16));
            Say(echo +
                "Erasing at 0x0 --  50% complete.\rErasing at 0x0 -- 100% complete.\r\nOK\r\nU-Boot > ");
        } else if (auto w = kWrite.match(line); w.hasMatch()) {
            const QByteArray image = ram[w.captured(1).toULongLong(nullptr, 16)];
            const qsizetype length = qsizetype(w.captured(3).toULongLong(nullptr, 16));
            QByteArray page = image.left(length);
            page.append(QByteArray(length - page.size(), '\xFF'));
            nandWrites[w.captured(2).toULongLong(nullptr, 16)] = page;
            Say(echo + " " + QByteArray::number(length) + " bytes written: OK\r\nU-Boot > ");
        } else if (command == "printenv\r") {
            Say(echo + env + "U-Boot > ");
        } else {
            Say(echo + "U-Boot > ");
        }
    }
};

// The repeater's Linux shell in /autostart (a folder of the test): rm, mv, chmod, tar and tftp -g. A shell
// slower than the loader's tick (`answerMs`, as a board still busy stopping its application is) answers each
// line that long after it came, and begins an upload 300 ms late.
class FakeShell : public FakeConsole {
public:
    int answerMs = 2;

protected:
    void Answer(const QByteArray& command) override {
        const QString line = QString::fromLatin1(command.trimmed());
        const QByteArray echo = command.trimmed() + "\r\n";
        static const QRegularExpression kFetch(QStringLiteral("^tftp -g -r \"([^\"]+)\" \\S+$"));
        static const QRegularExpression kMove(QStringLiteral("^mv -f \\./\"([^\"]+)\" \\./(\\S+)$"));
        static const QRegularExpression kRemove(QStringLiteral("^rm \"([^\"]+)\"$"));
        if (command == "\x03") {
            return;
        }
        if (auto m = kFetch.match(line); m.hasMatch()) {
            Fetch(m.captured(1), work + u'/' + m.captured(1), [this, echo](bool ok) {
                Say(echo + (ok ? QByteArray() : QByteArray("tftp: timeout\r\n")) + "/autostart# ");
            });
            return;
        }
        static const QRegularExpression kPut(QStringLiteral("^tftp -pl \"([^\"]+)\" \\S+$"));
        if (auto p = kPut.match(line); p.hasMatch()) {
            const QString name = p.captured(1);
            QTimer::singleShot(answerMs > 2 ? 300 : 0, this, [this, echo, name] {
                Upload(this, work, tftpPort, name, [this, echo](bool ok) {
                    Say(echo + (ok ? QByteArray() : QByteArray("tftp: timeout\r\n")) + "/autostart# ");
                });
            });
            return;
        }
        if (auto m = kMove.match(line); m.hasMatch()) {
            QFile::remove(work + u'/' + m.captured(2));
            QFile::rename(work + u'/' + m.captured(1), work + u'/' + m.captured(2));
        } else if (auto r = kRemove.match(line); r.hasMatch()) {
            QFile::remove(work + u'/' + r.captured(1));
        }
        Say(echo + "/autostart# ", answerMs);
    }
};

class LoaderStepDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        if (QStandardPaths::findExecutable(QStringLiteral("busybox")).isEmpty()) {
            GTEST_SKIP() << "busybox is not installed (tools/install-deps installs it)";
        }
        ASSERT_TRUE(server.Start(kLoopback, 0));
        server.SetPeer(kLoopback);
        QDir(dir.path()).mkpath(QStringLiteral("pc"));
        QDir(dir.path()).mkpath(QStringLiteral("repeater"));
        driver.SetTftpServer(&server);
        driver.SetLogFolder(dir.filePath(QStringLiteral("logs")));
        driver.SetTickPeriod(25);
        setup.repeaterIp = QStringLiteral("127.0.0.1");
        setup.gatewayIp = QStringLiteral("127.0.0.1");
        setup.maskIp = QStringLiteral("255.0.0.0");
        setup.serverIp = QStringLiteral("127.0.0.1");
        setup.macText = QStringLiteral("02:4B:7E:00:00:01");
    }

    QByteArray Image(int kind, const QString& name, int size, char seed) {
        const QString path = dir.filePath(QStringLiteral("pc/") + name);
        const QByteArray bytes = Bytes(size, seed);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        setup.images[kind] = {name, path, true};
        return bytes;
    }

    void ExpectLogsNamedAndTheLoadDone(const QString& tftpLog, const QString& loadLog, const QString& reason);
    // The load's console: Telnet to the simulated shell, with the console password Ktmolxre.
    void UseTelnet(CTelnetConsole& console, const ShellSim& shell) {
        console.SetAddress(QStringLiteral("127.0.0.1"), shell.Port());
        console.SetPassword(QStringLiteral("Ktmolxre"));
        driver.SetConsole(&console);
    }

    template <typename Console>
    void Prepare(Console& console) {
        console.tftpPort = server.Port();
        console.work = dir.filePath(QStringLiteral("repeater"));
        driver.SetConsole(&console);
    }

    TempProgramFolder program;
    QTemporaryDir dir;
    CTftpServer server;
    CLoaderStepDriver driver;
    LoaderSetup setup;
};

// Kernel, FPGA and file system go by TFTP into the board's RAM and from there into NAND at the even layout's
// offsets, each padded to a multiple of 4096.
TEST_F(LoaderStepDriverTest, LoadsTheSystemImagesIntoNand) {
    const QByteArray kernel = Image(IMG_KERNEL, QStringLiteral("Linux_uImage_R1.0.03"), 5000, 1);
    const QByteArray fpga = Image(IMG_FPGA, QStringLiteral("fpga_R1.00.001.rbf"), 4096, 2);
    const QByteArray jffs2 = Image(IMG_JFFS2, QStringLiteral("jffs2_R1.00.002.img"), 1, 3);
    FakeUboot board;
    Prepare(board);
    QSignalSpy finished(&driver, &CLoaderStepDriver::Finished);
    QSignalSpy messages(&driver, &CLoaderStepDriver::Message);
    QString refusal;
    ASSERT_TRUE(driver.StartUboot(setup, &refusal)) << refusal.toStdString();
    board.PowerOn();
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; })) << driver.LogText().toStdString();
    EXPECT_TRUE(finished.at(0).at(0).toBool()) << messages.value(0).value(0).toString().toStdString();

    auto padded = [](QByteArray bytes, int length) {
        return bytes.append(QByteArray(length - bytes.size(), '\xFF'));
    };
    EXPECT_EQ(board.nandWrites.size(), 3u);
    EXPECT_TRUE(board.nandWrites[0x2400000] == padded(kernel, 0x2000));
    EXPECT_TRUE(board.nandWrites[0x6400000] == padded(fpga, 0x1000));
    EXPECT_TRUE(board.nandWrites[0x8400000] == padded(jffs2, 0x1000));
    EXPECT_EQ(board.erases, (std::vector<std::pair<uint64_t, uint64_t>>{
                                {0x2400000, 0x2000000}, {0x6400000, 0x2000000}, {0x8400000, 0x37c00000}}));
    EXPECT_TRUE(board.closed);

    // The load's log: the console text, UTF-16LE, for the user only, in the log folder.
    const QStringList logs = QDir(driver.LogFolder()).entryList({QStringLiteral("log2*.ini")});
    ASSERT_EQ(logs.size(), 1);
    QFile log(driver.LogFolder() + u'/' + logs[0]);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray utf16 = log.readAll();
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2)
                    .contains(QStringLiteral("Bytes transferred = 5000")));
    EXPECT_EQ(log.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                    QFileDevice::WriteUser),
              QFileDevice::Permissions());
}

// The application load writes the repeater's files into /autostart under their fixed names.
TEST_F(LoaderStepDriverTest, LoadsTheApplicationIntoAutostart) {
    const QByteArray app = Image(IMG_ARM_APP, QStringLiteral("arm_app_R1.00.050"), 3000, 4);
    const QByteArray dsp = Image(IMG_DSP, QStringLiteral("dsp_R1.00.001.out"), 1024, 5);
    const QByteArray config = Image(IMG_CONFIG, QStringLiteral("chcu_config_R002.ini"), 700, 6);
    const QByteArray fpga = Image(IMG_FPGA, QStringLiteral("fpga_R1.00.001.rbf"), 600, 7);
    setup.images[IMG_RESTART_SCRIPT] = {QStringLiteral("apprestart.sh"),
                                        dir.filePath(QStringLiteral("pc/none.sh")), true};
    FakeShell shell;
    Prepare(shell);
    QSignalSpy finished(&driver, &CLoaderStepDriver::Finished);
    QSignalSpy messages(&driver, &CLoaderStepDriver::Message);
    ASSERT_TRUE(driver.StartApplication(setup, false, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(finished.at(0).at(0).toBool()) << messages.value(0).value(0).toString().toStdString();
    auto content = [&](const char* name) {
        QFile file(dir.filePath(QStringLiteral("repeater/") + QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    };
    EXPECT_TRUE(content("halvic-repeater") == app);
    EXPECT_TRUE(content("Loop1.out") == dsp);
    EXPECT_TRUE(content("chcu_config.ini") == config);
    EXPECT_TRUE(content("fpga.rbf") == fpga);
    EXPECT_EQ(QDir(driver.LogFolder()).entryList({QStringLiteral("log_app*.ini")}).size(), 1);

    // The commands held back by a pause went out in order, each after its pause.
    ASSERT_GE(shell.written.size(), 4u);
    EXPECT_EQ(shell.written[0].first, "\x03");
    EXPECT_EQ(shell.written[1].first, "mkdir /autostart\r");
    EXPECT_EQ(shell.written[2].first, "cd /autostart\r");
    EXPECT_EQ(shell.written[3].first, "cd /autostart\r");
    for (int i = 1; i < 4; ++i) {
        EXPECT_GE(shell.written[i].second - shell.written[i - 1].second, 10);
    }
}

// A numbered application first has the repeater upload its configuration, stored beside the application
// image; then the application goes out. A shell that answers more slowly than a tick gets the read-back's
// wake-up once.
class LoaderReadBackTest : public LoaderStepDriverTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LoaderReadBackTest, ReadsTheConfigurationBackBeforeANumberedApplication) {
    const QByteArray app = Image(IMG_ARM_APP, QStringLiteral("arm_app_R1.00.005"), 2000, 4);
    setup.images[IMG_FPGA] = {};
    const QByteArray config = "[NET]\r\nip=192.168.1.99\r\n" + QByteArray(600, 'c');
    QFile onRepeater(dir.filePath(QStringLiteral("repeater/chcu_config.ini")));
    ASSERT_TRUE(onRepeater.open(QIODevice::WriteOnly));
    onRepeater.write(config);
    onRepeater.close();
    FakeShell shell;
    // The read-back's waits run from the last text, whatever the tick; a shell that answers in 250 ms is two
    // ticks late.
    driver.SetTickPeriod(100);
    shell.answerMs = GetParam() ? 250 : 2;
    Prepare(shell);
    QSignalSpy finished(&driver, &CLoaderStepDriver::Finished);
    QSignalSpy questions(&driver, &CLoaderStepDriver::Question);
    ASSERT_TRUE(driver.StartApplication(setup, true, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1 || questions.count() > 0; }));
    // A question here (the configuration check failed) would end the load; name what the shell was sent.
    QByteArray sent;
    for (const auto& w : shell.written) {
        sent += w.first.trimmed() + " | ";
    }
    ASSERT_EQ(questions.count(), 0) << "asked after: " << sent.toStdString();
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    QFile stored(setup.images[IMG_ARM_APP].fullPath + QStringLiteral("_chcu_config.ini"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll() == config);
    QFile loaded(dir.filePath(QStringLiteral("repeater/halvic-repeater")));
    ASSERT_TRUE(loaded.open(QIODevice::ReadOnly));
    EXPECT_TRUE(loaded.readAll() == app);
    // The wake-up (Ctrl+C, cd) went out once before the upload.
    const auto upload = std::find_if(shell.written.begin(), shell.written.end(), [](const auto& w) {
        return w.first == "tftp -pl \"chcu_config.ini\" 127.0.0.1\r";
    });
    ASSERT_NE(upload, shell.written.end());
    EXPECT_EQ(upload - shell.written.begin(), 2) << sent.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ShellAnswering, LoaderReadBackTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SlowerThanATick" : "AtOnce");
                         });

// A fetch the server cannot serve fails four times and ends the load with the file's name as the caption.
TEST_F(LoaderStepDriverTest, FourFailedFetchesEndTheApplicationLoad) {
    Image(IMG_ARM_APP, QStringLiteral("arm_app_R1.00.050"), 3000, 4);
    Image(IMG_DSP, QStringLiteral("dsp_R1.00.001.out"), 1024, 5);
    setup.images[IMG_FPGA] = {};
    // Every DATA packet of the DSP image turns into an error on the way, as a broken line would make it; the
    // server gives up on the transfer soon after.
    server.SetTiming(200, 1);
    server.SetSendHook([this](QByteArray& datagram) {
        if (driver.Steps().ServedImage() == IMG_DSP && datagram.startsWith(QByteArray("\0\3", 2))) {
            datagram = QByteArray("\0\5\0\0broken\0", 11);
        }
        return true;
    });
    FakeShell shell;
    Prepare(shell);
    QSignalSpy finished(&driver, &CLoaderStepDriver::Finished);
    QSignalSpy messages(&driver, &CLoaderStepDriver::Message);
    ASSERT_TRUE(driver.StartApplication(setup, false, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(1).toString(), QStringLiteral("dsp_R1.00.001.out"));
    const auto fetches = std::count_if(shell.written.begin(), shell.written.end(),
                                       [](const auto& w) { return w.first.startsWith("tftp -g -r \"dsp"); });
    EXPECT_EQ(fetches, 4);
    EXPECT_TRUE(shell.closed);
}

// A console that fails (a serial port whose settings fail, a lost Telnet connection) ends the load with its
// reason.
TEST_F(LoaderStepDriverTest, AFailingConsoleEndsTheLoad) {
    Image(IMG_ARM_APP, QStringLiteral("arm_app_R1.00.050"), 3000, 4);
    FakeShell shell;
    Prepare(shell);
    QSignalSpy finished(&driver, &CLoaderStepDriver::Finished);
    QSignalSpy messages(&driver, &CLoaderStepDriver::Message);
    QSignalSpy progress(&driver, &CLoaderStepDriver::ProgressChanged);
    QSignalSpy windowHidden(&driver, &CLoaderStepDriver::ProgressWindowHidden);
    ASSERT_TRUE(driver.StartApplication(setup, false, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return !shell.written.empty(); }));
    ASSERT_TRUE(WaitUntil([&] { return progress.count() > 1; })) << "the load shows its step";
    windowHidden.clear();
    emit shell.Failed(QStringLiteral("connection lost"));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("connection lost"));
    EXPECT_FALSE(driver.IsRunning());
    // The progress is back at its start, ready for another try.
    EXPECT_EQ(progress.last(), (QList<QVariant>{18, 0}));
    EXPECT_EQ(windowHidden.count(), 1);
    EXPECT_TRUE(shell.closed);
    const auto sent = shell.written.size();
    // A timer started now and due after two of the driver's ticks fires after every tick or paced write that
    // was still due.
    bool ticksPassed = false;
    QTimer::singleShot(2 * 25 + 10, [&ticksPassed] { ticksPassed = true; });
    ASSERT_TRUE(WaitUntil([&] { return ticksPassed; }));
    EXPECT_EQ(shell.written.size(), sent);
}

// The Telnet log-in with a password the repeater refuses ends the application load at once with a message
// that says so, the progress back at its start; with the right password the next Download logs in.
TEST_F(LoaderStepDriverTest, ARefusedTelnetLogInEndsTheLoadWithTheReason) {
    Image(IMG_ARM_APP, QStringLiteral("arm_app_R1.00.050"), 3000, 4);
    ShellSim::Script script;
    script.password = "s3cret";
    ShellSim shell(script);
    CTelnetConsole console;
    UseTelnet(console, shell);
    QSignalSpy finished(&driver, &CLoaderStepDriver::Finished);
    QSignalSpy messages(&driver, &CLoaderStepDriver::Message);
    QSignalSpy progress(&driver, &CLoaderStepDriver::ProgressChanged);
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(driver.StartApplication(setup, false, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; }))
        << "still at step " << driver.Steps().Step();
    // At once: before the wait for the shell's prompt would have run out.
    EXPECT_LT(took.elapsed(), CTelnetConsole::kLoginPromptWaitMs);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), CBase::GetLangText(98200_txt));
    EXPECT_EQ(progress.last(), (QList<QVariant>{18, 0}));
    EXPECT_FALSE(driver.IsRunning());
    EXPECT_EQ(shell.Logins(), 0);

    console.SetPassword(QStringLiteral("s3cret"));
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(driver.StartApplication(setup, false, nullptr));
    EXPECT_TRUE(WaitUntil([&] { return shell.Commands().contains("cd /autostart"); }));
    EXPECT_EQ(shell.Logins(), 1);
    driver.Stop();
    console.Close();
}

// The repeater's Telnet server greets with a banner holding "#" before its log-in prompt: the load logs in
// first and its commands then run at the shell's prompt, never at the log-in prompt.
TEST_F(LoaderStepDriverTest, ABannerHoldingAHashDoesNotSkipTheTelnetLogIn) {
    Image(IMG_ARM_APP, QStringLiteral("arm_app_R1.00.050"), 3000, 4);
    ShellSim::Script script;
    script.banner = "Welcome to repeater site #7\r\n";
    ShellSim shell(script);
    CTelnetConsole console;
    UseTelnet(console, shell);
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(driver.StartApplication(setup, false, nullptr));
    EXPECT_TRUE(WaitUntil([&] { return shell.Commands().contains("cd /autostart"); }, 15000))
        << "still at step " << driver.Steps().Step();
    EXPECT_EQ(shell.Logins(), 1);
    EXPECT_TRUE(TypedLines(shell.Received()).startsWith(kLogInLines)) << shell.Received().toStdString();
    EXPECT_EQ(LoadCommands(shell.Commands()).value(0), "mkdir /autostart");
    driver.Stop();
    console.Close();
}

// The loader's logs cannot be written: the TFTP transfer log is named once, the load's log at the end, each
// with the file as the messages give it and the true reason, and the load itself ends well.
void LoaderStepDriverTest::ExpectLogsNamedAndTheLoadDone(const QString& tftpLog, const QString& loadLog,
                                                         const QString& reason) {
    Image(IMG_ARM_APP, QStringLiteral("arm_app_R1.00.050"), 3000, 4);
    Image(IMG_DSP, QStringLiteral("dsp_R1.00.001.out"), 1024, 5);
    setup.images[IMG_FPGA] = {};
    FakeShell shell;
    Prepare(shell);
    QSignalSpy finished(&driver, &CLoaderStepDriver::Finished);
    QSignalSpy messages(&driver, &CLoaderStepDriver::Message);
    ASSERT_TRUE(driver.StartApplication(setup, false, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    QStringList texts;
    for (const QList<QVariant>& message : messages) {
        texts << message.at(0).toString();
    }
    ASSERT_EQ(texts.size(), 3) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts[0].startsWith(CBase::GetLangText(98210_txt))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(tftpLog)) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].endsWith(reason)) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith(CBase::GetLangText(98211_txt))) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains(loadLog)) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].endsWith(reason)) << texts[1].toStdString();
    EXPECT_EQ(texts[2], CBase::GetLangText(90031_txt));
}

// Their folder cannot be made: a file stands where it should be, or the disk is read-only (never told as "the
// folder does not exist").
TEST_F(LoaderStepDriverTest, LogsThatCannotBeWrittenAreNamedAndTheLoadGoesOn) {
    for (const bool readOnlyDisk : {false, true}) {
        SCOPED_TRACE(readOnlyDisk ? "a read-only disk" : "a file standing where the folder should be");
        std::unique_ptr<FullDisk> disk;
        QString folder;
        if (readOnlyDisk) {
            disk = std::make_unique<FullDisk>();
            if (!disk->Unavailable().isEmpty()) {
                GTEST_SKIP() << disk->Unavailable().toStdString();
            }
            ASSERT_TRUE(disk->MakeReadOnly());
            folder = disk->FilePath(QStringLiteral("loader/logs"));
        } else {
            QFile blocker(dir.filePath(QStringLiteral("notafolder")));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            folder = dir.filePath(QStringLiteral("notafolder/logs"));
        }
        driver.SetLogFolder(folder);
        ExpectLogsNamedAndTheLoadDone(folder + QStringLiteral("/log.txt"),
                                      folder + QStringLiteral("/log_app"),
                                      CBase::GetLangText(readOnlyDisk ? 98004_txt : 98001_txt));
        driver.SetLogFolder(dir.filePath(QStringLiteral("logs")));
    }
}

// This user has no data folder for the logs: they are named as logs whose folder is missing, and nothing is
// written elsewhere (never at the file system's root, nor in the current folder, whose mode stays as it was).
TEST_F(LoaderStepDriverTest, LogsWithoutADataFolderAreNamedAndTheLoadGoesOn) {
    const QString here = dir.filePath(QStringLiteral("current"));
    ASSERT_TRUE(QDir().mkpath(here));
    const QFileDevice::Permissions open =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(here, open));
    const QFileDevice::Permissions root = QFile::permissions(QStringLiteral("/"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(here));
    driver.SetLogFolder(QString());
    ExpectLogsNamedAndTheLoadDone(QStringLiteral("log.txt"), QStringLiteral("log_app"),
                                  CBase::GetLangText(98001_txt)); // the folder does not exist
    QDir::setCurrent(before);
    EXPECT_EQ(QFile::permissions(here) &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              open);
    EXPECT_TRUE(QDir(here).isEmpty());
    EXPECT_EQ(QFile::permissions(QStringLiteral("/")), root);
}

TEST_F(LoaderStepDriverTest, RefusesAnUnfitNameWithAMessage) {
    Image(IMG_ARM_APP, QStringLiteral("arm_app_R1.00.050"), 3000, 4);
    setup.images[IMG_ARM_APP].fileName = QStringLiteral("app; reboot");
    FakeShell shell;
    Prepare(shell);
    QString refusal;
    EXPECT_FALSE(driver.StartApplication(setup, false, &refusal));
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"app; reboot\""))) << refusal.toStdString();
    EXPECT_FALSE(driver.IsRunning());
    QCoreApplication::processEvents();
    EXPECT_TRUE(shell.written.empty());
}

TEST(LoaderLogTest, TheLogFolderIsTheUsersOwnDataFolder) {
    QStandardPaths::setTestModeEnabled(true);
    const QString folder = LoaderLog::Folder();
    QStandardPaths::setTestModeEnabled(false);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(folder.startsWith(QDir::currentPath() + u'/'));
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/log")));
    EXPECT_EQ(QFile(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    QTemporaryDir dir;
    const SafeWrite::Outcome written =
        LoaderLog::Write(dir.filePath(QStringLiteral("log")), QStringLiteral("log_app"),
                         QStringLiteral("A\u4e2d"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    ASSERT_TRUE(written);
    const QString path = written.path;
    EXPECT_EQ(path, dir.filePath(QStringLiteral("log/log_app2026-03-04 05.06.07.ini")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("A\0\x2d\x4e", 4));
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

// A user without a data folder of their own (HOME unset, empty or the file system's root; the data folder
// set to the root): the loader's logs and the console password have no folder, and none is made anywhere,
// least of all in the root of the file system (which root could write into). A data folder set elsewhere is
// still taken. The cases run with an ordinary user's rights and in a working folder of the test's own: a
// faulty program would make its folders in the machine's root or where it runs, which the system then
// refuses (and the test fails on what it was told).
TEST(LoaderLogTest, WithoutADataFolderOfTheirOwnNoFolderIsMadeAnywhere) {
    const VariableScope home("HOME", std::nullopt);
    const VariableScope dataHome("XDG_DATA_HOME", std::nullopt);
    QTemporaryDir own;
    QTemporaryDir working;
    const QString savedWorking = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    ConsolePasswordStore::SetDesktopStoreAllowed(false);
    const struct {
        const char* what;
        std::optional<QByteArray> home;
        std::optional<QByteArray> dataHome;
    } cases[] = {
        {"HOME unset", std::nullopt, std::nullopt},
        {"HOME empty", QByteArray(), std::nullopt},
        {"HOME the root", QByteArray("/"), std::nullopt},
        {"HOME the root written twice", QByteArray("//"), std::nullopt},
        {"the data folder the root", own.path().toLocal8Bit(), QByteArray("/")},
        {"HOME unset, the data folder the root", std::nullopt, QByteArray("/")},
        {"HOME unset, the data folder relative", std::nullopt, QByteArray("share")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        home.Set(c.home);
        dataHome.Set(c.dataHome);
        // Where the standard paths put the program's data, and the uppermost of its folders that is not there
        // yet: a folder made there is reported, and removed again (it was not there before).
        const QString standard = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QString missing;
        for (QString folder = standard; !folder.isEmpty() && !QFileInfo::exists(folder);
             folder = QFileInfo(folder).absolutePath()) {
            missing = folder;
            if (QFileInfo(folder).absolutePath() == folder) {
                break;
            }
        }
        QString folder;
        QString password;
        SafeWrite::Outcome stored;
        QString loaded;
        {
            const OrdinaryUser ordinary;
            EXPECT_TRUE(ordinary.Checked()) << "this thread could not take an ordinary user's rights";
            folder = LoaderLog::Folder();
            password = ConsolePasswordStore::FilePath();
            stored = ConsolePasswordStore::Save(QStringLiteral("n3w-Secret"));
            loaded = ConsolePasswordStore::Load();
        }
        const bool made = !missing.isEmpty() && QFileInfo::exists(missing);
        if (made) {
            QDir(missing).removeRecursively();
        }
        EXPECT_FALSE(made) << missing.toStdString() << " was made";
        EXPECT_TRUE(folder.isEmpty()) << folder.toStdString();
        EXPECT_EQ(password, QStringLiteral("repeater-console-password"));
        EXPECT_FALSE(stored);
        EXPECT_EQ(stored.failure, SafeWrite::Failure::MissingFolder);
        EXPECT_EQ(stored.path, QStringLiteral("repeater-console-password"));
        EXPECT_EQ(loaded, ConsolePasswordStore::DefaultPassword());
        EXPECT_TRUE(QDir(working.path()).isEmpty()) << "something was made where the program runs";
    }
    // A data folder set elsewhere is the user's own: the log folder is made there, the owner's alone.
    dataHome.Set(own.path().toLocal8Bit());
    home.Set(std::nullopt);
    const QString folder = LoaderLog::Folder();
    EXPECT_TRUE(folder.startsWith(own.path() + u'/')) << folder.toStdString();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/log")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFile(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    QDir::setCurrent(savedWorking);
    ConsolePasswordStore::SetDesktopStoreAllowed(true);
}

// A data folder given as a relative path is no data folder, as the desktop convention has it: the one in the
// home is taken (.local/share), and nothing is made where the program happens to run.
TEST(LoaderLogTest, ARelativeDataFolderGivesWayToTheOneInTheHome) {
    QTemporaryDir own;
    QTemporaryDir working;
    const VariableScope home("HOME", own.path().toLocal8Bit());
    const VariableScope dataHome("XDG_DATA_HOME", QByteArray("share"));
    const QString savedWorking = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    ConsolePasswordStore::SetDesktopStoreAllowed(false);
    const QString folder = LoaderLog::Folder();
    const QString password = ConsolePasswordStore::FilePath();
    const SafeWrite::Outcome stored = ConsolePasswordStore::Save(QStringLiteral("n3w-Secret"));
    EXPECT_TRUE(folder.startsWith(own.path() + QStringLiteral("/.local/share/"))) << folder.toStdString();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/log")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(password.startsWith(own.path() + QStringLiteral("/.local/share/"))) << password.toStdString();
    EXPECT_TRUE(stored) << stored.path.toStdString();
    EXPECT_EQ(ConsolePasswordStore::Load(), QStringLiteral("n3w-Secret"));
    EXPECT_TRUE(QDir(working.path()).isEmpty()) << "something was made where the program runs";
    QDir::setCurrent(savedWorking);
    ConsolePasswordStore::SetDesktopStoreAllowed(true);
}

} // namespace
