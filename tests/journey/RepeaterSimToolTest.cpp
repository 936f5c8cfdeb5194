// The repeatersim tool's fault options, as a developer runs them: a tuning group answered in part or with its
// points in another order, a connection closed after a number of lines, and a pause inside a reply.
#include "support/SimProcess.h"

#include "repeater/BaseSock.h"
#include "repeater/ChcuTuningRecord.h"
#include "repeater/LineReader.h"
#include "repeater/RepeaterLink.h"
#include "repeater/RepeaterTuningSeries.h"
#include "support/WaitUntil.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The port from the serving line "repeatersim: serving 127.0.0.1:<port>".
uint16_t ServedPort(const SimProcess& sim) {
    const auto match = QRegularExpression(QStringLiteral(":(\\d+)$")).match(sim.ServingLine());
    return match.hasMatch() ? static_cast<uint16_t>(match.captured(1).toUInt()) : 0;
}

// The shell's port from the serving line "repeatersim: serving 127.0.0.1:<port>, shell on 127.0.0.1:<port>".
uint16_t ShellPort(const SimProcess& sim) {
    const auto match =
        QRegularExpression(QStringLiteral("shell on 127\\.0\\.0\\.1:(\\d+)$")).match(sim.ServingLine());
    return match.hasMatch() ? static_cast<uint16_t>(match.captured(1).toUInt()) : 0;
}

} // namespace

TEST(RepeaterSimTool, CutsATuningGroupsReplyAndClosesAfterTheLinesAskedFor) {
    SimProcess sim(QStringLiteral("repeatersim"));
    ASSERT_TRUE(sim.Start({"--port", "0", "--bench", "--cut-tuning", "POWLOW:5", "--cut-tuning", "SQL:63",
                           "--close-after-lines", "3"}));
    const uint16_t port = ServedPort(sim);
    ASSERT_NE(port, 0) << sim.ServingLine().toStdString();
    RepeaterLink link;
    link.SetClock([] { return int64_t{1000000}; }); // no heartbeats: only the queries count as lines
    link.SetTarget(QStringLiteral("127.0.0.1"), true, port);
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected(); }));
    link.SetPassInterval(60000); // no new connection within the test
    using R = RepeaterTuningSeries::QueryResult;
    ChcuTuningRecord record;
    EXPECT_EQ(RepeaterTuningSeries::QueryGroup(link, 1, record), R::Ok) << "BPF is whole";
    const auto powLow = link.Request(QStringLiteral("TEST_CHCU_TO_OAM:POWLOW=?\r\n"), "POWLOW");
    ASSERT_TRUE(powLow.has_value());
    EXPECT_EQ(powLow->count(';'), 5) << powLow->constData();
    EXPECT_EQ(RepeaterTuningSeries::QueryGroup(link, 4, record), R::Malformed) << "63 of 64 numbers";
    // The third line was the last the connection took.
    EXPECT_NE(RepeaterTuningSeries::QueryGroup(link, 0, record), R::Ok);
    EXPECT_TRUE(sim.Stop());
}

TEST(RepeaterSimTool, RefusesACutOfAnUnknownGroupOrBeyondItsPoints) {
    for (const char* cut : {"CLOCK:1", "BPF:9", "SQL:65", "BPF", "DEV_LOW:-1"}) {
        SCOPED_TRACE(cut);
        SimProcess sim(QStringLiteral("repeatersim"));
        EXPECT_FALSE(sim.Start({"--port", "0", "--bench", "--cut-tuning", cut}));
    }
}

TEST(RepeaterSimTool, ListsAGroupsPointsInTheOrderAskedFor) {
    SimProcess sim(QStringLiteral("repeatersim"));
    ASSERT_TRUE(sim.Start({"--port", "0", "--bench", "--order-tuning", "BPF:7,6,5,4,3,2,1,0",
                           "--order-tuning", "POWHIGH:0,1,2,3,4,5,6,6"}));
    const uint16_t port = ServedPort(sim);
    ASSERT_NE(port, 0) << sim.ServingLine().toStdString();
    RepeaterLink link;
    link.SetClock([] { return int64_t{1000000}; });
    link.SetTarget(QStringLiteral("127.0.0.1"), true, port);
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected(); }));
    const auto bpf = link.Request(QStringLiteral("TEST_CHCU_TO_OAM:BPF=?\r\n"), "BPF");
    ASSERT_TRUE(bpf.has_value());
    EXPECT_TRUE(bpf->startsWith("7,0,0;6,0,0;")) << bpf->constData();
    EXPECT_TRUE(bpf->trimmed().endsWith("0,0,0;")) << bpf->constData();
    using R = RepeaterTuningSeries::QueryResult;
    ChcuTuningRecord record;
    EXPECT_EQ(RepeaterTuningSeries::QueryGroup(link, 1, record), R::Ok);
    EXPECT_EQ(RepeaterTuningSeries::QueryGroup(link, 3, record), R::Malformed) << "point 6 twice, no point 7";
    EXPECT_TRUE(sim.Stop());
}

TEST(RepeaterSimTool, RefusesAnOrderOfAnUnknownGroupOrOtherThanEightPoints) {
    for (const char* order :
         {"SQL:0,1,2,3,4,5,6,7", "BPF:0,1,2", "BPF:0,1,2,3,4,5,6,8", "POWLOW:0,1,2,3,4,5,6,x", "BPF"}) {
        SCOPED_TRACE(order);
        SimProcess sim(QStringLiteral("repeatersim"));
        EXPECT_FALSE(sim.Start({"--port", "0", "--bench", "--order-tuning", order}));
    }
}

namespace {

// A plain connection to the tool, its greeting read.
bool ConnectTo(BaseSock& sock, const SimProcess& sim) {
    return sock.Create() && sock.Connect(QStringLiteral("127.0.0.1"), ServedPort(sim)) && sock.IsConnected();
}

} // namespace

// One request answered late, taking no other line meanwhile: channel 3's report comes 1.5 s after its check,
// and channel 5's, asked right after, only behind it. With "again", the first check of channel 3 is answered
// only when channel 3 is checked again, just before that answer.
TEST(RepeaterSimTool, AnswersTheRequestAskedForLate) {
    {
        SimProcess sim(QStringLiteral("repeatersim"));
        ASSERT_TRUE(sim.Start({"--port", "0", "--bench-channel", "3:3,1,", "--bench-channel", "5:5,1,",
                               "--late-reply", "CHECK3:1500"}));
        BaseSock sock;
        ASSERT_TRUE(ConnectTo(sock, sim));
        QElapsedTimer elapsed;
        elapsed.start();
        ASSERT_GT(sock.SendText(QStringLiteral("TEST_OAM_TO_CHCU:CHECK3;\r\nTEST_OAM_TO_CHCU:CHECK5;\r\n")),
                  0);
        LineReader reader(sock, 8000);
        EXPECT_EQ(reader.NextLine(), QByteArray("TEST_CHCU_TO_OAM:CHECK3,1,"));
        EXPECT_GE(elapsed.elapsed(), 1400);
        EXPECT_EQ(reader.NextLine(), QByteArray("TEST_CHCU_TO_OAM:CHECK5,1,"));
        EXPECT_TRUE(sim.Stop());
    }
    {
        SimProcess sim(QStringLiteral("repeatersim"));
        ASSERT_TRUE(sim.Start({"--port", "0", "--bench-channel", "3:3,1,", "--late-reply", "CHECK3:again"}));
        BaseSock sock;
        ASSERT_TRUE(ConnectTo(sock, sim));
        ASSERT_GT(sock.SendText(QStringLiteral("TEST_OAM_TO_CHCU:CHECK3;\r\n")), 0);
        EXPECT_FALSE(LineReader(sock, 500).NextLine().has_value()) << "held back";
        ASSERT_GT(sock.SendText(QStringLiteral("TEST_OAM_TO_CHCU:CHECK3;\r\n")), 0);
        LineReader reader(sock, 8000);
        EXPECT_EQ(reader.NextLine(), QByteArray("TEST_CHCU_TO_OAM:CHECK3,1,"));
        EXPECT_EQ(reader.NextLine(), QByteArray("TEST_CHCU_TO_OAM:CHECK3,1,"));
        EXPECT_TRUE(sim.Stop());
    }
    for (const char* late : {"CHECK3", "CHECK3:0", ":100", "CLOCK:x", ":again"}) {
        SCOPED_TRACE(late);
        SimProcess refused(QStringLiteral("repeatersim"));
        EXPECT_FALSE(refused.Start({"--port", "0", "--late-reply", late}));
    }
}

// A pause inside a reply: the clock's reply stops after "CLOCK14" for 1 s, then the rest follows.
TEST(RepeaterSimTool, PausesAReplyAtTheByteAskedFor) {
    {
        SimProcess sim(QStringLiteral("repeatersim"));
        ASSERT_TRUE(sim.Start({"--port", "0", "--bench-sample", "--pause-at", "CLOCK:24:1000"}));
        BaseSock sock;
        ASSERT_TRUE(ConnectTo(sock, sim));
        QElapsedTimer elapsed;
        elapsed.start();
        ASSERT_GT(sock.SendText(QStringLiteral("TEST_CHCU_TO_OAM:CLOCK=?\r\n")), 0);
        QByteArray received;
        // When more than the first 24 bytes had come, to the nanosecond: a pause cut short by a part of a
        // millisecond shows.
        qint64 restCameNs = -1;
        while (!received.endsWith("\r\n") && elapsed.elapsed() < 30000) {
            char piece[64];
            const int n = sock.Receive(piece, static_cast<int>(sizeof piece), 100);
            ASSERT_GE(n, 0);
            received.append(piece, n);
            if (restCameNs < 0 && received.size() > 24) {
                restCameNs = elapsed.nsecsElapsed();
            }
        }
        EXPECT_EQ(received, "TEST_CHCU_TO_OAM:CLOCK1401\r\n");
        // The clock started before the request went out, so whatever the load the rest came after the pause.
        EXPECT_GE(restCameNs, 1000 * qint64{1000000});
        EXPECT_TRUE(sim.Stop());
    }
    for (const char* pause : {"CLOCK:24", "CLOCK:x:100", "CLOCK:-1:100", "CLOCK:24:0", ":24:100"}) {
        SCOPED_TRACE(pause);
        SimProcess refused(QStringLiteral("repeatersim"));
        EXPECT_FALSE(refused.Start({"--port", "0", "--pause-at", pause}));
    }
}

namespace {

// The tuning groups of the repeater served with the options, read over the link; the port's sim is stopped.
std::optional<ChcuTuningRecord> ReadTuning(const QStringList& options) {
    SimProcess sim(QStringLiteral("repeatersim"));
    if (!sim.Start(QStringList{"--port", "0", "--bench"} + options)) {
        ADD_FAILURE() << "repeatersim did not start";
        return std::nullopt;
    }
    RepeaterLink link;
    link.SetClock([] { return int64_t{1000000}; });
    link.SetTarget(QStringLiteral("127.0.0.1"), true, ServedPort(sim));
    if (!WaitUntil([&] { return link.IsConnected(); })) {
        ADD_FAILURE() << "no link";
        return std::nullopt;
    }
    ChcuTuningRecord record;
    for (const int group : {0, 1, 2, 3, 4, 9, 10}) {
        const auto result = RepeaterTuningSeries::QueryGroup(link, group, record);
        if (result != RepeaterTuningSeries::QueryResult::Ok) {
            ADD_FAILURE() << "group " << group << " not read whole: " << static_cast<int>(result);
            return std::nullopt;
        }
    }
    EXPECT_TRUE(sim.Stop());
    return record;
}

} // namespace

// With every chunk the repeater sends cut into pieces with pauses (several seeds): every tuning group is read
// whole and gives the repeater's own values, and a busy repeater is still told as busy.
TEST(RepeaterSimTool, ThroughANetworkThatCutsEveryChunk) {
    const std::optional<ChcuTuningRecord> whole = ReadTuning({});
    ASSERT_TRUE(whole.has_value());
    for (const char* seed : {"3", "7", "11"}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(ReadTuning({"--cut-chunks", seed}), whole);
    }
    for (const char* seed : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
        SCOPED_TRACE(seed);
        SimProcess busy(QStringLiteral("repeatersim"));
        ASSERT_TRUE(busy.Start({"--port", "0", "--busy", "--cut-chunks", seed}));
        BaseSock sock;
        ASSERT_TRUE(sock.Create() && sock.Connect(QStringLiteral("127.0.0.1"), ServedPort(busy)));
        EXPECT_EQ(sock.GetState(), BaseSock::kBusy);
        EXPECT_TRUE(busy.Stop());
    }
}

namespace {

// Receives on the socket until what came holds the mark; false when it did not come.
bool ReceivedUntil(BaseSock& sock, const QByteArray& mark) {
    QByteArray received = sock.Greeting();
    const QDeadlineTimer deadline(30000);
    while (!received.contains(mark) && !deadline.hasExpired()) {
        char piece[256];
        const int n = sock.Receive(piece, static_cast<int>(sizeof piece), 100);
        if (n < 0) {
            return false;
        }
        received.append(piece, n);
    }
    return received.contains(mark);
}

} // namespace

// Told to stop, the tool ends at once whatever its connection waits for: a receive, the pause between the
// pieces of a cut chunk, the pause before each byte of a trickled reply, its shell waiting for a log-in or
// for the tftp applet's fetch. Each of these waits lasts at least ten seconds here; the tool is stopped
// once the client has seen it begin.
TEST(RepeaterSimTool, EndsAtOnceWhateverItsConnectionWaitsFor) {
    const QString busybox = QStringLiteral("/usr/bin/busybox");
    QUdpSocket silent; // a TFTP server that never answers
    ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, 0));
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("chcu_config.ini"));
    {
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xFF\xFE[\0G\0]\0", 8);
    }
    const struct {
        const char* what;
        QStringList options;
        bool shell;                                           // the client is the shell's
        std::vector<std::pair<QByteArray, QByteArray>> steps; // what the client awaits, then sends
    } cases[] = {
        {"a receive", {}, false, {{"CHCU ready\r\n", {}}}},
        // Seed 1 cuts the greeting after "Server" and pauses for some 40 s.
        {"a cut chunk's pause",
         {"--busy", "--cut-chunks", "1", "--cut-pause", "60000"},
         false,
         {{"Server", {}}}},
        {"a trickled reply",
         {"--trickle", "60000", "--config", config},
         false,
         {{"CHCU ready\r\n", "CFG_CHCU_TO_OAM_BG"}, {"CFG_CHCU_TO_OAM_BG,", {}}}},
        {"the shell's log-in", {"--shell"}, true, {{"login: ", {}}}},
        {"the shell's pause after a text",
         {"--shell", "--shell-pause-after", "login::60000"},
         true,
         {{"login:", {}}}},
        {"the shell's tftp fetch",
         {"--shell", "--shell-busybox", busybox, "--shell-tftp-port", QString::number(silent.localPort())},
         true,
         {{"login: ", "root\r\n"},
          {"Password: ", "Ktmolxre\r\n"},
          {"# ", "tftp -g -r image 127.0.0.1\r\n"},
          {"127.0.0.1\r\n", {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.options.contains(busybox) && !QFileInfo(busybox).isExecutable()) {
            continue; // busybox is not installed (tools/install-deps installs it)
        }
        SimProcess sim(QStringLiteral("repeatersim"));
        ASSERT_TRUE(sim.Start(QStringList{"--port", "0"} + c.options));
        BaseSock sock;
        ASSERT_TRUE(sock.Create() &&
                    sock.Connect(QStringLiteral("127.0.0.1"), c.shell ? ShellPort(sim) : ServedPort(sim)));
        sock.SetKeepInputOnSend(true);
        for (const auto& [awaited, sent] : c.steps) {
            ASSERT_TRUE(ReceivedUntil(sock, awaited)) << awaited.constData();
            if (!sent.isEmpty()) {
                ASSERT_EQ(sock.Send(sent), sent.size());
            }
        }
        QElapsedTimer stopping;
        stopping.start();
        EXPECT_TRUE(sim.Stop());
        EXPECT_LT(stopping.elapsed(), 5000);
    }
}

// The shell answers as busybox's login does: an empty line at "login:" gets the prompt again, and the motd
// comes after the log-in, before the shell's prompt; the output is held back right after the text asked
// for, at least as long as asked.
TEST(RepeaterSimTool, TheShellPrintsItsMotdAndPausesWhereAsked) {
    SimProcess sim(QStringLiteral("repeatersim"));
    ASSERT_TRUE(sim.Start({"--port", "0", "--shell", "--shell-motd", "Last login: Mon Jan  1 from 10.0.0.1",
                           "--shell-pause-after", "Last login::700"}));
    BaseSock sock;
    ASSERT_TRUE(sock.Create() && sock.Connect(QStringLiteral("127.0.0.1"), ShellPort(sim)));
    sock.SetKeepInputOnSend(true);
    QByteArray text = sock.Greeting();
    const auto until = [&](const std::function<bool()>& done) {
        const QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired()) {
            char piece[256];
            const int n = sock.Receive(piece, static_cast<int>(sizeof piece), 100);
            if (n < 0) {
                return false;
            }
            text.append(piece, n);
        }
        return done();
    };
    ASSERT_TRUE(until([&] { return text.contains("VTR2160 login: "); }));
    ASSERT_EQ(sock.Send("\n"), 1);
    ASSERT_TRUE(until([&] { return text.count("VTR2160 login: ") == 2; })) << text.constData();
    EXPECT_FALSE(text.contains("Password"));
    ASSERT_EQ(sock.Send("root\n"), 5);
    ASSERT_TRUE(until([&] { return text.contains("Password: "); }));
    // The clock starts before the password goes out, so the pause after the motd that answers it is
    // measured whole, however late this thread reads the text before the pause.
    QElapsedTimer paused;
    paused.start();
    ASSERT_EQ(sock.Send("Ktmolxre\n"), 9);
    ASSERT_TRUE(until([&] { return text.contains("Last login:"); }));
    ASSERT_TRUE(until([&] { return text.endsWith("# "); })) << text.constData();
    EXPECT_GE(paused.nsecsElapsed(), 700 * qint64{1000000}) << "held back after the text";
    const qsizetype motd = text.indexOf("Last login: Mon Jan  1 from 10.0.0.1\r\n");
    EXPECT_GE(motd, text.indexOf("Password: ")) << text.constData();
    EXPECT_TRUE(sim.Stop());

    for (const char* pause : {"Last login", "login:-1", ":5"}) {
        SCOPED_TRACE(pause);
        SimProcess refused(QStringLiteral("repeatersim"));
        EXPECT_FALSE(refused.Start({"--port", "0", "--shell", "--shell-pause-after", pause}));
    }
}

// The shell's Telnet server sends the opening asked for first and the commands asked for right after the
// text; the options take hexadecimal bytes, and refuse anything else.
TEST(RepeaterSimTool, TheShellsServerSendsTheTelnetCommandsAskedFor) {
    SimProcess sim(QStringLiteral("repeatersim"));
    ASSERT_TRUE(sim.Start({"--port", "0", "--shell", "--shell-telnet-opening", "fffd01fffb01",
                           "--shell-telnet-after", "login: :fff1fffd1f"}));
    BaseSock sock;
    sock.SetReadsGreeting(false);
    ASSERT_TRUE(sock.Create() && sock.Connect(QStringLiteral("127.0.0.1"), ShellPort(sim)));
    QByteArray text;
    const QDeadlineTimer deadline(30000);
    while (!text.contains("login: \xff\xf1\xff\xfd\x1f") && !deadline.hasExpired()) {
        char piece[256];
        const int n = sock.Receive(piece, static_cast<int>(sizeof piece), 100);
        ASSERT_GE(n, 0);
        text.append(piece, n);
    }
    EXPECT_TRUE(text.startsWith("\xff\xfd\x01\xff\xfb\x01")) << text.toHex().constData();
    EXPECT_TRUE(text.contains("login: \xff\xf1\xff\xfd\x1f")) << text.toHex().constData();
    EXPECT_TRUE(sim.Stop());

    for (const QStringList& options :
         {QStringList{"--shell-telnet-opening", "fffd0"}, QStringList{"--shell-telnet-opening", "xx"},
          QStringList{"--shell-telnet-after", "login: "}, QStringList{"--shell-telnet-after", ":fff1"}}) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        SimProcess refused(QStringLiteral("repeatersim"));
        EXPECT_FALSE(refused.Start(QStringList{"--port", "0", "--shell"} + options));
    }
}

// With --one-connection a connection made while another is served is refused as busy; once that one has
// ended, the next is served.
TEST(RepeaterSimTool, ServesOneConnectionAtATime) {
    SimProcess sim(QStringLiteral("repeatersim"));
    ASSERT_TRUE(sim.Start({"--port", "0", "--one-connection"}));
    const uint16_t port = ServedPort(sim);
    ASSERT_NE(port, 0) << sim.ServingLine().toStdString();
    const auto connect = [port](BaseSock& sock) {
        return sock.Create() && sock.Connect(QStringLiteral("127.0.0.1"), port);
    };
    BaseSock served;
    ASSERT_TRUE(connect(served));
    EXPECT_EQ(served.GetState(), BaseSock::kConnected);
    BaseSock refused;
    ASSERT_TRUE(connect(refused));
    EXPECT_EQ(refused.GetState(), BaseSock::kBusy);
    served.Close();
    BaseSock next;
    EXPECT_TRUE(WaitUntil([&] {
        next.Close();
        return connect(next) && next.GetState() == BaseSock::kConnected;
    }));
    EXPECT_TRUE(sim.Stop());
}
