#include "repeater/loader/ConsoleSteps.h"

#include "UbootTranscript.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "support/OrdinaryUser.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <ostream>

// Commands print as text in failures.
void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}

namespace {

// What the steps asked of the dialog, in order, as short lines ("send printenv\r", "message 90031"...).
struct Recorder : CConsoleSteps::Host {
    std::vector<QByteArray> sent;
    QStringList events;
    std::vector<LoaderText> messages;
    std::vector<LoaderText> captions;
    std::vector<CConsoleSteps::Question> questions;
    QStringList questionDetails;
    QStringList boardMac;
    QString replacedConfig;
    QString logPrefix;
    int finished = -1;
    int windowPos = -1;

    void Send(const QByteArray& command, int pauseMs) override {
        sent.push_back(command);
        events << QStringLiteral("send %1 %2").arg(QString::fromLatin1(command)).arg(pauseMs);
    }
    void SetProgress(int range, int position) override {
        events << QStringLiteral("progress %1/%2").arg(position).arg(range);
    }
    void ShowProgressWindow(const QString& caption, int range) override {
        events << QStringLiteral("window %1 %2").arg(caption).arg(range);
    }
    void SetProgressWindowPos(int position) override { windowPos = position; }
    void HideProgressWindow() override { events << QStringLiteral("hide"); }
    void ShowMessage(const LoaderText& text, const LoaderText& caption) override {
        messages.push_back(text);
        captions.push_back(caption);
    }
    void Ask(CConsoleSteps::Question question, const QString& detail) override {
        questions.push_back(question);
        questionDetails << detail;
    }
    void ShowBoardMac(const QStringList& groups) override { boardMac = groups; }
    void ReplaceConfig(const QString& path) override { replacedConfig = path; }
    void CloseConsole() override { events << QStringLiteral("close"); }
    void WriteLog(const QString& prefix, const QString&) override { logPrefix = prefix; }
    void LoadEnded(bool completed) override { finished = completed ? 1 : 0; }

    QByteArray Last() const { return sent.empty() ? QByteArray() : sent.back(); }
    bool SentStarting(const QByteArray& prefix) const {
        return std::any_of(sent.begin(), sent.end(),
                           [&](const QByteArray& s) { return s.startsWith(prefix); });
    }
};

class ConsoleStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setup.repeaterIp = QStringLiteral("192.168.1.99");
        setup.gatewayIp = QStringLiteral("192.168.1.1");
        setup.maskIp = QStringLiteral("255.255.255.0");
        setup.serverIp = QStringLiteral("192.168.1.10");
        setup.macText = QStringLiteral("02:4B:7E:00:00:01");
    }

    void Image(int kind, const QString& name, qint64 size, bool ticked = true) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(size, 'x'));
        setup.images[kind] = {name, path, ticked};
    }

    void Tick(int ms = 1000, bool ready = true) {
        now += ms;
        steps.Tick(now, ready);
    }

    // Ticks, answering every command the way U-Boot does, until the step machine stops or ticks run out;
    // beforeAnswer sees each command (but the stop key) before its answer comes.
    void RunUboot(const QByteArray& banner, const QByteArray& env = kEnv, int ticks = 100,
                  const std::function<void(const QByteArray&)>& beforeAnswer = {}) {
        std::size_t answered = host.sent.size();
        Tick();
        steps.Receive(banner);
        bool restarting = false;
        for (int i = 0; i < ticks && steps.IsRunning(); ++i) {
            Tick();
            if (restarting && steps.Step() == 30) {
                // The board comes up again a while after "resetting ...".
                steps.Receive(banner);
                restarting = false;
            }
            for (; answered < host.sent.size(); ++answered) {
                const QByteArray command = host.sent[answered];
                if (command == "\r") {
                    if (steps.Step() == 21 || steps.Step() == 31 || steps.Step() == 32) {
                        steps.Receive("\r\nU-Boot > "); // the stop key has no echo
                    }
                    continue;
                }
                if (beforeAnswer) {
                    beforeAnswer(command);
                }
                steps.Receive(answerOf(command, env));
                restarting = restarting || command == "reset\r";
            }
        }
    }

    // A hook for the answering loops: before the answer to the first command that begins with late, the
    // console's prompt comes alone (an earlier command's, late) and three ticks pass, in which nothing more
    // may be sent; held tells that it came.
    std::function<void(const QByteArray&)> LatePromptFirst(const QByteArray& late, const QByteArray& prompt,
                                                           int tickMs, bool& held) {
        return [this, late, prompt, tickMs, &held](const QByteArray& command) {
            if (held || !command.startsWith(late)) {
                return;
            }
            held = true;
            const std::size_t sent = host.sent.size();
            steps.Receive(prompt);
            for (int k = 0; k < 3; ++k) {
                Tick(tickMs);
            }
            EXPECT_EQ(host.sent.size(), sent) << "moved on at the late prompt";
        };
    }

    QTemporaryDir dir;
    LoaderSetup setup;
    Recorder host;
    CConsoleSteps steps{host};
    int64_t now = 1'000'000;
    // How the board answers a command in RunUboot.
    std::function<QByteArray(const QByteArray& command, const QByteArray& env)> answerOf = UbootAnswer;
};

// The whole system load over U-Boot on a board with an even U-Boot version and 1 GiB of NAND.
TEST_F(ConsoleStepsTest, LoadsKernelFpgaAndFileSystemIntoNand) {
    Image(IMG_KERNEL, QStringLiteral("Linux_uImage_R1.0.03"), 2797568);
    Image(IMG_FPGA, QStringLiteral("fpga_R1.00.001.rbf"), 1);
    Image(IMG_JFFS2, QStringLiteral("jffs2_R1.00.002.img"), 0x1000);
    ASSERT_TRUE(steps.StartUboot(setup, nullptr));
    RunUboot(Banner("R012", "NAND:  1024 MiB\r\n"));
    const std::vector<QByteArray> expected = {
        "\r",
        "printenv\r",
        "setenv bootcmd 'nand read.e 0xc0200000 0x6400000 0x1000; fpga load 0 0xc0200000 0x1000; nand read.e "
        "0xc0700000 0x2400000 0x2ab000; bootm 0xc0700000'\r",
        "setenv bootargs 'console=ttyS2,115200n8 rw ip=192.168.1.99:192.168.1.1:192.168.1.1:255.255.255.0:: "
        "eth=02:4B:7E:00:00:01 rootfstype=jffs2 root=/dev/mtdblock5 psplash=false mem=32M@0xc0000000 "
        "mem=96M@0xc2000000'\r",
        "setenv serverip 192.168.1.10\r",
        "setenv\tipaddr 192.168.1.99\r",
        "setenv\tethaddr 02:4B:7E:00:00:01\r",
        "saveenv\r",
        "reset\r",
        "\r",
        "tftp 0xc0700000 \"Linux_uImage_R1.0.03\"\r",
        "nand erase 0x2400000 0x2000000\r",
        "nand write.e 0xc0700000 0x2400000 0x2ab000\r",
        "tftp 0xc0200000 \"fpga_R1.00.001.rbf\"\r",
        "nand erase 0x6400000 0x2000000\r",
        "nand write.e 0xc0200000 0x6400000 0x1000\r",
        "tftp 0xc0000000 \"jffs2_R1.00.002.img\"\r",
        "nand erase clean 0x8400000 0x37c00000\r",
        "nand write.jffs2 0xc0000000 0x8400000 0x1000\r",
        "reset\r",
    };
    EXPECT_EQ(host.sent, expected);
    EXPECT_EQ(host.finished, 1);
    EXPECT_EQ(host.logPrefix, QStringLiteral("log"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].number, 90031);
    EXPECT_TRUE(host.events.contains(QStringLiteral("close")));
    EXPECT_FALSE(steps.IsRunning());
}

// A board that restarts quickly prints its new count-down in the same tick as "resetting": it is caught.
TEST_F(ConsoleStepsTest, CatchesTheCountDownRightAfterTheReset) {
    ASSERT_TRUE(steps.StartUboot(setup, nullptr));
    Tick();
    steps.Receive(Banner());
    for (int i = 0; i < 20 && host.Last() != "reset\r"; ++i) {
        Tick();
        steps.Receive(UbootAnswer(host.Last(), kEnv));
    }
    ASSERT_EQ(steps.Step(), 29);
    steps.Receive(Banner());
    Tick();
    EXPECT_EQ(steps.Step(), 30);
    Tick();
    EXPECT_EQ(steps.Step(), 31);
    EXPECT_EQ(host.Last(), "\r");
}

TEST_F(ConsoleStepsTest, TheUbootVersionChoosesTheNandLayout) {
    const struct {
        QByteArray version;
        const NandLayout* layout;
        QByteArray erase;
    } cases[] = {
        {"R012", &g_NandLayoutEven, "nand erase 0x2400000 0x2000000\r"},
        {"R005", &g_NandLayoutOdd, "nand erase 0x6000000 0x8000000\r"},
        {"v2009", &g_NandLayoutOdd, "nand erase 0x6000000 0x8000000\r"},
        {"R01x", &g_NandLayoutOdd, "nand erase 0x6000000 0x8000000\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version.constData());
        Recorder recorder;
        CConsoleSteps machine(recorder);
        Image(IMG_KERNEL, QStringLiteral("Linux_uImage_R1.0.03"), 100);
        setup.environment = false;
        ASSERT_TRUE(machine.StartUboot(setup, nullptr));
        now += 1000;
        machine.Tick(now, true);
        machine.Receive(Banner(c.version, "NAND:  1 GiB\r\n"));
        for (int i = 0; i < 40 && machine.IsRunning() && !recorder.SentStarting("nand erase"); ++i) {
            now += 1000;
            machine.Tick(now, true);
            machine.Receive(recorder.Last().trimmed() + "\r\nU-Boot > "); // the echo, the prompt
        }
        EXPECT_EQ(machine.Layout(), c.layout);
        EXPECT_EQ(recorder.Last(), c.erase);
    }
}

// NAND sizes with their unit; "2 GiB" is 2048 MiB, never 2 MiB.
TEST_F(ConsoleStepsTest, ReadsTheNandSizeWithItsUnit) {
    EXPECT_EQ(ParseNandBytes("NAND:  512 MiB\r\n"), 512ull << 20);
    EXPECT_EQ(ParseNandBytes("NAND:  1 GiB\r\n"), 1ull << 30);
    EXPECT_EQ(ParseNandBytes("NAND:  2 GiB\r\n"), 2ull << 30);
    EXPECT_EQ(ParseNandBytes("NAND:  4 GiB\r\n"), 4ull << 30);
    EXPECT_EQ(ParseNandBytes("NAND:2048\r\n"), 2048ull << 20);
    EXPECT_EQ(ParseNandBytes("NAND:  65536 KiB\r\n"), 64ull << 20);
    EXPECT_EQ(ParseNandBytes("NAND:  none\r\n"), 0u);
    EXPECT_EQ(ParseNandBytes("no nand here"), 0u);
}

// The file-system erase runs to the end of the NAND the banner reports, in GiB as in MiB.
TEST_F(ConsoleStepsTest, ErasesTheFileSystemToTheEndOfTheNand) {
    const struct {
        QByteArray nand;
        QByteArray version;
        QByteArray erase;
    } cases[] = {
        {"NAND:  1024 MiB\r\n", "R012", "nand erase clean 0x8400000 0x37c00000\r"},
        {"NAND:  2 GiB\r\n", "R012", "nand erase clean 0x8400000 0x77c00000\r"},
        {"NAND:  512 MiB\r\n", "R005", "nand erase clean 0x1e000000 0x2000000\r"},
        {"NAND:  4 GiB\r\n", "R005", "nand erase clean 0x1e000000 0xe2000000\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nand.constData());
        Recorder recorder;
        CConsoleSteps machine(recorder);
        setup.environment = false;
        Image(IMG_JFFS2, QStringLiteral("jffs2_R1.00.002.img"), 10);
        ASSERT_TRUE(machine.StartUboot(setup, nullptr));
        machine.Tick(now += 1000, true);
        machine.Receive(Banner(c.version, c.nand));
        for (int i = 0; i < 40 && machine.IsRunning() && !recorder.SentStarting("nand erase"); ++i) {
            machine.Tick(now += 1000, true);
            machine.Receive(recorder.Last().trimmed() + "\r\nU-Boot > "); // the echo, the prompt
        }
        EXPECT_EQ(recorder.Last(), c.erase);
    }
}

// A NAND that does not reach past the file system's offset stops the load before anything is erased.
TEST_F(ConsoleStepsTest, ASmallOrUnreadableNandStopsBeforeErasing) {
    for (const QByteArray& nand : {QByteArray("NAND:  128 MiB\r\n"), QByteArray("NAND:  bad\r\n")}) {
        SCOPED_TRACE(nand.constData());
        Recorder recorder;
        CConsoleSteps machine(recorder);
        Image(IMG_KERNEL, QStringLiteral("Linux_uImage_R1.0.03"), 100);
        ASSERT_TRUE(machine.StartUboot(setup, nullptr));
        machine.Tick(now += 1000, true);
        machine.Receive(Banner("R005", nand));
        machine.Tick(now += 1000, true);
        EXPECT_FALSE(machine.IsRunning());
        EXPECT_EQ(recorder.finished, 0);
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].number, 97345);
        EXPECT_TRUE(recorder.sent.empty());
    }
}

// Without "NAND:" the count-down is stopped and the board reset so that it prints its banner again; a banner
// missed altogether resets at once.
TEST_F(ConsoleStepsTest, ABannerWithoutItsNandLineResetsTheBoard) {
    ASSERT_TRUE(steps.StartUboot(setup, nullptr));
    Tick();
    steps.Receive(Banner("R012", ""));
    Tick();
    EXPECT_EQ(host.sent, (std::vector<QByteArray>{"\r", "reset\r"}));
    EXPECT_TRUE(host.events.contains(QStringLiteral("send \r 300")));
    EXPECT_EQ(steps.Step(), 20);

    host.sent.clear();
    steps.Receive("Hit any key to stop autoboot:  3 ");
    Tick();
    EXPECT_EQ(host.sent, (std::vector<QByteArray>{"reset\r"}));
    EXPECT_EQ(steps.Step(), 20);

    host.sent.clear();
    steps.Receive(Banner());
    Tick();
    EXPECT_EQ(host.sent, (std::vector<QByteArray>{"\r"}));
    EXPECT_EQ(steps.Step(), 21);
}

// U-Boot's error texts end the load with the text as the message; for "ERROR" the rest of its line.
TEST_F(ConsoleStepsTest, UbootErrorTextsEndTheLoad) {
    const struct {
        QByteArray answer;
        QString message;
    } cases[] = {
        {"tftp 0xc0700000 x\r\nERROR: can't get kernel image!\r\nU-Boot > ",
         QStringLiteral("ERROR: can't get kernel image!\r\n")},
        {"foo\r\nUnknown command 'foo' - try 'help'\r\nU-Boot > ", QStringLiteral("Unknown command")},
        {"\r\nRetry count exceeded; starting again\r\ntimeout\r\n", QStringLiteral("Timeout")},
        {"Unknown command\r\nNo link\r\n", QStringLiteral("No link")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        Recorder recorder;
        CConsoleSteps machine(recorder);
        ASSERT_TRUE(machine.StartUboot(setup, nullptr));
        machine.Tick(now += 1000, true);
        machine.Receive(Banner());
        machine.Tick(now += 1000, true);
        machine.Receive(c.answer);
        machine.Tick(now += 1000, true);
        EXPECT_FALSE(machine.IsRunning());
        EXPECT_EQ(machine.Step(), 0);
        EXPECT_EQ(recorder.finished, 0);
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].literal, c.message);
        EXPECT_TRUE(recorder.events.contains(QStringLiteral("progress 0/20")));
        EXPECT_EQ(recorder.events.last(), QStringLiteral("hide"));
    }
}

// Kernel write sizes are the file's length rounded up to 4096.
TEST_F(ConsoleStepsTest, RoundsWriteLengthsUpTo4096) {
    EXPECT_EQ(RoundUp4096(0), 0u);
    EXPECT_EQ(RoundUp4096(1), 0x1000u);
    EXPECT_EQ(RoundUp4096(0x1000), 0x1000u);
    EXPECT_EQ(RoundUp4096(0x1001), 0x2000u);
    for (const auto& [size, written] :
         {std::pair<qint64, QByteArray>{1, "0x1000"}, {0x1000, "0x1000"}, {0x1001, "0x2000"}}) {
        Recorder recorder;
        CConsoleSteps machine(recorder);
        setup.environment = false;
        Image(IMG_KERNEL, QStringLiteral("Linux_uImage_R1.0.03"), size);
        ASSERT_TRUE(machine.StartUboot(setup, nullptr));
        machine.Tick(now += 1000, true);
        machine.Receive(Banner());
        for (int i = 0; i < 40 && machine.IsRunning() && !recorder.SentStarting("nand write"); ++i) {
            machine.Tick(now += 1000, true);
            machine.Receive(recorder.Last().trimmed() + "\r\nU-Boot > "); // the echo, the prompt
        }
        EXPECT_EQ(recorder.Last(), "nand write.e 0xc0700000 0x2400000 " + written + "\r");
    }
}

// A prompt that ends an earlier command late comes before the echo of the command now sent: it is not that
// command's end. Per command: the late prompt first, three ticks in which nothing more is sent, then the
// command's own answer; the load goes on to its end, every command sent once.
TEST_F(ConsoleStepsTest, APromptBeforeAUbootCommandsEchoIsNotItsEnd) {
    Image(IMG_KERNEL, QStringLiteral("Linux_uImage_R1.0.03"), 2797568);
    for (const QByteArray late : {"printenv", "setenv bootargs", "setenv\tipaddr", "saveenv",
                                  "tftp 0xc0700000", "nand erase 0x2400000", "nand write.e"}) {
        SCOPED_TRACE(late.constData());
        host = Recorder{};
        ASSERT_TRUE(steps.StartUboot(setup, nullptr));
        bool held = false;
        RunUboot(Banner(), kEnv, 100, LatePromptFirst(late, "\r\nU-Boot > ", 1000, held));
        EXPECT_TRUE(held);
        EXPECT_EQ(host.finished, 1);
        EXPECT_EQ(host.sent.size(), 14u); // the kernel load: every command once
    }
}

// A line editor with completion answers the tab of "setenv\tipaddr" by completing the command, so its echo
// holds a blank where the tab was typed (U-Boot's echoes "setenv ipaddr ..."): the echo up to the tab is the
// command's, and the load goes on to its end.
TEST_F(ConsoleStepsTest, TheEchoOfACommandWhoseTabWasCompletedIsItsEcho) {
    Image(IMG_KERNEL, QStringLiteral("Linux_uImage_R1.0.03"), 2797568);
    answerOf = [](const QByteArray& command, const QByteArray& env) {
        QByteArray completed = command;
        completed.replace('\t', ' ');
        return UbootAnswer(completed, env);
    };
    ASSERT_TRUE(steps.StartUboot(setup, nullptr));
    RunUboot(Banner());
    EXPECT_TRUE(host.SentStarting("setenv\tipaddr"));
    EXPECT_TRUE(host.SentStarting("setenv\tethaddr"));
    EXPECT_EQ(host.finished, 1);
    EXPECT_EQ(host.sent.size(), 14u); // the kernel load: every command once
}

// The boot command keeps the sizes of what is not loaded now; with neither kernel nor FPGA it is left alone.
TEST_F(ConsoleStepsTest, TheBootCommandKeepsTheSizesOfImagesNotLoaded) {
    Image(IMG_KERNEL, QStringLiteral("Linux_uImage_R1.0.03"), 0x3000);
    setup.images[IMG_FPGA].ticked = false;
    ASSERT_TRUE(steps.StartUboot(setup, nullptr));
    RunUboot(Banner(), kEnv, 6);
    EXPECT_TRUE(
        std::find(
            host.sent.begin(), host.sent.end(),
            QByteArray("setenv bootcmd 'nand read.e 0xc0200000 0x6400000 0x1a2000; fpga load 0 0xc0200000 "
                       "0x1a2000; nand read.e 0xc0700000 0x2400000 0x3000; bootm 0xc0700000'\r")) !=
        host.sent.end());

    Recorder recorder;
    CConsoleSteps machine(recorder);
    setup.images[IMG_KERNEL].ticked = false;
    setup.images[IMG_JFFS2] = {};
    ASSERT_TRUE(machine.StartUboot(setup, nullptr));
    machine.Tick(now += 1000, true);
    machine.Receive(Banner());
    for (int i = 0; i < 12 && machine.IsRunning(); ++i) {
        machine.Tick(now += 1000, true);
        if (!recorder.sent.empty()) {
            machine.Receive(UbootAnswer(recorder.sent.back(), kEnv));
        }
    }
    EXPECT_FALSE(recorder.SentStarting("setenv bootcmd"));
    EXPECT_TRUE(recorder.SentStarting("setenv bootargs"));
}

// A board that has its MAC address keeps it, and the dialog shows it; the gateway goes twice into "ip=".
TEST_F(ConsoleStepsTest, ABoardWithItsOwnMacKeepsIt) {
    ASSERT_TRUE(steps.StartUboot(setup, nullptr));
    RunUboot(Banner(), kEnv + "ethaddr=00:0e:99:02:b4:1c\r\n", 12);
    EXPECT_FALSE(host.SentStarting("setenv\tethaddr"));
    EXPECT_EQ(host.boardMac, (QStringList{"00", "0e", "99", "02", "b4", "1c"}));
}

// With the environment box cleared its steps pass, one a tick, and nothing is sent for them.
TEST_F(ConsoleStepsTest, TheEnvironmentBoxGatesItsSteps) {
    setup.environment = false;
    setup.macText = QStringLiteral("not checked");
    setup.gatewayIp.clear();
    ASSERT_TRUE(steps.StartUboot(setup, nullptr));
    RunUboot(Banner(), kEnv, 30);
    EXPECT_EQ(host.sent, (std::vector<QByteArray>{"\r", "printenv\r", "setenv serverip 192.168.1.10\r",
                                                  "setenv\tipaddr 192.168.1.99\r", "saveenv\r", "reset\r"}));
    EXPECT_FALSE(host.events.contains(QStringLiteral("window Environment 6")));
    EXPECT_EQ(host.finished, 1);
}

TEST_F(ConsoleStepsTest, ShowsTheEraseProgress) {
    setup.environment = false;
    Image(IMG_KERNEL, QStringLiteral("Linux_uImage_R1.0.03"), 10);
    ASSERT_TRUE(steps.StartUboot(setup, nullptr));
    Tick();
    steps.Receive(Banner());
    for (int i = 0; i < 20; ++i) {
        Tick();
        if (host.SentStarting("nand erase")) {
            break;
        }
        steps.Receive(host.Last().trimmed() + "\r\nU-Boot > "); // the echo, the prompt
    }
    EXPECT_TRUE(host.events.contains(QStringLiteral("window Erasing 100")));
    steps.Receive(host.Last().trimmed() +
                  "\r\nNAND erase: device 0 offset 0x2400000, size 0x2000000\r\nErasing at 0x2c00000 --  37% "
                  "complete.");
    Tick();
    EXPECT_EQ(host.windowPos, 37);
    EXPECT_EQ(steps.Step(), 32);
    steps.Receive("\rErasing at 0x43e0000 -- 100% complete.\r\nOK\r\nU-Boot > ");
    Tick();
    EXPECT_EQ(steps.Step(), 33);
    EXPECT_EQ(host.events.last(), QStringLiteral("hide"));
}

// A step that gets no answer stops the load once nothing came for its time, naming the step and showing what
// came instead since its command: its last lines, the bytes that are no text in caret notation (an escape
// sequence that hid the prompt, a lone CR, ...), or that nothing came.
TEST_F(ConsoleStepsTest, AStepWithoutAnswerTimesOutNamingTheStepAndWhatCameInstead) {
    TempProgramFolder program; // the messages' texts
    const QString sentLast = CBase::GetLangText(98203_txt) + u'\n';
    const struct {
        const char* what;
        QByteArray came;
        QString told;
    } cases[] = {
        {"nothing", {}, CBase::GetLangText(98204_txt)},
        {"the last three lines, empty ones passed over",
         "printenv\r\nbaudrate=115200\r\n\r\nbootdelay=3\r\nethaddr=02:4b:7e:00:00:01\r\n",
         sentLast + "baudrate=115200\nbootdelay=3\nethaddr=02:4b:7e:00:00:01"},
        {"escape sequences, a bell and a lone CR",
         "printenv\r\nbootdelay=3\r\nbaudrate=\x1b[1m115200\x1b(B\x07\rbootcmd=",
         sentLast + "printenv\nbootdelay=3\nbaudrate=^[[1m115200^[(B^G^Mbootcmd="},
        {"a long line cut at its start", "printenv\r\n" + QByteArray(150, 'x') + "yz\r\n",
         sentLast + "printenv\n..." + QString(98, u'x') + "yz"},
        // A console that ends its lines CR CR LF (a line end put through a terminal's CR LF again).
        {"lines ended by CR CR LF", "printenv\r\r\nbaudrate=115200\r\r\n\r\r\nbootdelay=3\r\r\n",
         sentLast + "printenv\nbaudrate=115200\nbootdelay=3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host = Recorder{};
        ASSERT_TRUE(steps.StartUboot(setup, nullptr));
        Tick();
        steps.Receive(Banner());
        Tick();
        steps.Receive("\r\nU-Boot > "); // the stop key has no echo
        Tick();
        Tick();
        ASSERT_EQ(steps.Step(), 22);
        ASSERT_EQ(host.Last(), "printenv\r");
        for (int i = 0; i < 30; ++i) {
            Tick(); // half the wait, nothing came
        }
        steps.Receive(c.came);
        // The wait runs from the last text that came (seen on the tick after it), from the command when
        // nothing came.
        for (int i = 0; i < (c.came.isEmpty() ? 29 : 60); ++i) {
            Tick();
        }
        EXPECT_TRUE(steps.IsRunning());
        Tick(2000);
        EXPECT_FALSE(steps.IsRunning());
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].Resolve().toStdString(),
                  (CBase::GetLangText(97343_txt).arg(QStringLiteral("22"), QStringLiteral("printenv"),
                                                     QStringLiteral("60")) +
                   u'\n' + c.told)
                      .toStdString());
        EXPECT_EQ(host.finished, 0);
    }
}

TEST_F(ConsoleStepsTest, RefusesUnfitInputsBeforeAnyCommand) {
    const struct {
        std::function<void(LoaderSetup&)> spoil;
        int text;
    } cases[] = {
        {[](LoaderSetup& s) {
             s.images[IMG_KERNEL] = {QStringLiteral("a\"; reset; \""), QStringLiteral("/x"), true};
         },
         97340},
        {[](LoaderSetup& s) {
             s.images[IMG_KERNEL] = {QStringLiteral("-rf"), QStringLiteral("/x"), true};
         },
         97340},
        {[](LoaderSetup& s) {
             s.images[IMG_KERNEL] = {QStringLiteral("a b"), QStringLiteral("/x"), true};
         },
         97340},
        {[](LoaderSetup& s) {
             s.images[IMG_JFFS2] = {QString(101, u'a'), QStringLiteral("/x"), true};
         },
         97340},
        {[](LoaderSetup& s) { s.repeaterIp = QStringLiteral("192.168.1.256"); }, 97341},
        {[](LoaderSetup& s) { s.serverIp = QStringLiteral("10.0.0.1;reset"); }, 97341},
        {[](LoaderSetup& s) { s.gatewayIp = QString(); }, 97341},
        {[](LoaderSetup& s) { s.macText = QStringLiteral("02:4B:7E:00:00"); }, 97342},
        {[](LoaderSetup& s) { s.macText = QStringLiteral("02:4B:7E:00:00:0G"); }, 97342},
    };
    for (const auto& c : cases) {
        LoaderSetup spoiled = setup;
        c.spoil(spoiled);
        LoaderText refusal;
        EXPECT_FALSE(steps.StartUboot(spoiled, &refusal));
        EXPECT_EQ(refusal.number, c.text);
        EXPECT_FALSE(steps.IsRunning());
    }
    LoaderSetup app = setup;
    app.images[IMG_ARM_APP] = {QStringLiteral("arm_app R1"), QStringLiteral("/x"), true};
    LoaderText refusal;
    EXPECT_FALSE(steps.StartApplication(app, false, &refusal));
    EXPECT_EQ(refusal.number, 97340);
    EXPECT_TRUE(host.sent.empty());
    // An unticked row's name is never used and not checked.
    app.images[IMG_ARM_APP].ticked = false;
    EXPECT_TRUE(steps.StartApplication(app, false, nullptr));
}

TEST(LoaderTextTest, FillsEachPlaceholderOnce) {
    LoaderText text;
    text.literal = QStringLiteral("Step %1 (%2) took %3 s, 100%");
    text.args = {QStringLiteral("%2"), QStringLiteral("tftp"), QStringLiteral("60")};
    EXPECT_EQ(text.Resolve(), QStringLiteral("Step %2 (tftp) took 60 s, 100%"));
}

TEST(ConsoleNamesTest, FileNamesForConsoleCommands) {
    for (const char* name : {"Linux_uImage_R1.0.03", "arm_app_R1.00.005", "tools.tar.gz", "a+b-c", "x"}) {
        EXPECT_TRUE(IsConsoleFileName(QString::fromLatin1(name))) << name;
    }
    for (const char* name : {"", "-x", "a b", "a\"b", "a/b", "a\\b", "a;b", "a$b", "a`b", "a\rb"}) {
        EXPECT_FALSE(IsConsoleFileName(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(IsConsoleFileName(QString(100, u'a')));
    EXPECT_FALSE(IsConsoleFileName(QString(101, u'a')));
    EXPECT_FALSE(IsConsoleFileName(QStringLiteral("caf\u00e9")));
    EXPECT_TRUE(IsDottedIpv4(QStringLiteral("0.0.0.0")));
    EXPECT_FALSE(IsDottedIpv4(QStringLiteral("1.2.3")));
    EXPECT_FALSE(IsDottedIpv4(QStringLiteral(" 1.2.3.4")));
    EXPECT_TRUE(IsMacText(QStringLiteral("02:4b:7E:00:00:00")));
    EXPECT_FALSE(IsMacText(QStringLiteral("02:4b:7E:00:00:")));
}

// ---- The shell steps -------------------------------------------------------------------------------------

class ShellStepsTest : public ConsoleStepsTest {
protected:
    void SetUp() override {
        ConsoleStepsTest::SetUp();
        Image(IMG_ARM_APP, QStringLiteral("arm_app_R1.00.050"), 3000);
        Image(IMG_DSP, QStringLiteral("dsp_R1.00.001.out"), 2000);
        Image(IMG_CONFIG, QStringLiteral("chcu_config_R002.ini"), 100);
        Image(IMG_TOOLS, QStringLiteral("tools.tar.gz"), 500);
        Image(IMG_FPGA, QStringLiteral("fpga_R1.00.001.rbf"), 700, false);
        Image(IMG_RESTART_SCRIPT, QStringLiteral("apprestart.sh"), 50, false);
        steps.SetTftpBound(true);
    }

    // The BusyBox shell of the repeater: echo, output, prompt; a tftp fetch delivers the image unless told
    // not to. beforeAnswer sees each command (but Ctrl+C) before its answer comes.
    void RunShell(int ticks = 200, const std::function<bool(const QByteArray&)>& deliver = {},
                  const std::function<void(const QByteArray&)>& beforeAnswer = {}) {
        std::size_t answered = host.sent.size();
        for (int i = 0; i < ticks && steps.IsRunning(); ++i) {
            Tick(500);
            for (; answered < host.sent.size(); ++answered) {
                const QByteArray command = host.sent[answered];
                if (command == "\x03") {
                    continue;
                }
                if (beforeAnswer) {
                    beforeAnswer(command);
                }
                QByteArray answer = command.trimmed() + "\r\n";
                if (command.startsWith("tftp -g")) {
                    if (!deliver || deliver(command)) {
                        steps.SetDelivered(steps.ServedImage());
                    } else {
                        answer += "tftp: timeout\r\n";
                    }
                }
                steps.Receive(answer + "/autostart# ");
            }
        }
    }

    // The repeater's shell slower than a tick (busy, or behind a slow link): it gets to each line typed
    // (Ctrl+C, which it answers with a new prompt, counts as one) lineMs after it answered the line before,
    // and answers it then: its echo, what the command prints ("File exists" for a folder made before), its
    // prompt in the folder it is in; a fetch delivers, an upload stores `upload`. Time passes 100 ms at a
    // time for up to ms, the steps ticking at their own period.
    void RunSlowShell(int lineMs, int64_t ms, const QByteArray& upload = {}) {
        std::size_t typed = host.sent.size();
        std::deque<std::pair<QByteArray, int64_t>> lines; // typed, and when the shell answers it
        int64_t freeAt = now;
        QByteArray folder = "/";
        bool made = false;
        for (const int64_t end = now + ms; now < end && steps.IsRunning();) {
            now += 100;
            while (!lines.empty() && lines.front().second <= now) {
                const QByteArray line = lines.front().first;
                lines.pop_front();
                QByteArray answer = (line == "\x03" ? QByteArray("^C") : line.trimmed()) + "\r\n";
                if (line == "mkdir /autostart\r") {
                    answer += made ? "mkdir: can't create directory '/autostart': File exists\r\n" : "";
                    made = true;
                } else if (line == "cd /autostart\r") {
                    folder = "/autostart";
                } else if (line.startsWith("tftp -g")) {
                    steps.SetDelivered(steps.ServedImage());
                } else if (line.startsWith("tftp -pl") && !upload.isEmpty()) {
                    QFile file(steps.UploadTarget());
                    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(upload) == upload.size());
                    steps.SetUploaded();
                }
                steps.Receive(answer + "VTR2160:" + folder + "# ");
            }
            if (now % steps.TickPeriodMs() == 0) {
                steps.Tick(now, true);
            }
            for (; typed < host.sent.size(); ++typed) {
                freeAt = std::max(freeAt, now) + lineMs;
                lines.emplace_back(host.sent[typed], freeAt);
            }
        }
    }
};

// Commands as one line of text, for readable failures.
std::string Typed(const std::vector<QByteArray>& commands) {
    QByteArray line;
    for (const QByteArray& command : commands) {
        line += command.toPercentEncoding(" \"/.+-_") + ' ';
    }
    return line.toStdString();
}

// Every command of a load of all the application files, in order, each once.
const std::vector<QByteArray> kWholeApplicationLoad = {
    "\x03",
    "mkdir /autostart\r",
    "cd /autostart\r",
    "cd /autostart\r",
    "rm \"arm_app_R1.00.050\"\r",
    "rm \"dsp_R1.00.001.out\"\r",
    "rm \"chcu_config_R002.ini\"\r",
    "tftp -g -r \"arm_app_R1.00.050\" 192.168.1.10\r",
    "tftp -g -r \"fpga_R1.00.001.rbf\" 192.168.1.10\r",
    "tftp -g -r \"dsp_R1.00.001.out\" 192.168.1.10\r",
    "tftp -g -r \"chcu_config_R002.ini\" 192.168.1.10\r",
    "mv -f ./\"arm_app_R1.00.050\" ./halvic-repeater\r",
    "mv -f ./\"dsp_R1.00.001.out\" ./Loop1.out\r",
    "mv -f ./\"chcu_config_R002.ini\" ./chcu_config.ini\r",
    "rm \"tools.tar.gz\"\r",
    "tftp -g -r \"tools.tar.gz\" 192.168.1.10\r",
    "tar -xvf \"tools.tar.gz\"\r",
    "mv -f ./\"fpga_R1.00.001.rbf\" ./fpga.rbf\r",
    "chmod +x /autostart/halvic-repeater\r",
    "tftp -g -r \"apprestart.sh\" 192.168.1.10\r",
    "chmod +x /autostart/apprestart.sh\r",
    "/autostart/apprestart.sh\r",
};

TEST_F(ShellStepsTest, LoadsTheApplicationFilesIntoAutostart) {
    setup.images[IMG_FPGA].ticked = true;
    setup.images[IMG_RESTART_SCRIPT].ticked = true;
    ASSERT_TRUE(steps.StartApplication(setup, false, nullptr));
    RunShell();
    EXPECT_EQ(host.sent, kWholeApplicationLoad);
    EXPECT_TRUE(host.events.contains(QStringLiteral("send \x03 10")));
    EXPECT_TRUE(host.events.contains(QStringLiteral("send tftp -g -r \"tools.tar.gz\" 192.168.1.10\r 200")));
    EXPECT_EQ(host.finished, 1);
    EXPECT_EQ(host.logPrefix, QStringLiteral("log_app"));
    EXPECT_EQ(steps.Step(), 69);
}

// A repeater that answers each round of the first step's wake-up (Ctrl+C, mkdir, cd, cd) in 1 to 2 s, more
// slowly than a tick: the round goes out once, and the load goes through with every command typed once.
TEST_F(ShellStepsTest, AShellSlowerThanATickGetsTheWakeUpOnce) {
    setup.images[IMG_FPGA].ticked = true;
    setup.images[IMG_RESTART_SCRIPT].ticked = true;
    for (const int lineMs : {250, 400, 500}) {
        SCOPED_TRACE(testing::Message() << lineMs << " ms a line");
        host = Recorder{};
        ASSERT_TRUE(steps.StartApplication(setup, false, nullptr));
        RunSlowShell(lineMs, 120'000);
        EXPECT_EQ(Typed(host.sent), Typed(kWholeApplicationLoad));
        EXPECT_EQ(host.finished, 1);
    }
}

// A repeater that does not answer the wake-up gets it again only when its answer is overdue, and the step's
// own wait ends the load, telling that nothing came.
TEST_F(ShellStepsTest, TheWakeUpGoesAgainOnlyWhenItsAnswerIsOverdueUntilTheStepsWaitEnds) {
    TempProgramFolder program; // the message's texts
    ASSERT_TRUE(steps.StartApplication(setup, false, nullptr));
    std::vector<int64_t> rounds;
    const int64_t start = now;
    for (int i = 0; i < 200 && steps.IsRunning(); ++i) {
        const std::size_t sent = host.sent.size();
        Tick(500);
        if (host.sent.size() > sent) {
            EXPECT_EQ(host.sent.size(), sent + 4);
            EXPECT_EQ(host.sent[sent], "\x03");
            rounds.push_back(now - start);
        }
    }
    ASSERT_FALSE(rounds.empty());
    for (std::size_t i = 1; i < rounds.size(); ++i) {
        EXPECT_EQ(rounds[i] - rounds[i - 1], CConsoleSteps::kRoundOverdueMs) << "round " << i;
    }
    EXPECT_EQ(rounds.size(),
              std::size_t(CConsoleSteps::StepTimeoutMs(50) / CConsoleSteps::kRoundOverdueMs + 1));
    EXPECT_FALSE(steps.IsRunning());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Resolve(),
              CBase::GetLangText(97343_txt).arg(QStringLiteral("50"), QStringLiteral("mkdir /autostart"),
                                                QStringLiteral("60")) +
                  u'\n' + CBase::GetLangText(98204_txt));
    EXPECT_EQ(host.finished, 0);
}

// A shell whose answer to the wake-up is still coming (a line of it every few seconds) does not get it again:
// the round is overdue only once nothing came for a while.
TEST_F(ShellStepsTest, TheWakeUpIsNotSentAgainWhileItsAnswerIsStillComing) {
    ASSERT_TRUE(steps.StartApplication(setup, false, nullptr));
    Tick(500);
    ASSERT_EQ(Typed(host.sent), Typed({"\x03", "mkdir /autostart\r", "cd /autostart\r", "cd /autostart\r"}));
    const std::pair<int, QByteArray> answer[] = {
        {1000, "^C\r\nVTR2160:/# "},
        {4500, "mkdir /autostart\r\nVTR2160:/# "},
        {8000, "cd /autostart\r\nVTR2160:/autostart# "},
    };
    int64_t at = 500;
    for (const auto& [ms, text] : answer) {
        for (; at < ms; at += 500) {
            Tick(500);
        }
        steps.Receive(text);
    }
    Tick(500);
    Tick(500);
    EXPECT_EQ(steps.Step(), 51);
    EXPECT_EQ(Typed({host.sent.begin(), host.sent.begin() + 5}),
              Typed({"\x03", "mkdir /autostart\r", "cd /autostart\r", "cd /autostart\r",
                     "rm \"arm_app_R1.00.050\"\r"}));
}

// Without an FPGA file and without apprestart.sh their steps pass at once.
TEST_F(ShellStepsTest, PassesOverMissingFpgaAndRestartScript) {
    setup.images[IMG_FPGA] = {QStringLiteral("fpga_R1.00.001.rbf"), dir.filePath(QStringLiteral("none.rbf")),
                              true};
    setup.images[IMG_RESTART_SCRIPT] = {QStringLiteral("apprestart.sh"),
                                        dir.filePath(QStringLiteral("none.sh")), true};
    ASSERT_TRUE(steps.StartApplication(setup, false, nullptr));
    RunShell();
    EXPECT_FALSE(host.SentStarting("tftp -g -r \"fpga"));
    EXPECT_FALSE(host.SentStarting("mv -f ./\"fpga"));
    EXPECT_FALSE(host.SentStarting("tftp -g -r \"apprestart.sh"));
    EXPECT_FALSE(host.SentStarting("/autostart/apprestart.sh"));
    EXPECT_EQ(host.finished, 1);
}

// A fetch that fails is sent again three times; the fourth failure ends the load with the file's name as
// the caption. The prompt back without the whole file delivered is a failure too.
TEST_F(ShellStepsTest, FourFailedFetchesEndTheLoad) {
    for (bool byPrompt : {false, true}) {
        SCOPED_TRACE(byPrompt);
        Recorder recorder;
        CConsoleSteps machine(recorder);
        machine.SetTftpBound(true);
        ASSERT_TRUE(machine.StartApplication(setup, false, nullptr));
        std::size_t answered = 0;
        int fetches = 0;
        for (int i = 0; i < 100 && machine.IsRunning(); ++i) {
            machine.Tick(now += 500, true);
            for (; answered < recorder.sent.size(); ++answered) {
                const QByteArray& command = recorder.sent[answered];
                QByteArray answer = command.trimmed() + "\r\n";
                if (command.startsWith("tftp -g -r \"dsp")) {
                    ++fetches;
                    if (!byPrompt) {
                        answer += "tftp: timeout\r\n";
                    }
                } else if (command.startsWith("tftp -g")) {
                    machine.SetDelivered(machine.ServedImage());
                }
                machine.Receive(answer + "/autostart# ");
            }
        }
        EXPECT_EQ(fetches, 4);
        EXPECT_EQ(recorder.finished, 0);
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].number, 90038);
        EXPECT_EQ(recorder.captions[0].literal, QStringLiteral("dsp_R1.00.001.out"));
        EXPECT_TRUE(recorder.events.contains(QStringLiteral("close")));
        EXPECT_FALSE(recorder.SentStarting("mv -f"));
    }
}

// A prompt that answers an earlier command late (a repeater slower than the ticks: step 50 sends its
// commands again) and arrives after a fetch was sent is not that fetch's end: each failure counted is a fetch
// the shell answered, so the load ends after four fetches the repeater tried, and a fetch that delivers moves
// on only at its own prompt.
TEST_F(ShellStepsTest, APromptBeforeTheFetchsEchoIsNotTheFetchsEnd) {
    for (bool delivers : {false, true}) {
        SCOPED_TRACE(delivers);
        Recorder recorder;
        CConsoleSteps machine(recorder);
        machine.SetTftpBound(true);
        ASSERT_TRUE(machine.StartApplication(setup, false, nullptr));
        std::size_t answered = 0;
        int fetches = 0;
        for (int i = 0; i < 200 && machine.IsRunning() && machine.Step() < 58; ++i) {
            machine.Tick(now += 500, true);
            for (; answered < recorder.sent.size(); ++answered) {
                const QByteArray& command = recorder.sent[answered];
                QByteArray answer = command.trimmed() + "\r\n";
                if (command.startsWith("tftp -g -r \"dsp")) {
                    ++fetches;
                    // The late prompt first, then ticks long past the delivery check before the answer.
                    machine.Receive("/autostart# ");
                    for (int k = 0; k < 3; ++k) {
                        machine.Tick(now += 500, true);
                    }
                    ASSERT_EQ(recorder.sent.size(), answered + 1) << "moved on at the late prompt";
                    if (delivers) {
                        machine.SetDelivered(machine.ServedImage());
                    } else {
                        answer += "tftp: server error: (1) File not found\r\n";
                    }
                } else if (command.startsWith("tftp -g")) {
                    machine.SetDelivered(machine.ServedImage());
                }
                machine.Receive(answer + "/autostart# ");
            }
        }
        if (delivers) {
            EXPECT_EQ(fetches, 1);
            EXPECT_TRUE(recorder.messages.empty());
            EXPECT_EQ(machine.Step(), 58);
        } else {
            EXPECT_EQ(fetches, 4);
            ASSERT_EQ(recorder.messages.size(), 1u);
            EXPECT_EQ(recorder.messages[0].number, 90038);
        }
    }
}

// The same for the shell's commands: a prompt before a command's echo is not that command's end.
TEST_F(ShellStepsTest, APromptBeforeAShellCommandsEchoIsNotItsEnd) {
    setup.images[IMG_FPGA].ticked = true;
    setup.images[IMG_RESTART_SCRIPT].ticked = true;
    for (const QByteArray late : {"rm \"dsp", "tftp -g -r \"fpga", "mv -f ./\"arm", "tar -xvf",
                                  "chmod +x /autostart/halvic", "tftp -g -r \"apprestart"}) {
        SCOPED_TRACE(late.constData());
        host = Recorder{};
        ASSERT_TRUE(steps.StartApplication(setup, false, nullptr));
        bool held = false;
        RunShell(200, {}, LatePromptFirst(late, "/autostart# ", 500, held));
        EXPECT_TRUE(held);
        EXPECT_EQ(host.finished, 1);
        EXPECT_EQ(host.sent.size(), 22u); // every command once
    }
}

// What the shell prints while a command runs may hold "#" (the files tar lists, a line that goes on after
// it, one that ends with it). Cut after any byte, with ticks passing in the pause, the step waits for its
// prompt, and the load goes on to its end.
TEST_F(ShellStepsTest, AHashInACommandsOutputIsNoPromptWhereverAPauseCutsIt) {
    const QByteArray listing = "tools/#notes.txt\r\ntools/site #7/\r\ntools/run#\r\nroot #\r\n";
    for (qsizetype cut = 1; cut <= listing.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut after byte " << cut);
        host = Recorder{};
        ASSERT_TRUE(steps.StartApplication(setup, false, nullptr));
        bool held = false;
        RunShell(200, {}, [&](const QByteArray& command) {
            if (held || !command.startsWith("tar -xvf")) {
                return;
            }
            held = true;
            const std::size_t sent = host.sent.size();
            steps.Receive(command.trimmed() + "\r\n" + listing.left(cut));
            for (int k = 0; k < 3; ++k) {
                Tick(500);
            }
            EXPECT_EQ(host.sent.size(), sent) << "moved on inside tar's listing";
            steps.Receive(listing.mid(cut));
        });
        EXPECT_TRUE(held);
        EXPECT_EQ(host.finished, 1);
    }
}

// "autostart#" inside a line the shell prints ("can't create directory '/autostart#x'") is no prompt,
// wherever a pause cuts it, also right after its "#": the prompt is "autostart# " ending what has come.
// Step 50 (which looks for it without an echo) and a step that waits for its command's prompt both wait.
TEST_F(ShellStepsTest, AnAutostartHashInsideALineIsNoPromptWhereverAPauseCutsIt) {
    const QByteArray line = "mkdir: can't create directory '/autostart#x': Permission denied\r\n";
    for (const QByteArray& command :
         {QByteArray("mkdir /autostart"), QByteArray("rm \"arm_app_R1.00.050\"")}) {
        for (qsizetype cut = 1; cut <= line.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << command.constData() << ", cut after byte " << cut);
            host = Recorder{};
            ASSERT_TRUE(steps.StartApplication(setup, false, nullptr));
            bool held = false;
            RunShell(200, {}, [&](const QByteArray& sent) {
                if (held || sent.trimmed() != command) {
                    return;
                }
                held = true;
                const int step = steps.Step();
                steps.Receive(sent.trimmed() + "\r\n" + line.left(cut));
                for (int k = 0; k < 3; ++k) {
                    Tick(500);
                }
                EXPECT_EQ(steps.Step(), step) << "took the line for the prompt";
                steps.Receive(line.mid(cut));
            });
            EXPECT_TRUE(held);
            EXPECT_EQ(host.finished, 1);
            if (HasFailure()) {
                return;
            }
        }
    }
}

TEST_F(ShellStepsTest, WaitsWhileTheConsoleIsNotReady) {
    ASSERT_TRUE(steps.StartApplication(setup, false, nullptr));
    for (int i = 0; i < 10; ++i) {
        Tick(500, false);
    }
    EXPECT_TRUE(host.sent.empty());
    Tick(500, true);
    EXPECT_EQ(host.sent.size(), 4u);
}

// ---- Read-back of the configuration
// ------------------------------------------------------------------------

class ReadBackTest : public ShellStepsTest {
protected:
    void SetUp() override {
        ShellStepsTest::SetUp();
        Image(IMG_ARM_APP, QStringLiteral("arm_app_R1.00.005"), 3000);
        setup.images[IMG_CONFIG].ticked = false;
    }
    QString Upload() const { return setup.images[IMG_ARM_APP].fullPath + QStringLiteral("_chcu_config.ini"); }

    TempProgramFolder program; // the program's texts

    // Steps 69 and 70 with the repeater answering; upload is what reaches the PC (nothing when empty).
    void ReadBack(const QByteArray& upload) {
        ASSERT_TRUE(steps.StartApplication(setup, true, nullptr));
        Tick(500);
        EXPECT_EQ(host.sent, (std::vector<QByteArray>{"\x03", "cd /autostart\r"}));
        steps.Receive("cd /autostart\r\n/autostart# ");
        Tick(500);
        EXPECT_EQ(steps.Step(), 70);
        Tick(500);
        EXPECT_EQ(host.Last(), "tftp -pl \"chcu_config.ini\" 192.168.1.10\r");
        EXPECT_TRUE(steps.UploadExpected());
        EXPECT_EQ(steps.UploadTarget(), Upload());
        if (!upload.isEmpty()) {
            QFile file(Upload());
            file.open(QIODevice::WriteOnly);
            file.write(upload);
            steps.SetUploaded();
        }
        steps.Receive("tftp -pl \"chcu_config.ini\" 192.168.1.10\r\n/autostart# ");
        Tick(500);
        Tick(500);
    }
};

TEST_F(ReadBackTest, ATextConfigurationGoesOnToTheShellSteps) {
    ReadBack("[NET]\r\nip=192.168.1.99\r\n");
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(steps.Step(), 50);
    EXPECT_TRUE(steps.IsRunning());
    EXPECT_EQ(steps.TickPeriodMs(), 500);
}

TEST_F(ReadBackTest, AUtf16ConfigurationIsConvertedWhenTheUserAgrees) {
    const QString text = QStringLiteral("[NET]\r\nip=192.168.1.99\r\n");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    ReadBack(utf16);
    ASSERT_EQ(host.questions, (std::vector{CConsoleSteps::Question::ConvertConfig}));
    EXPECT_FALSE(steps.IsRunning());
    steps.Answer(true);
    EXPECT_EQ(host.replacedConfig, Upload());
    QFile file(Upload());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text.toLatin1());
    EXPECT_EQ(steps.Step(), 50);
    EXPECT_TRUE(steps.Setup().images[IMG_CONFIG].ticked);
    EXPECT_EQ(steps.Setup().images[IMG_CONFIG].fileName, QStringLiteral("arm_app_R1.00.005_chcu_config.ini"));
}

TEST_F(ReadBackTest, NoToTheConversionEndsTheLoadQuietly) {
    ReadBack(QByteArray("\xFF\xFE[\0", 4));
    steps.Answer(false);
    EXPECT_FALSE(steps.IsRunning());
    EXPECT_EQ(host.finished, 0);
    EXPECT_TRUE(host.messages.empty());
}

// A missing upload (or one left from an earlier load) asks whether to go on without it.
TEST_F(ReadBackTest, AMissingUploadAsksWhetherToGoOn) {
    QFile stale(Upload());
    stale.open(QIODevice::WriteOnly);
    stale.write(QByteArray("\xFF\xFE", 2));
    stale.close();
    ReadBack({});
    ASSERT_EQ(host.questions, (std::vector{CConsoleSteps::Question::ConfigCheckFailed}));
    steps.Answer(true);
    EXPECT_EQ(steps.Step(), 50);
    EXPECT_TRUE(steps.IsRunning());
}

// The upload reached the PC but could not be stored there: the question names the file and why.
TEST_F(ReadBackTest, AnUploadThatCouldNotBeStoredIsNamedInTheQuestion) {
    SafeWrite::Outcome full;
    full.failure = SafeWrite::Failure::DiskFull;
    full.path = Upload();
    ASSERT_TRUE(steps.StartApplication(setup, true, nullptr));
    Tick(500);
    steps.Receive("cd /autostart\r\n/autostart# ");
    Tick(500);
    Tick(500);
    ASSERT_TRUE(steps.UploadExpected());
    steps.SetUploadFailed(full);
    steps.Receive(
        "tftp -pl \"chcu_config.ini\" 192.168.1.10\r\ntftp: server error: (3) Disk full or allocation "
        "exceeded\r\n/autostart# ");
    Tick(500);
    Tick(500);
    ASSERT_EQ(host.questions, (std::vector{CConsoleSteps::Question::ConfigCheckFailed}));
    const QString detail = host.questionDetails.value(0);
    EXPECT_TRUE(detail.startsWith(CBase::GetLangText(98215_txt))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(Upload())) << detail.toStdString();
    EXPECT_TRUE(detail.contains(CBase::GetLangText(98003_txt))) << detail.toStdString();

    // The next load's read-back starts without it.
    steps.Answer(false);
    host.questions.clear();
    host.questionDetails.clear();
    host.sent.clear();
    ReadBack({});
    ASSERT_EQ(host.questions, (std::vector{CConsoleSteps::Question::ConfigCheckFailed}));
    EXPECT_EQ(host.questionDetails, QStringList{QString()});
}

// The converted configuration cannot be written beside the application image (this user may not write
// there): the load ends with a message that names the file and the reason, and the console is closed.
TEST_F(ReadBackTest, AConversionThatCannotBeWrittenEndsTheLoadWithTheReason) {
    const QString text = QStringLiteral("[NET]\r\nip=192.168.1.99\r\n");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    ReadBack(utf16);
    ASSERT_EQ(host.questions, (std::vector{CConsoleSteps::Question::ConvertConfig}));
    // Everyone may read the program's texts and the upload; nobody but root may write beside it.
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(program.Path(), readable | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(program.FilePath(QStringLiteral("language(410).sys")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readable));
    {
        OrdinaryUser user;
        ASSERT_TRUE(user.Checked());
        host.events.clear();
        steps.Answer(true);
    }
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(steps.IsRunning());
    EXPECT_EQ(host.finished, 0);
    ASSERT_EQ(host.messages.size(), 1u);
    const QString message = host.messages[0].Resolve();
    EXPECT_TRUE(message.startsWith(CBase::GetLangText(98213_txt))) << message.toStdString();
    EXPECT_TRUE(message.contains(Upload())) << message.toStdString();
    EXPECT_TRUE(message.contains(CBase::GetLangText(98002_txt))) << message.toStdString();
    EXPECT_TRUE(host.events.contains(QStringLiteral("close")));
    EXPECT_TRUE(host.events.contains(QStringLiteral("progress 0/18")));
    EXPECT_TRUE(host.replacedConfig.isEmpty());
    QFile file(Upload());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), utf16) << "the upload as it came";
}

// A shell that answers the wake-up with a prompt that is not /autostart's gets it once: its answer would be
// the same. The step asks once nothing more came for its wait, telling what came instead of the prompt; while
// the shell is still writing it does not ask.
TEST_F(ReadBackTest, NoAutostartPromptAsksOnceNothingMoreCameForTheStepsWait) {
    const int wait = CConsoleSteps::StepTimeoutMs(69);
    ASSERT_TRUE(steps.StartApplication(setup, true, nullptr));
    Tick(500);
    steps.Receive("^C\r\nVTR2160:/# cd /autostart\r\n");
    for (int ms = 500; ms < CConsoleSteps::kRoundOverdueMs; ms += 500) {
        Tick(500);
    }
    steps.Receive("-sh: cd: can't cd to /autostart: No such file or directory\r\nVTR2160:/# ");
    for (int ms = 0; ms <= wait; ms += 500) {
        Tick(500); // the text seen on the first, the step's wait from there
    }
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(Typed(host.sent), Typed({"\x03", "cd /autostart\r"}));
    Tick(500);
    EXPECT_EQ(host.questions, (std::vector{CConsoleSteps::Question::ConfigCheckFailed}));
    EXPECT_EQ(Typed(host.sent), Typed({"\x03", "cd /autostart\r"}));
    EXPECT_EQ(
        host.questionDetails,
        QStringList{CBase::GetLangText(98203_txt) +
                    QStringLiteral("\nVTR2160:/# cd /autostart\n-sh: cd: can't cd to /autostart: No such "
                                   "file or directory\nVTR2160:/# ")});
    steps.Answer(false);
    EXPECT_FALSE(steps.IsRunning());
}

// A repeater that answers the read-back's wake-up (Ctrl+C, cd) in 2 s, more slowly than a tick: the wake-up
// goes out once, the configuration comes back and the shell steps follow.
TEST_F(ReadBackTest, AShellSlowerThanATickGetsTheWakeUpOnce) {
    ASSERT_TRUE(steps.StartApplication(setup, true, nullptr));
    RunSlowShell(1000, 8000, "[NET]\r\nip=192.168.1.99\r\n");
    EXPECT_TRUE(host.questions.empty());
    EXPECT_TRUE(steps.IsRunning());
    EXPECT_GE(steps.Step(), 50);
    ASSERT_GE(host.sent.size(), 3u);
    EXPECT_EQ(Typed({host.sent.begin(), host.sent.begin() + 3}),
              Typed({"\x03", "cd /autostart\r", "tftp -pl \"chcu_config.ini\" 192.168.1.10\r"}));
}

// A repeater that answers each line within 1 to 2 s, each round of a wake-up (Ctrl+C, cd; Ctrl+C, mkdir, cd,
// cd) within 4 s or more slowly: the configuration comes back and the whole load goes through, every command
// typed as often as for a repeater that answers at once.
TEST_F(ReadBackTest, AShellThatAnswersEachRoundWithinFourSecondsReadsBackAndLoads) {
    ASSERT_TRUE(steps.StartApplication(setup, true, nullptr));
    RunSlowShell(1, 300'000, "[NET]\r\nip=192.168.1.99\r\n");
    ASSERT_EQ(host.finished, 1);
    const std::vector<QByteArray> atOnce = host.sent;
    for (const int lineMs : {1000, 1900}) {
        SCOPED_TRACE(testing::Message() << lineMs << " ms a line");
        host = Recorder{};
        ASSERT_TRUE(steps.StartApplication(setup, true, nullptr));
        RunSlowShell(lineMs, 300'000, "[NET]\r\nip=192.168.1.99\r\n");
        EXPECT_TRUE(host.questions.empty()) << host.questionDetails.join(u'|').toStdString();
        EXPECT_EQ(host.finished, 1);
        EXPECT_EQ(Typed(host.sent), Typed(atOnce));
    }
}

} // namespace
