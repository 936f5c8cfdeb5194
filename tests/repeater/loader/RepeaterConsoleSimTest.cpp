#include "repeater/loader/SerialConsole.h"
#include "repeater/loader/TelnetConsole.h"

#include "ConsoleWait.h"

#include "repeatersim/ShellSim.h"
#include "repeatersim/SimTftpClient.h"
#include "repeatersim/UbootSim.h"
#include "support/PrivateLockFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A one-file TFTP server for the simulator's client (RFC 1350, octet): answers one read request with the
// file in 512-byte blocks, or takes one write request, from a transfer port of its own. blockDelayMs paces a
// slow server: the pause before each further block.
class OneFileTftpServer {
public:
    explicit OneFileTftpServer(QByteArray file, int blockDelayMs = 0)
        : file_(std::move(file)), blockDelayMs_(blockDelayMs) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~OneFileTftpServer() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    uint16_t Port() const { return port_; }
    QByteArray Requested() const { return requested_; }
    QByteArray Uploaded() const { return uploaded_; }

private:
    static QByteArray Packet(uint16_t opcode, uint16_t number, const QByteArray& rest = {}) {
        QByteArray p;
        p.append(char(opcode >> 8)).append(char(opcode)).append(char(number >> 8)).append(char(number));
        return p + rest;
    }
    void Serve() {
        char buffer[1024];
        sockaddr_in client{};
        socklen_t length = sizeof client;
        const ssize_t n =
            ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&client), &length);
        if (n < 4) {
            return;
        }
        requested_ = QByteArray(buffer + 2);
        const int transfer = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const auto send = [&](const QByteArray& p) {
            ::sendto(transfer, p.constData(), p.size(), 0, reinterpret_cast<sockaddr*>(&client),
                     sizeof client);
        };
        timeval wait{10, 0}; // a client held back by the machine's load still acknowledges in time
        ::setsockopt(transfer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        if (buffer[1] == 1) {
            for (uint16_t block = 1;; ++block) {
                if (block > 1) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(blockDelayMs_));
                }
                const QByteArray data = file_.mid((block - 1) * 512, 512);
                send(Packet(3, block, data));
                if (!AckOf(transfer, block) || data.size() < 512) {
                    break;
                }
            }
        } else {
            send(Packet(4, 0));
            for (;;) {
                const ssize_t got = ::recv(transfer, buffer, sizeof buffer, 0);
                if (got < 4) {
                    break;
                }
                uploaded_.append(buffer + 4, got - 4);
                send(Packet(4, uint16_t((uint8_t(buffer[2]) << 8) | uint8_t(buffer[3]))));
                if (got < 516) {
                    break;
                }
            }
        }
        ::close(transfer);
    }
    // Waits for the ACK of the block; earlier ACKs (a client repeating itself while it waits) are passed
    // over.
    static bool AckOf(int transfer, uint16_t block) {
        char ack[1024];
        for (;;) {
            const ssize_t got = ::recv(transfer, ack, sizeof ack, 0);
            if (got < 4) {
                return false;
            }
            if (ack[1] == 4 && uint16_t((uint8_t(ack[2]) << 8) | uint8_t(ack[3])) == block) {
                return true;
            }
        }
    }
    QByteArray file_;
    int blockDelayMs_ = 0;
    QByteArray requested_;
    QByteArray uploaded_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
};

struct UbootSession {
    explicit UbootSession(UbootSim::Script script = {}) : sim(std::move(script)), recorder(console) {
        console.SetPortName(sim.SlavePath());
        EXPECT_TRUE(console.Open(nullptr));
    }
    // Types a command and waits for the prompt after it.
    QByteArray Run(const QByteArray& command) {
        recorder.received.clear();
        EXPECT_TRUE(console.Write(command + "\r"));
        EXPECT_TRUE(recorder.WaitFor("\r\nU-Boot > ")) << command.constData();
        return recorder.received;
    }
    UbootSim sim;
    CSerialConsole console;
    ConsoleRecorder recorder;
};

// The shell of a repeater that asks no log-in, with the console in its /autostart folder.
struct AutostartSession {
    explicit AutostartSession(const ShellSim::Script& script) : shell(script), recorder(console) {
        QDir().mkpath(shell.Path("/autostart"));
        console.SetAddress(QStringLiteral("127.0.0.1"), shell.Port());
    }
    // Opens the console and changes into /autostart; what the shell printed is cleared.
    bool Enter() {
        const bool ready = console.Open(nullptr) && WaitUntil([&] { return console.IsReady(); }) &&
                           console.Write("cd /autostart\r") && recorder.WaitFor("autostart# ");
        recorder.received.clear();
        return ready;
    }
    ShellSim shell;
    CTelnetConsole console;
    ConsoleRecorder recorder;
};

// The board's console on the serial console: the port's lock goes to a lock folder of the test's own (made
// before the session's console, whose thread then shares it).
class UbootSimConsole : public ::testing::Test {
protected:
    void SetUp() override {
        if (!locks.Unavailable().isEmpty()) {
            GTEST_SKIP() << locks.Unavailable().toStdString();
        }
    }
    const PrivateLockFolder locks;
};

} // namespace

// The count-down of the board's own seconds (3 s) leaves the console time for its key on a loaded machine.
TEST_F(UbootSimConsole, BootsWithItsBannerAndAKeyDuringTheCountDownGivesThePrompt) {
    UbootSession session;
    session.sim.PowerOn();
    ASSERT_TRUE(session.recorder.WaitFor("Hit any key"));
    EXPECT_TRUE(session.recorder.received.contains("U-Boot 2009.11 R012 ("));
    EXPECT_TRUE(session.recorder.received.contains("NAND:  1024 MiB\r\n"));
    ASSERT_TRUE(session.console.Write("\r"));
    ASSERT_TRUE(session.recorder.WaitFor("U-Boot > "));
    EXPECT_FALSE(session.sim.Booted());

    // Nobody at the console: the count-down runs out and the board boots.
    session.recorder.received.clear();
    ASSERT_TRUE(session.console.Write("reset\r"));
    ASSERT_TRUE(session.recorder.WaitFor("Starting kernel"));
    EXPECT_TRUE(session.recorder.received.contains("resetting ...\r\n"));
    EXPECT_EQ(session.recorder.received.count("U-Boot 2009.11 R012"), 1);
    EXPECT_TRUE(session.sim.Booted());
    EXPECT_EQ(session.sim.Boots(), 2);
}

TEST_F(UbootSimConsole, SetenvKeepsQuotedValuesAndSaveenvKeepsThemOverAReset) {
    UbootSession session;
    session.sim.PowerOn();
    ASSERT_TRUE(session.recorder.WaitFor("Hit any key"));
    session.Run("");
    session.Run("setenv bootcmd 'nand read.e 0xc0200000 0x6400000 0x1000; bootm 0xc0700000'");
    session.Run("setenv\tipaddr 192.168.1.99");
    const QByteArray printed = session.Run("printenv");
    EXPECT_TRUE(printed.contains("bootcmd=nand read.e 0xc0200000 0x6400000 0x1000; bootm 0xc0700000\r\n"));
    EXPECT_TRUE(printed.contains("ipaddr=192.168.1.99\r\n"));
    EXPECT_FALSE(session.sim.SavedEnvironment().contains("ipaddr"));
    session.Run("saveenv");
    session.Run("setenv serverip 1.2.3.4");
    EXPECT_EQ(session.sim.SavedEnvironment().value("ipaddr"), "192.168.1.99");
    EXPECT_FALSE(session.sim.SavedEnvironment().contains("serverip"));
    EXPECT_TRUE(session.Run("frobnicate").contains("Unknown command 'frobnicate'"));
}

TEST_F(UbootSimConsole, TftpLoadsIntoRamAndNandEraseAndWriteLandInTheNandImage) {
    QByteArray kernel(1300, '\0');
    for (int i = 0; i < kernel.size(); ++i) {
        kernel[i] = char(i * 7);
    }
    OneFileTftpServer server(kernel);
    UbootSim::Script script;
    script.tftpPort = server.Port();
    UbootSession session(script);
    session.sim.PowerOn();
    ASSERT_TRUE(session.recorder.WaitFor("Hit any key"));
    session.Run("");
    session.Run("setenv serverip 127.0.0.1");
    const QByteArray loaded = session.Run("tftp 0xc0700000 \"Linux_uImage_R1.0.03\"");
    EXPECT_TRUE(loaded.contains("Bytes transferred = 1300 (514 hex)")) << loaded.constData();
    EXPECT_EQ(server.Requested(), "Linux_uImage_R1.0.03");

    const QByteArray erased = session.Run("nand erase 0x2400000 0x2000000");
    EXPECT_TRUE(erased.contains("100% complete."));
    EXPECT_TRUE(session.Run("nand write.e 0xc0700000 0x2400000 0x1000").contains("4096 bytes written: OK"));
    const QByteArray nand = session.sim.NandRead(0x2400000 - 4, 0x1008);
    EXPECT_EQ(nand.left(4), QByteArray(4, '\0')); // before the erase: never written
    EXPECT_EQ(nand.mid(4, 1300), kernel);         // the image
    EXPECT_EQ(nand.mid(4 + 1300, 4096 - 1300), QByteArray(4096 - 1300, '\xff')); // the rest of the page
    ASSERT_EQ(session.sim.NandOps().size(), 2);
    EXPECT_EQ(session.sim.NandOps()[1].length, 0x1000u);

    // Past the end of the NAND: an error U-Boot names.
    EXPECT_TRUE(session.Run("nand erase clean 0x8400000 0x40000000").contains("ERROR"));
    EXPECT_EQ(session.sim.NandOps().size(), 2);
}

TEST(ShellSim, RunsTheShellCommandsOnItsFileSystem) {
    QTemporaryDir tar;
    QDir().mkpath(tar.filePath("bin"));
    QFile tool(tar.filePath("bin/helper"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n");
    tool.close();
    ASSERT_EQ(QProcess::execute("tar", {"-czf", tar.filePath("tools.tar.gz"), "-C", tar.path(), "bin"}), 0);
    QFile archive(tar.filePath("tools.tar.gz"));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    OneFileTftpServer server(archive.readAll());

    ShellSim::Script script;
    script.tftpPort = server.Port();
    ShellSim shell(script);
    CTelnetConsole console;
    ConsoleRecorder recorder(console);
    console.SetAddress(QStringLiteral("127.0.0.1"), shell.Port());
    console.SetPassword(QStringLiteral("Ktmolxre"));
    ASSERT_TRUE(console.Open(nullptr));
    ASSERT_TRUE(WaitUntil([&] { return console.IsReady(); }));
    const auto run = [&](const QByteArray& command) {
        recorder.received.clear();
        EXPECT_TRUE(console.Write(command + "\r"));
        EXPECT_TRUE(recorder.WaitFor("# ")) << command.constData();
        return recorder.received;
    };
    run("mkdir /autostart");
    EXPECT_TRUE(run("mkdir /autostart").contains("File exists"));
    EXPECT_TRUE(run("cd /autostart").contains("autostart# "));
    EXPECT_TRUE(run("tftp -g -r \"tools.tar.gz\" 127.0.0.1").endsWith("autostart# "));
    EXPECT_EQ(server.Requested(), "tools.tar.gz");
    EXPECT_TRUE(run("tar -xvf \"tools.tar.gz\"").contains("bin/helper"));
    EXPECT_TRUE(QFileInfo::exists(shell.Path("/autostart/bin/helper")));
    run("mv -f ./\"tools.tar.gz\" ./archive");
    EXPECT_TRUE(QFileInfo::exists(shell.Path("/autostart/archive")));
    EXPECT_TRUE(run("rm \"tools.tar.gz\"").contains("can't remove"));
    EXPECT_TRUE(run("/autostart/archive").contains("Permission denied"));
    run("chmod +x /autostart/archive");
    EXPECT_TRUE(run("/autostart/archive").contains("/autostart/archive\r"));
    EXPECT_EQ(shell.ScriptsRun(), QList<QByteArray>{"/autostart/archive"});
    // A fetch from a server that does not answer.
    EXPECT_TRUE(run("tftp -g -r \"missing\" 127.0.0.1 9").contains("tftp: timeout"));
}

TEST(ShellSim, UploadsAFileWithTftpPut) {
    OneFileTftpServer server({});
    ShellSim::Script script;
    script.tftpPort = server.Port();
    script.askLogin = false;
    AutostartSession session(script);
    QFile config(session.shell.Path("/autostart/chcu_config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QByteArray(700, 'c'));
    config.close();
    ASSERT_TRUE(session.Enter());
    ASSERT_TRUE(session.console.Write("tftp -pl \"chcu_config.ini\" 127.0.0.1\r"));
    ASSERT_TRUE(session.recorder.WaitFor("# "));
    EXPECT_EQ(server.Requested(), "chcu_config.ini");
    EXPECT_EQ(server.Uploaded(), QByteArray(700, 'c'));
}

// The repeater's busybox fetching a large image from a slow server: the shell gives the applet ten times its
// time-out, counted again whenever the fetched file grows, so the fetch ends whole however long it takes.
TEST(ShellSim, ABusyboxFetchGoesOnWhileTheFileGrows) {
    if (!QFileInfo(QStringLiteral("/usr/bin/busybox")).isExecutable()) {
        GTEST_SKIP() << "busybox is not installed (tools/install-deps installs it)";
    }
    QByteArray image;
    for (int i = 0; i < 200 * 512; ++i) {
        image.append(char(i * 7 + i / 512));
    }
    // At least 5 s for the whole image, a block every 25 ms: the file grows far more often than the applet's
    // time, which still leaves room for a pause of seconds while the machine is loaded.
    OneFileTftpServer server(image, 25);
    ShellSim::Script script;
    script.tftpPort = server.Port();
    script.askLogin = false;
    script.tftpTimeoutMs = 400; // the applet's whole time: 4 s without a growing file
    script.busybox = QStringLiteral("/usr/bin/busybox");
    AutostartSession session(script);
    ASSERT_TRUE(session.Enter());
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(session.console.Write("tftp -g -r \"image.bin\" 127.0.0.1\r"));
    ASSERT_TRUE(session.recorder.WaitFor("autostart# "));
    EXPECT_GT(took.elapsed(), 4000) << "longer than the applet's time without growth";
    EXPECT_FALSE(session.recorder.received.contains("timeout")) << session.recorder.received.constData();
    QFile fetched(session.shell.Path("/autostart/image.bin"));
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    EXPECT_EQ(fetched.readAll(), image);
}
