/*
 * Puts a simulated radio behind a Unix socket and checks that the link can work with it, first
 * with the server inside the test process, then with the radiosim program as a process of its own.
 * Messages go from the link through a socket client to the server, which passes transfers to the
 * RadioSimulator and returns their results. In-process tests also reach the simulator directly to
 * script faults, while the tool is steered by options and signals and watched through its output
 * and files. A server has to listen before a client can connect.
 */
#include "SimTestSupport.h"

#include "platform/RadioSocketDevice.h"
#include "radiosim/RadioSimServer.h"
#include "support/ToolProcess.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

TEST_F(LinkTest, RadioSimServedOnASocketIsReachedThroughTheDeviceOpener) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("radio.sock"));
    RadioSimulator sim;
    // 1500 bytes are more than one block, so the first block read below comes back as a full 1024.
    sim.SetStoredCodeplug(QByteArray(1500, 'C'));
    RadioSimServer server(sim);
    ASSERT_TRUE(server.Listen(path));
    server.Start();

    ASSERT_TRUE(OpenRadioDisk(path)); // a socket path opens a socket client
    const uint8_t read = 0;
    ASSERT_EQ(SendRadioMessage(CMD_ENTER_PROGRAM, 1, &read), 0);
    uint16_t cmd = 0, len = 0;
    const uint8_t* data = nullptr;
    ASSERT_EQ(ReceiveRadioMessage(&cmd, &len, &data), 0);
    EXPECT_EQ(cmd, 0x8045);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data) + 3, len - 3), sim.identity.Build());
    ASSERT_EQ(SendRadioMessage(CMD_READ_BLOCK, 0, nullptr), 0);
    ASSERT_EQ(ReceiveRadioMessage(&cmd, &len, &data), 0);
    EXPECT_EQ(len, 1024);

    // Results -2 and -1 cross the socket as they are.
    sim.FailWithScsiStatus(sim.TransferCount() + 1, 1);
    uint8_t frame[512] = {};
    EXPECT_EQ(RawWrite(frame, 512), -2);
    sim.UnplugAtTransfer(sim.TransferCount() + 1);
    EXPECT_EQ(RawRead(frame, 512), -1);
    sim.Replug();

    // The server going away makes every later transfer fail at once.
    server.Stop();
    CloseRadioDisk();
    EXPECT_FALSE(OpenRadioDisk(path + QStringLiteral(".none")));
}

// The program may hold a radio's node open twice (the link's handle after a download, and the batch
// download's own): the radio answers on both.
TEST_F(LinkTest, RadioSimAnswersEveryHandleOpenOnItAtOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("radio.sock"));
    RadioSimulator sim;
    RadioSimServer server(sim);
    ASSERT_TRUE(server.Listen(path));
    server.Start();
    // Runs an enter and leave exchange on the handle given instead of the link's own. An empty
    // result means the enter request was not answered with 0x8045.
    const auto identityOn = [](RadioDevice* handle) {
        const uint8_t mode = 0;
        uint16_t cmd = 0, len = 0;
        const uint8_t* data = nullptr;
        if (SendRadioMessageOnHandle(handle, CMD_ENTER_PROGRAM, 1, &mode) != 0 ||
            ReceiveRadioMessageOnHandle(handle, &cmd, &len, &data) != 0 || cmd != 0x8045) {
            return QByteArray();
        }
        const uint8_t leave = 1;
        SendRadioMessageOnHandle(handle, CMD_EXIT_PROGRAM, 1, &leave);
        ReceiveRadioMessageOnHandle(handle, &cmd, &len, &data);
        return QByteArray(reinterpret_cast<const char*>(data), len);
    };
    std::unique_ptr<RadioDevice> first = RadioSocketDevice::Connect(path);
    // Both connections are open before either is used, so a server that finished with one client
    // before taking the next would leave the second unanswered.
    std::unique_ptr<RadioDevice> second = RadioSocketDevice::Connect(path);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(identityOn(first.get()).isEmpty());
    EXPECT_FALSE(identityOn(second.get()).isEmpty()) << "the second handle is not answered";
    EXPECT_FALSE(identityOn(first.get()).isEmpty());
    first.reset();
    second.reset();
    server.Stop();
}

TEST(RadioSocketDevice, BrokenConnectionGivesDeviceFailure) {
    int fds[2];
    // The far end is connected but never replies, so the request can be sent and only the answer
    // is missing.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    RadioSocketDevice device(fds[0], 200);
    ScsiCdb cdb;
    cdb.bytes[0] = kScsiRadioRead;
    uint8_t b[512];
    // Nobody answers: the wait ends after its time-out.
    EXPECT_EQ(device.Read(cdb, b, 512), -1);
    ::close(fds[1]);
    // And the connection stays dropped.
    EXPECT_EQ(device.Read(cdb, b, 512), -1);
}

TEST(RadioSocketDevice, SocketFromTheEnvironmentMustBeASocket) {
    QTemporaryDir dir;
    RadioSimulator sim;
    RadioSimServer server(sim);
    const QString path = dir.filePath(QStringLiteral("r.sock"));
    // No client connects in this test, so the server is not started; the socket file that Listen
    // makes is all the check needs.
    ASSERT_TRUE(server.Listen(path));
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // The variable belongs to the whole test process, so its earlier value is kept and put back
    // for the tests that follow.
    const QByteArray saved = qgetenv("RADIO_SIM_SOCKET");
    qputenv("RADIO_SIM_SOCKET", QFile::encodeName(path));
    EXPECT_EQ(RadioSimSocketFromEnvironment(), path);
    qputenv("RADIO_SIM_SOCKET", QFile::encodeName(plain));
    EXPECT_TRUE(RadioSimSocketFromEnvironment().isEmpty());
    qunsetenv("RADIO_SIM_SOCKET");
    EXPECT_TRUE(RadioSimSocketFromEnvironment().isEmpty());
    // qgetenv gives a null array for a variable that was not set; it then stays unset instead of
    // becoming empty.
    if (!saved.isNull()) {
        qputenv("RADIO_SIM_SOCKET", saved);
    }
    // The server refuses to replace a file that is not a socket.
    RadioSimServer other(sim);
    QString error;
    EXPECT_FALSE(other.Listen(plain, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(LinkTest, RadiosimToolServesARadio) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tool.sock"));
    const QString saved = dir.filePath(QStringLiteral("saved.dat"));
    QProcess process;
    // The tool's socket is opened straight after this, so Start has to return only once the tool
    // is listening.
    ASSERT_TRUE(ToolProcess::Start(process, QStringLiteral("radiosim"),
                                   {QStringLiteral("--socket"), path, QStringLiteral("--model"),
                                    QStringLiteral("XM530"), QStringLiteral("--band"), QStringLiteral("2"),
                                    QStringLiteral("--password"), QStringLiteral("12"),
                                    QStringLiteral("--save"), saved}));
    ASSERT_TRUE(OpenRadioDisk(path));
    // The lambda returns a value, and the ASSERT macros work only in functions returning void,
    // hence EXPECT. The body is copied, so later receives do not disturb it.
    auto ask = [](uint16_t command, const QByteArray& body) {
        EXPECT_EQ(SendRadioMessage(command, static_cast<int>(body.size()),
                                   reinterpret_cast<const uint8_t*>(body.constData())),
                  0);
        uint16_t cmd = 0, len = 0;
        const uint8_t* data = nullptr;
        EXPECT_EQ(ReceiveRadioMessage(&cmd, &len, &data), 0);
        return data ? QByteArray(reinterpret_cast<const char*>(data), len) : QByteArray();
    };
    const QByteArray enter = ask(CMD_ENTER_PROGRAM, Bytes({2}));
    RadioSimIdentity expected;
    expected.model = QStringLiteral("XM530");
    expected.SetBand(2);
    EXPECT_EQ(enter.mid(3), expected.Build());
    EXPECT_EQ(static_cast<uint8_t>(enter[0]), 3); // asks for the password
    // The password message has 17 bytes: the value 3, then 16 for the password, each character as
    // two bytes with the low one first. "12" becomes '1' 0 '2' 0 at offsets 1 to 4, and offsets 5
    // to 16 keep the 0xFF filling.
    QByteArray password(17, static_cast<char>(0xFF));
    password[0] = 3;
    password.replace(1, 4, Bytes({'1', 0, '2', 0}));
    EXPECT_EQ(static_cast<uint8_t>(ask(CMD_ENTER_PROGRAM, password)[0]), 0);
    ask(CMD_WRITE_BLOCK, QByteArray(700, 'W'));
    ask(CMD_EXIT_PROGRAM, Bytes({0}));
    CloseRadioDisk();
    EXPECT_TRUE(ToolProcess::Stop(process));
    // The file is read after the tool has ended, so it cannot be caught half written.
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(700, 'W'));
    EXPECT_FALSE(QFileInfo::exists(path)); // the socket is removed on the way out
}

TEST(RadiosimTool, SaysAtStartWhetherItHoldsACodeplug) {
    QTemporaryDir dir;
    const QString codeplug = dir.filePath(QStringLiteral("my.dat"));
    {
        QFile f(codeplug);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64, 'C'));
    }
    const struct {
        QStringList extra;
        const char* says;
    } cases[] = {
        {{}, "holds no codeplug"},
        {{QStringLiteral("--codeplug"), codeplug}, "holds the codeplug of"},
    };
    for (const auto& c : cases) {
        QProcess process;
        ASSERT_TRUE(ToolProcess::Start(
            process, QStringLiteral("radiosim"),
            QStringList{QStringLiteral("--socket"), dir.filePath(QStringLiteral("s.sock"))} + c.extra));
        QByteArray said = process.readAllStandardOutput();
        // Output can arrive in pieces, so reading goes on until two lines are in. A tool that
        // ends, or stays silent for 30 seconds, breaks the loop, and the check below judges what
        // came until then.
        while (said.count('\n') < 2 && process.waitForReadyRead(30000)) {
            said += process.readAllStandardOutput();
        }
        EXPECT_TRUE(said.contains(c.says)) << said.constData();
        // Both cases use the same socket path, so the first tool must be gone before the second
        // starts.
        EXPECT_TRUE(ToolProcess::Stop(process));
    }
}

// The radiosim tool holds the reply to the request named until it gets SIGUSR1, and keeps a file with the
// radio's modes up to date: the request is taken at once, its reply comes after the signal.
TEST_F(LinkTest, RadiosimToolHoldsAReplyUntilSignalledAndShowsTheRadiosModes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tool.sock"));
    const QString state = dir.filePath(QStringLiteral("state.txt"));
    // The file is read afresh on each call; one that cannot be opened gives an empty string, which
    // matches no expected state.
    const auto modes = [&] {
        QFile f(state);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QProcess process;
    // The value 0x0107:2 names a command and which of its requests to hold: the first CMD_TEST_PTT
    // below is answered, the second is not.
    ASSERT_TRUE(ToolProcess::Start(process, QStringLiteral("radiosim"),
                                   {QStringLiteral("--socket"), path, QStringLiteral("--hold-reply"),
                                    QStringLiteral("0x0107:2"), QStringLiteral("--state"), state}));
    EXPECT_EQ(modes(), QStringLiteral("normal\n"));
    ASSERT_TRUE(OpenRadioDisk(path));
    const auto send = [](uint16_t command, const QByteArray& body) {
        return SendRadioMessage(command, static_cast<int>(body.size()),
                                reinterpret_cast<const uint8_t*>(body.constData()));
    };
    const auto receive = [] {
        uint16_t code = 0, length = 0;
        const uint8_t* data = nullptr;
        return ReceiveRadioMessage(&code, &length, &data) == 0 ? code : 0;
    };
    ASSERT_EQ(send(CMD_TEST_ENTER, {}), 0);
    EXPECT_EQ(receive(), RadioReplyCode(CMD_TEST_ENTER));
    ASSERT_EQ(send(CMD_TEST_PTT, Bytes({0})), 0); // the first: answered
    EXPECT_EQ(receive(), RadioReplyCode(CMD_TEST_PTT));
    ASSERT_EQ(send(CMD_TEST_PTT, Bytes({1})), 0); // the second: held
    // There is no waiting here, so the tool has to update the file before it reports the transfer
    // as done.
    EXPECT_EQ(modes(), QStringLiteral("test keyed\nholding a reply\n"));
    EXPECT_EQ(receive(), 0); // a whole wait, and nothing came
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGUSR1), 0);
    // kill only sends the signal and the tool acts on it in its own time, so the file is polled.
    EXPECT_TRUE(WaitUntil([&] { return modes() == QStringLiteral("test keyed\n"); }));
    ASSERT_EQ(send(CMD_TEST_EXIT, {}), 0); // the held reply is read away first
    // Had the released reply still been queued, the code for CMD_TEST_PTT would turn up here
    // instead.
    EXPECT_EQ(receive(), RadioReplyCode(CMD_TEST_EXIT));
    EXPECT_EQ(modes(), QStringLiteral("normal\n"));
    CloseRadioDisk();
    EXPECT_TRUE(ToolProcess::Stop(process)); // still running after the signal, and ends when told
}

// Told to stop, the radiosim tool ends at once whatever its clients wait for: the rest of a request, or the
// radio's own delay (--delay) before it takes a transfer. Each of those waits lasts 10 s here. The tool is
// stopped once it serves the client on a thread of its own.
TEST(RadiosimTool, EndsAtOnceWhateverItsClientsWaitFor) {
    // A read request put together by hand, so that a part of it can be sent alone. The 2 at byte
    // 14 counts 256s: 2 * 256 = 512.
    QByteArray read(RadioSocketProtocol::kHeaderSize, '\0');
    read[0] = static_cast<char>(RadioSocketProtocol::kOpRead);
    read[1] = static_cast<char>(kScsiRadioRead);
    read[14] = 2; // 512 bytes
    // The first case sends 5 bytes of the header and leaves the server waiting for the rest; the
    // second sends it whole, and the delay of 10000 ms holds the transfer.
    const struct {
        const char* what;
        QStringList options;
        QByteArray sent;
    } cases[] = {
        {"the rest of a request", {}, read.left(5)},
        {"the radio's delay", {QStringLiteral("--delay"), QStringLiteral("10000")}, read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("radio.sock"));
        QProcess process;
        ASSERT_TRUE(ToolProcess::Start(process, QStringLiteral("radiosim"),
                                       QStringList{QStringLiteral("--socket"), path} + c.options));
        // Linux keeps one directory per thread under /proc/PID/task. Counting them before and
        // after connecting shows from outside when the tool has started a thread for the client.
        const QDir threads(QStringLiteral("/proc/%1/task").arg(process.processId()));
        const auto threadCount = [&] { return threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
        const qsizetype serving = threadCount();
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // With MSG_NOSIGNAL a tool that is already gone gives a failed check here, where SIGPIPE
        // would end the whole test program.
        EXPECT_EQ(::send(client, c.sent.constData(), static_cast<size_t>(c.sent.size()), MSG_NOSIGNAL),
                  c.sent.size());
        EXPECT_TRUE(WaitUntil([&] { return threadCount() > serving; })) << "the client is served";
        QElapsedTimer stopping;
        stopping.start();
        // The client stays connected while the tool stops, so closing it cannot be what ends the
        // wait.
        EXPECT_TRUE(ToolProcess::Stop(process));
        // 5 s lies well under the 10 s waits, so a tool that sat one out would fail, with room
        // left for a slow machine.
        EXPECT_LT(stopping.elapsed(), 5000);
        ::close(client);
    }
}

TEST(RadiosimTool, RefusesALateReplyItCannotRead) {
    const QString tool = QStringLiteral(VORL_BIN_DIR "/radiosim");
    QTemporaryDir dir;
    // In order: no reads, empty reads, a command that is no number, negative reads, an NTH of 0, a
    // command of 65536 that does not fit 16 bits, and one part too many.
    for (const char* late :
         {"0x46", "0x46:", "x:320", "0x46:-1", "0x46:320:0", "0x10000:320", "0x46:320:1:2"}) {
        SCOPED_TRACE(late);
        QProcess process;
        process.start(tool, {QStringLiteral("--socket"), dir.filePath(QStringLiteral("s.sock")),
                             QStringLiteral("--late-reply"), QString::fromLatin1(late)});
        // It ends at once; the bound only keeps a tool that served instead from holding the test.
        ASSERT_TRUE(process.waitForFinished(60000));
        // Code and text are both checked, so a tool that ended for another reason does not pass.
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(process.readAllStandardError().contains("--late-reply takes COMMAND:READS[:NTH]"));
    }
}
