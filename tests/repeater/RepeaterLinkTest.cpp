#include "repeater/RepeaterLink.h"
#include "repeater/BaseSock.h"
#include "repeater/RepeaterExchange.h"
#include "repeater/RepeaterLines.h"
#include "repeater/RepeaterTestCodec.h"
#include "repeater/RepeaterTuningSeries.h"

#include "repeatersim/RepeaterSim.h"
#include "repeatersim/RepeaterSimBench.h"
#include "support/LoopbackListener.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A clock a test moves by hand.
struct ManualClock {
    std::shared_ptr<std::atomic<int64_t>> now = std::make_shared<std::atomic<int64_t>>(1'000'000);
    std::function<int64_t()> Function() const {
        auto n = now;
        return [n] { return n->load(); };
    }
    void Advance(int64_t ms) { *now += ms; }
};

bool ConnectTo(BaseSock& sock, const RepeaterSim& sim) {
    return sock.Create() && sock.Connect(QStringLiteral("127.0.0.1"), sim.Port());
}

// The link kept to the simulated repeater, once it is up.
// Asks the repeater for its information on the socket and reads until its reply has come.
bool AskedAndAnswered(BaseSock& sock) {
    if (sock.SendText(RepeaterLines::Query("INFO")) <= 0) {
        return false;
    }
    QByteArray received;
    for (int i = 0; i < 50 && !received.contains("INFO"); ++i) {
        char piece[256];
        const int n = sock.Receive(piece, static_cast<int>(sizeof piece), 100);
        if (n > 0) {
            received.append(piece, n);
        }
    }
    return received.contains("INFO");
}

bool KeepTo(RepeaterLink& link, const RepeaterSim& sim) {
    link.SetPassInterval(20);
    link.SetTarget("127.0.0.1", true, sim.Port());
    return WaitUntil([&] { return link.IsConnected(); });
}

} // namespace

TEST(BaseSock, AQuietRepeaterIsConnectedAfterTheGreetingWaitAndABusyOneIsNot) {
    RepeaterSim quiet;
    BaseSock sock;
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(ConnectTo(sock, quiet));
    EXPECT_GE(timer.elapsed(), BaseSock::kGreetingWaitMs - 50);
    EXPECT_EQ(sock.GetState(), BaseSock::kConnected);
    EXPECT_TRUE(sock.IsConnected());
    EXPECT_EQ(sock.GetAddressText(), "127.0.0.1");

    RepeaterSim::Script script;
    script.greeting = "Server busy, try later\r\n";
    RepeaterSim busy(script);
    BaseSock refused;
    ASSERT_TRUE(ConnectTo(refused, busy));
    EXPECT_EQ(refused.GetState(), BaseSock::kBusy);
    EXPECT_FALSE(refused.IsConnected());
}

TEST(BaseSock, NoRepeaterAtTheAddressFailsAndLeavesNoSocket) {
    uint16_t freePort = 0;
    {
        RepeaterSim gone;
        freePort = gone.Port();
    }
    BaseSock sock;
    ASSERT_TRUE(sock.Create());
    EXPECT_FALSE(sock.Connect(QStringLiteral("127.0.0.1"), freePort));
    EXPECT_EQ(sock.Send("x"), -1);
    BaseSock unresolved;
    ASSERT_TRUE(unresolved.Create());
    EXPECT_FALSE(unresolved.Connect(QStringLiteral("no-such-host.invalid"), 2301));
}

TEST(BaseSock, HeartbeatsPauseForThreeSecondsAfterDataAndTheEleventhUnansweredClosesTheLink) {
    RepeaterSim::Script script;
    script.answerHeartbeats = false;
    RepeaterSim sim(script);
    BaseSock sock;
    ManualClock clock;
    sock.SetClock(clock.Function());
    ASSERT_TRUE(ConnectTo(sock, sim));

    clock.Advance(2000);
    EXPECT_EQ(sock.Send(RepeaterLines::Heartbeat().toLatin1()), 0) << "data came 2 s ago";
    clock.Advance(1000);
    EXPECT_GT(sock.Send(RepeaterLines::Heartbeat().toLatin1()), 0) << "3 s: sent";
    ASSERT_TRUE(WaitUntil([&] { return sim.Heartbeats() == 1; }));

    for (int call = 1; call <= 10; ++call) {
        EXPECT_EQ(sock.Heartbeat(), 1) << call;
    }
    EXPECT_EQ(sock.Heartbeat(), 0) << "the 11th without data closes";
    EXPECT_EQ(sock.GetState(), BaseSock::kClosed);
}

TEST(BaseSock, APeerThatClosesClosesTheLinkAtOnceAndLaterSendsFail) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.closeAfterLines = 1;
    RepeaterSim sim(script);
    BaseSock sock;
    ASSERT_TRUE(ConnectTo(sock, sim));
    ASSERT_GT(sock.SendText(RepeaterLines::Query("INFO")), 0);
    // The reply, then the end of the stream, which the receive that meets it closes the link on.
    char buffer[1024];
    int n = 0;
    const QDeadlineTimer deadline(30000);
    while (sock.GetState() != BaseSock::kClosed && !deadline.hasExpired()) {
        n = sock.Receive(buffer, sizeof buffer, 100);
        ASSERT_GE(n, 0);
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(sock.GetState(), BaseSock::kClosed) << "the end of the stream closes the link";
    EXPECT_LT(sock.SendText(RepeaterLines::Command("SAVE")), 0) << "never a silent success";
}

TEST(BaseSock, ALongTextIsSentWhole) {
    RepeaterSim sim;
    BaseSock sock;
    ASSERT_TRUE(ConnectTo(sock, sim));
    const QString text =
        QStringLiteral("TEST_OAM_TO_CHCU:PARAM") + QString(5000, u'7') + QStringLiteral(";\r\n");
    EXPECT_EQ(sock.SendText(text), text.size());
    ASSERT_TRUE(WaitUntil([&] { return !sim.Lines().isEmpty(); }));
    EXPECT_EQ(sim.Lines().first().size(), text.size() - 2);
}

TEST(RepeaterLines, FramingAndReplySearch) {
    EXPECT_EQ(RepeaterLines::Command("MODE3"), "TEST_OAM_TO_CHCU:MODE3;\r\n");
    EXPECT_EQ(RepeaterLines::Query("INFO"), "TEST_CHCU_TO_OAM:INFO=?\r\n");
    const QByteArray received =
        "noise TEST_CHCU_TO_OAM:HEARTBEAT;\r\nTEST_CHCU_TO_OAM:SQL=12,3;\r\nTEST_CHCU";
    EXPECT_EQ(RepeaterLines::FindReply(received, "SQL"), QByteArray("=12,3;"));
    EXPECT_FALSE(RepeaterLines::FindReply(received, "INFO").has_value());
    EXPECT_EQ(RepeaterLines::FindReply("TEST_CHCU_TO_OAM:INFOA1,", "INFO"), QByteArray("A1,"));
}

// "Server busy" refuses the client however the network cut it, and also when its line has not ended when
// the greeting wait runs out: more text could not take the mark away.
TEST(BaseSock, ABusyGreetingIsBusyInPiecesAndWithoutItsLineEnd) {
    struct Case {
        const char* greeting;
        std::optional<unsigned> seed; // cut into pieces with pauses; none: in one piece
    };
    std::vector<Case> cases;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        cases.push_back({"Server busy\r\n", seed});
    }
    cases.push_back({"Server busy", std::nullopt});
    cases.push_back({"Server busy", 3u});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.greeting << " " << c.seed.value_or(0));
        RepeaterSim::Script script;
        script.greeting = c.greeting;
        script.cuts = {c.seed, 100};
        RepeaterSim sim(script);
        BaseSock sock;
        ASSERT_TRUE(ConnectTo(sock, sim));
        EXPECT_EQ(sock.GetState(), BaseSock::kBusy);
        EXPECT_FALSE(sock.IsConnected());
    }
}

// Replies cut by the network into pieces with pauses are taken up to their line end: the repeater's clock
// 1401 is never read as 14, and a reply in many pieces is found within the wait.
TEST(RepeaterLink, RepliesInPiecesAreTakenWhole) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        RepeaterSim::Script script = RepeaterSim::DefaultScript();
        script.greeting = "CHCU ready\r\n";
        script.replies.insert("CLOCK", "1401\r\n");
        script.cuts = {seed, 100};
        RepeaterSim sim(script);
        RepeaterLink link;
        ASSERT_TRUE(KeepTo(link, sim));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(link.Request(RepeaterLines::Query("CLOCK"), "CLOCK"), QByteArray("1401")) << i;
        }
    }
    RepeaterSim::Script trickle = RepeaterSim::DefaultScript();
    trickle.trickleReplies = true;
    trickle.trickleMs = 15; // about 90 pieces, 1.4 s on a quiet machine
    RepeaterSim sim(trickle);
    RepeaterLink link;
    ASSERT_TRUE(KeepTo(link, sim));
    EXPECT_EQ(link.Request(RepeaterLines::Query("INFO"), "INFO", 3, 10000),
              QByteArray("SIM-0001,HW1.2,Linux 4.9,ARM V2.3,DSP V1.1,FPGA V3.0,00:11:22:33:44:55,"));
}

// A reply that comes after its request has given up is no answer to the next request: the repeater answers
// CLOCK and the check of channel 3 3 s late (the requests wait 900 ms), taking nothing else meanwhile, so
// the late reply comes while the next request waits. A late CLOCK is dropped while BPF is asked, a late
// report of channel 3 while channel 5 is checked, and each wait goes on for its own reply.
TEST(RepeaterLink, ALateReplyIsNoAnswerToTheNextRequest) {
    RepeaterSim::Script script;
    script.lateReplies.insert("CLOCK", 3000);
    script.lateReplies.insert("CHECK3", 3000);
    RepeaterSim sim(script);
    auto bench = std::make_shared<RepeaterSimBench>();
    RepeaterSimBench::Values values;
    values.clock = 1401;
    for (uint32_t k = 0; k < 8; ++k) {
        values.bpf[k] = {k, 400025000 + k, 900 + k};
    }
    bench->SetValues(values);
    bench->SetChannel(3, "3,0,Base 4,1,410012500,420012500,2,0,7,0,0,0,0,0,0,0,0,0");
    bench->SetChannel(5, "5,0,Hall 6,2,400025000,405025000,2,0,0,1,885,0,1,0,0,0,0,0");
    sim.SetBench(bench);
    RepeaterLink link;
    link.SetClock([] { return int64_t{1000000}; }); // no heartbeat takes a reply meant for a request
    ASSERT_TRUE(KeepTo(link, sim));
    link.SetPassInterval(RepeaterLink::kPassMs);

    namespace codec = RepeaterTestCodec;
    EXPECT_FALSE(link.Request(codec::Query(codec::kClock), "CLOCK", 3, 300).has_value()) << "late";
    const std::optional<QByteArray> bpf = link.Request(codec::Query(codec::kBpf), "BPF", 3, 3000);
    ASSERT_TRUE(bpf.has_value());
    EXPECT_TRUE(bpf->startsWith("0,400025000,900;1,400025001,901;")) << bpf->toStdString();

    const auto check = [&](int channel, int waitMs) {
        return link.Request(codec::Check(channel), "CHECK", 3, waitMs,
                            [channel](const QByteArray& body) { return codec::AnswersCheck(body, channel); });
    };
    EXPECT_FALSE(check(3, 300).has_value()) << "late";
    EXPECT_EQ(check(5, 3000), QByteArray("5,0,Hall 6,2,400025000,405025000,2,0,0,1,885,0,1,0,0,0,0,0"));
    const QList<QByteArray> sent = sim.Lines();
    EXPECT_EQ(sent, QList<QByteArray>({"TEST_CHCU_TO_OAM:CLOCK=?", "TEST_CHCU_TO_OAM:BPF=?",
                                       "TEST_OAM_TO_CHCU:CHECK3;", "TEST_OAM_TO_CHCU:CHECK5;"}));
}

namespace {

// A repeater that serves one connection at a time and answers CLOCK lateMs late, taking nothing else
// meanwhile: while it still owes that reply it refuses every further connection as busy.
RepeaterSim::Script OneConnectionLateClock(int lateMs) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.greeting = "CHCU ready\r\n";
    script.oneConnection = true;
    script.replies.insert("CLOCK", "1401\r\n");
    script.lateReplies.insert("CLOCK", lateMs);
    return script;
}

// What the link told on this thread.
struct LinkTold {
    explicit LinkTold(RepeaterLink& link) {
        QObject::connect(&link, &RepeaterLink::RepeaterBusy, &receiver, [this] { ++busy; });
        QObject::connect(&link, &RepeaterLink::RepeaterStillBusy, &receiver, [this] { ++stillBusy; });
    }
    QObject receiver;
    int busy = 0;
    int stillBusy = 0;
};

} // namespace

// After a request that went unanswered the link starts on a new connection. A repeater that serves one
// connection at a time refuses it as busy while it is still at the late request: that is the link's own old
// exchange, so the link tries again, and the next request is answered once the late reply has gone, the link
// kept and nothing told.
TEST(RepeaterLink, ARepeaterStillAtTheLateRequestIsAskedAgainUntilItTakesTheNewConnection) {
    RepeaterSim sim(OneConnectionLateClock(1500));
    RepeaterLink link;
    link.SetClock([] { return int64_t{1000000}; }); // no heartbeats
    LinkTold told(link);
    ASSERT_TRUE(KeepTo(link, sim));

    EXPECT_FALSE(link.Request(RepeaterLines::Query("CLOCK"), "CLOCK", 3, 400).has_value()) << "late";
    const std::optional<QByteArray> info = link.Request(RepeaterLines::Query("INFO"), "INFO", 3, 1000);
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(info->startsWith("SIM-0001,")) << info->toStdString();
    EXPECT_GE(sim.Refused(), 1) << "the new connection met the busy repeater";
    EXPECT_TRUE(link.IsConnected());
    const int passes = link.Passes();
    ASSERT_TRUE(WaitUntil([&] { return link.Passes() >= passes + 3; }));
    ASSERT_TRUE(PostedEventsHandled());
    EXPECT_EQ(told.busy, 0);
    EXPECT_EQ(told.stillBusy, 0);
    EXPECT_TRUE(link.IsConnected()) << "the button stays down";
}

namespace {

// After the link has told that the repeater is still busy: told once, the link down, and no new attempts
// until the button is pressed again.
void ExpectToldOnceAndNoMoreTries(RepeaterLink& link, const RepeaterSim& sim, const LinkTold& told) {
    EXPECT_GE(sim.Refused(), 2) << "tried again";
    ASSERT_TRUE(WaitUntil([&] { return !link.IsConnected(); }));
    const int refused = sim.Refused();
    const int passes = link.Passes();
    ASSERT_TRUE(WaitUntil([&] { return link.Passes() >= passes + 3; })); // passes that would try again
    ASSERT_TRUE(PostedEventsHandled());
    EXPECT_EQ(told.stillBusy, 1);
    EXPECT_EQ(told.busy, 0);
    EXPECT_EQ(sim.Refused(), refused) << "no new attempts until the button is pressed again";
    EXPECT_FALSE(link.IsConnected());
}

} // namespace

// A repeater still at the late request when the link's tries end: told once as still busy with the last
// request (never as a busy refusal of the user's link), the link down and the keeper no longer trying. The
// tries last kCatchUpWaits times the late request's whole wait, at least kCatchUpWaits x kPassMs.
TEST(RepeaterLink, ARepeaterStillAtTheLateRequestWhenTheTriesEndIsToldStillBusy) {
    const struct {
        int attempts;
        int waitMs;
        int triesMs;
    } cases[] = {
        {3, 100, RepeaterLink::kCatchUpWaits * RepeaterLink::kPassMs},
        {1, 1500, RepeaterLink::kCatchUpWaits * 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attempts << " x " << c.waitMs << " ms");
        RepeaterSim sim(OneConnectionLateClock(600000));
        RepeaterLink link;
        link.SetClock([] { return int64_t{1000000}; });
        LinkTold told(link);
        ASSERT_TRUE(KeepTo(link, sim));

        // The tries begin once the late request's whole wait has ended.
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_FALSE(link.Request(RepeaterLines::Query("CLOCK"), "CLOCK", c.attempts, c.waitMs).has_value())
            << "late";
        EXPECT_FALSE(link.Request(RepeaterLines::Query("INFO"), "INFO", 3, 100).has_value());
        ASSERT_TRUE(WaitUntil([&] { return told.stillBusy == 1; }));
        EXPECT_GE(elapsed.elapsed(), c.attempts * c.waitMs + c.triesMs);
        ExpectToldOnceAndNoMoreTries(link, sim, told);
    }
}

// The user releases the network button, or chooses another repeater, while the link is still trying to get
// its connection back from a repeater busy with the late request: the tries end at once, nothing is told,
// and the link follows what the user chose (never disabling the new target).
TEST(RepeaterLink, AReleasedButtonOrANewAddressEndsTheTriesAtOnce) {
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "released" : "another repeater");
        RepeaterSim sim(OneConnectionLateClock(600000));
        RepeaterSim other(RepeaterSim::DefaultScript());
        RepeaterLink link;
        link.SetClock([] { return int64_t{1000000}; });
        LinkTold told(link);
        ASSERT_TRUE(KeepTo(link, sim));
        // A late request whose wait makes the tries last long: they must end by the user's change alone.
        EXPECT_FALSE(link.Request(RepeaterLines::Query("CLOCK"), "CLOCK", 1, 3000).has_value()) << "late";
        ASSERT_TRUE(WaitUntil([&] { return sim.Refused() >= 1; })) << "the keeper's tries have begun";
        if (released) {
            link.SetTarget("127.0.0.1", false, sim.Port());
        } else {
            link.SetTarget("127.0.0.1", true, other.Port());
        }
        const int passes = link.Passes();
        ASSERT_TRUE(WaitUntil([&] { return link.Passes() >= passes + 2; }))
            << "the pass that tried has ended";
        if (!released) {
            ASSERT_TRUE(WaitUntil([&] { return other.Connections() == 1 && link.IsConnected(); }));
        }
        ASSERT_TRUE(PostedEventsHandled());
        EXPECT_EQ(told.stillBusy, 0);
        EXPECT_EQ(told.busy, 0);
        EXPECT_EQ(link.IsConnected(), !released);
    }
}

// A use of the link made on a thread of its own (the read/write dialog's configuration transfer) after a
// request that went unanswered starts on a new connection too: the old one may still carry the late reply.
TEST(RepeaterLink, AConfigurationReadOnAWorkerThreadAfterAnUnansweredRequestStartsInStep) {
    using namespace RepeaterExchange;
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.greeting = "CHCU ready\r\n";
    script.replies.insert("CLOCK", "1401\r\n");
    script.repliesHeldUntilAskedAgain.insert("CLOCK");
    script.configuration = ConfigurationBytes(QStringLiteral("[SECTION_COMMON]\nsn=R-1\n"));
    RepeaterSim sim(script);
    RepeaterLink link;
    link.SetClock([] { return int64_t{1000000}; }); // no heartbeats
    ASSERT_TRUE(KeepTo(link, sim));
    // No pass of the keeper comes between the request and the read: only the read's own use gets back in
    // step.
    link.SetPassInterval(600000);
    const int passes = link.Passes();
    ASSERT_TRUE(WaitUntil([&] { return link.Passes() > passes; }));

    EXPECT_FALSE(link.Request(RepeaterLines::Query("CLOCK"), "CLOCK", 1, 200).has_value()) << "held back";
    bool inStep = false;
    bool connected = false;
    ReadResult read;
    std::thread worker([&] {
        connected = link.Exclusive([&](BaseSock& sock) {
            inStep = !sock.OutOfStep();
            read = ReadConfiguration(sock, 5000);
        });
    });
    worker.join();
    ASSERT_TRUE(connected);
    EXPECT_TRUE(inStep);
    EXPECT_EQ(sim.Connections(), 2) << "the read went over a new connection";
    EXPECT_EQ(read.error, ReadError::None);
    EXPECT_EQ(read.text, QStringLiteral("[SECTION_COMMON]\nsn=R-1\n"));
}

namespace {

// A repeater that greets one client in two pieces with a pause between them, then waits for the client to
// close.
class PausedGreeting {
public:
    PausedGreeting(const QByteArray& first, const QByteArray& rest, int pauseMs) {
        listen_ = ListenOnLoopback(1, &port_);
        if (listen_ < 0) {
            return;
        }
        thread_ = std::thread([this, first, rest, pauseMs] {
            const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                return;
            }
            ::send(client, first.constData(), first.size(), MSG_NOSIGNAL);
            QThread::msleep(static_cast<unsigned long>(pauseMs));
            ::send(client, rest.constData(), rest.size(), MSG_NOSIGNAL);
            char piece[64];
            while (::recv(client, piece, sizeof piece, 0) > 0) {
            }
            ::close(client);
        });
    }
    ~PausedGreeting() {
        ::shutdown(listen_, SHUT_RDWR); // ends an accept that never came
        if (thread_.joinable()) {
            thread_.join();
        }
        ::close(listen_);
    }
    uint16_t Port() const { return port_; }

private:
    int listen_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
};

} // namespace

// A busy greeting is busy whatever pause falls inside its mark, also one longer than the greeting wait; a
// greeting that is no busy one is connected as before.
TEST(BaseSock, ABusyGreetingPausedInsideItsMarkBeyondTheGreetingWaitIsBusy) {
    const int pauseMs = BaseSock::kGreetingWaitMs + 500;
    for (const char* first : {"S", "Serv", "Server bus"}) {
        SCOPED_TRACE(first);
        const QByteArray whole = "Server busy\r\n";
        PausedGreeting repeater(first, whole.mid(qstrlen(first)), pauseMs);
        BaseSock sock;
        ASSERT_TRUE(sock.Create());
        ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), repeater.Port()));
        EXPECT_EQ(sock.GetState(), BaseSock::kBusy);
        EXPECT_FALSE(sock.IsConnected());
        sock.Close();
    }
    PausedGreeting ready("CHCU rea", "dy\r\n", pauseMs);
    BaseSock sock;
    ASSERT_TRUE(sock.Create());
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), ready.Port()));
    EXPECT_TRUE(sock.IsConnected());
}

// A repeater whose busy greeting comes only after the greeting wait, then closes the connection: the
// greeting is read by its text whenever it comes, so the link is refused as busy (told once, the button
// released), never kept as connected nor made anew again and again.
TEST(RepeaterLink, ABusyGreetingThatComesLateRefusesTheLink) {
    PausedGreeting repeater("", "Server busy\r\n", BaseSock::kGreetingWaitMs + 500);
    RepeaterLink link;
    LinkTold told(link);
    // Passes far apart enough that heartbeats held back after the connection never add up to a missed link:
    // the first heartbeat sent reads what has come.
    link.SetPassInterval(400);
    link.SetTarget("127.0.0.1", true, repeater.Port());
    ASSERT_TRUE(WaitUntil([&] { return told.busy == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return !link.IsConnected(); }));
    const int passes = link.Passes();
    ASSERT_TRUE(WaitUntil([&] { return link.Passes() >= passes + 3; })); // passes that would try again
    ASSERT_TRUE(PostedEventsHandled());
    EXPECT_EQ(told.busy, 1);
    EXPECT_EQ(told.stillBusy, 0);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_TRUE(link.ToldWhyDown());
    link.SetTarget("127.0.0.1", false, repeater.Port());
    link.SetTarget("127.0.0.1", true, repeater.Port());
    EXPECT_FALSE(link.ToldWhyDown()) << "the button pressed again";
}

namespace {

// Bench values that differ from those of another base in every point.
RepeaterSimBench::Values BenchValues(uint32_t base) {
    RepeaterSimBench::Values v;
    v.clock = base + 1;
    for (uint32_t k = 0; k < 8; ++k) {
        v.bpf[k] = {k, 400025000 + k * 9000000, base + 10 + k};
        v.powLow[k] = {k, 400012500 + k * 9000000, base + 20 + k};
        v.powHigh[k] = {k, 400012500 + k * 9000000, base + 30 + k};
        v.devLow[k] = {1536 + k, 400012500 + k * 9000000, base + 40 + k};
        v.devHigh[k] = {65535, 400012500 + k * 9000000, base + 50 + k};
    }
    for (uint32_t i = 0; i < 64; ++i) {
        v.sql[i] = base + 100 + i;
    }
    return v;
}

RepeaterSim::Script HoldingBack(const QByteArray& request) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.greeting = "CHCU ready\r\n";
    script.repliesHeldUntilAskedAgain.insert(request);
    return script;
}

} // namespace

// A reply that comes after its request has given up, however late: the repeater answers the first asking
// only once the same request is asked again, just before its answer to that one, and meanwhile its values
// changed. The second request takes its own reply, never the first one's: after a request that went
// unanswered the link starts on a new connection, which nothing of the old exchange reaches.
TEST(RepeaterLink, ARequestAfterOneThatWentUnansweredTakesOnlyItsOwnReply) {
    namespace codec = RepeaterTestCodec;
    constexpr int kInfo = -1;
    const struct {
        QByteArray name;
        int kind;
    } cases[] = {
        {"CLOCK", codec::kClock},      {"BPF", codec::kBpf}, {"POWLOW", codec::kPowLow},
        {"POWHIGH", codec::kPowHigh},  {"SQL", codec::kSql}, {"DEV_LOW", codec::kDevLow},
        {"DEV_HIGH", codec::kDevHigh}, {"INFO", kInfo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        RepeaterSim::Script script = HoldingBack(c.name);
        RepeaterSim sim(script);
        auto bench = std::make_shared<RepeaterSimBench>();
        bench->SetValues(BenchValues(1000));
        sim.SetBench(bench);
        RepeaterLink link;
        link.SetClock([] { return int64_t{1000000}; }); // no heartbeats
        ASSERT_TRUE(KeepTo(link, sim));
        const auto ask = [&](int waitMs) {
            return c.kind == kInfo
                       ? link.Request(RepeaterLines::Query(QStringLiteral("INFO")), "INFO", 3, waitMs)
                       : RepeaterTuningSeries::RequestValues(link, c.kind, waitMs);
        };
        EXPECT_FALSE(ask(100).has_value()) << "held back";

        bench->SetValues(BenchValues(2000));
        script.replies.insert("INFO", "SECOND,HW2,Linux 5,ARM V3,DSP V2,FPGA V4,00:11:22:33:44:66,\r\n");
        sim.SetScript(script);
        QByteArray expected = "SECOND,HW2,Linux 5,ARM V3,DSP V2,FPGA V4,00:11:22:33:44:66,";
        if (c.kind != kInfo) {
            ASSERT_TRUE(bench->Take(codec::Query(c.kind).trimmed().toLatin1(), &expected));
            expected = expected.mid(qstrlen(RepeaterLines::kReplyPrefix) + c.name.size()).chopped(2);
        }
        // The new connection and its reply, however loaded the machine: the wait ends as the reply comes.
        EXPECT_EQ(ask(5000), expected);
        EXPECT_TRUE(link.IsConnected());
    }
}

// The same for the configuration transfer, whose answers name no request either: a configuration read whose
// answer comes only when the next read asks, and a write whose result (0) comes only when the next write
// ends, which the repeater refuses (5). The next read gets the configuration the repeater holds now, and the
// next write is told refused, never confirmed: no SNMP access or time goes out after it.
TEST(RepeaterLink, AConfigurationTransferAfterOneThatWentUnansweredTakesOnlyItsOwnAnswer) {
    using namespace RepeaterExchange;
    const QByteArray first = ConfigurationBytes(QStringLiteral("[SECTION_COMMON]\nsn=FIRST\n"));
    const QByteArray second = ConfigurationBytes(QStringLiteral("[SECTION_COMMON]\nsn=SECOND\n"));

    {
        RepeaterSim::Script script = HoldingBack(kReadRequest);
        script.configuration = first;
        RepeaterSim sim(script);
        RepeaterLink link;
        link.SetClock([] { return int64_t{1000000}; });
        ASSERT_TRUE(KeepTo(link, sim));
        ReadResult read;
        ASSERT_TRUE(link.Exclusive([&](BaseSock& sock) { read = ReadConfiguration(sock, 300); }));
        EXPECT_EQ(read.error, ReadError::NoAnswer);
        script.configuration = second;
        sim.SetScript(script);
        ASSERT_TRUE(link.Exclusive([&](BaseSock& sock) { read = ReadConfiguration(sock, 5000); }));
        EXPECT_EQ(read.error, ReadError::None);
        EXPECT_EQ(read.text, QStringLiteral("[SECTION_COMMON]\nsn=SECOND\n"));
    }
    RepeaterSim::Script script = HoldingBack(kWriteEnd);
    script.writeResultCodes = {0, 5};
    RepeaterSim sim(script);
    RepeaterLink link;
    link.SetClock([] { return int64_t{1000000}; });
    ASSERT_TRUE(KeepTo(link, sim));
    WriteInput input;
    input.bytes = second;
    input.community = "shop";
    input.localTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    input.resultWaitMs = 300;
    WriteResult written;
    ASSERT_TRUE(link.Exclusive([&](BaseSock& sock) { written = WriteConfiguration(sock, input); }));
    EXPECT_EQ(written.error, WriteError::NoReply);
    input.resultWaitMs = 5000;
    ASSERT_TRUE(link.Exclusive([&](BaseSock& sock) { written = WriteConfiguration(sock, input); }));
    EXPECT_EQ(written.error, WriteError::Refused);
    EXPECT_EQ(written.code, 5);
    ASSERT_EQ(sim.Writes().size(), 2);
    EXPECT_TRUE(sim.Writes()[1].snmp.isEmpty());
}

// A connection is made anew only after an exchange whose answer did not come whole, and only once: clean
// requests, a clean configuration read and a clean write keep the connection the link has, across the
// keeper's passes; after a request that went unanswered the link makes one new connection and keeps it.
TEST(RepeaterLink, OnlyAnExchangeLeftOutOfStepMakesANewConnectionAndOnlyOne) {
    using namespace RepeaterExchange;
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.greeting = "CHCU ready\r\n";
    script.configuration = ConfigurationBytes(QStringLiteral("[SECTION_COMMON]\nsn=R-1\n"));
    RepeaterSim sim(script);
    RepeaterLink link;
    // Passes far apart enough that heartbeats held back after data never add up to a missed link.
    link.SetPassInterval(400);
    link.SetTarget("127.0.0.1", true, sim.Port());
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected(); }));
    // Some passes of the keeper: a connection left out of step is made anew by the next one.
    const auto passesGoBy = [&] {
        const int passes = link.Passes();
        return WaitUntil([&] { return link.Passes() >= passes + 3; });
    };

    EXPECT_TRUE(link.Request(RepeaterLines::Query("INFO"), "INFO").has_value());
    ReadResult read;
    ASSERT_TRUE(link.Exclusive([&](BaseSock& sock) { read = ReadConfiguration(sock, 5000); }));
    EXPECT_EQ(read.error, ReadError::None);
    WriteInput input;
    input.bytes = script.configuration;
    input.community = "shop";
    WriteResult written;
    ASSERT_TRUE(link.Exclusive([&](BaseSock& sock) { written = WriteConfiguration(sock, input); }));
    EXPECT_EQ(written.error, WriteError::None);
    ASSERT_TRUE(passesGoBy());
    EXPECT_TRUE(link.Request(RepeaterLines::Query("INFO"), "INFO").has_value());
    EXPECT_EQ(sim.Connections(), 1) << "clean exchanges keep their connection";

    script.silent = true;
    sim.SetScript(script);
    EXPECT_FALSE(link.Request(RepeaterLines::Query("INFO"), "INFO", 3, 100).has_value());
    script.silent = false;
    sim.SetScript(script);
    ASSERT_TRUE(WaitUntil([&] { return sim.Connections() == 2 && link.IsConnected(); }));
    ASSERT_TRUE(passesGoBy());
    EXPECT_TRUE(link.Request(RepeaterLines::Query("INFO"), "INFO").has_value());
    EXPECT_EQ(sim.Connections(), 2) << "the new connection is in step and kept";
    EXPECT_TRUE(link.IsConnected());
}

TEST(RepeaterLink, KeepsTheLinkToTheAddressAndFollowsTheButton) {
    RepeaterSim first(RepeaterSim::DefaultScript());
    RepeaterSim second(RepeaterSim::DefaultScript());
    RepeaterLink link;
    link.SetPassInterval(20);
    // The keeper thread emits: the changes are taken on this thread (a spy would note them on the keeper's).
    QObject receiver;
    std::vector<std::pair<bool, QString>> changes;
    QObject::connect(
        &link, &RepeaterLink::ConnectionChanged, &receiver,
        [&](bool connected, const QString& address) { changes.emplace_back(connected, address); });
    link.SetTarget("127.0.0.1", true, first.Port());
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected(); }));
    ASSERT_TRUE(WaitUntil([&] { return changes.size() == 1; }));
    EXPECT_TRUE(changes[0].first);
    EXPECT_EQ(changes[0].second, "127.0.0.1");
    EXPECT_EQ(link.ConnectedAddress(), "127.0.0.1");

    link.SetTarget("127.0.0.1", true, second.Port());
    ASSERT_TRUE(WaitUntil([&] { return second.Connections() >= 1 && link.IsConnected(); }));

    link.SetTarget("127.0.0.1", false, second.Port());
    ASSERT_TRUE(WaitUntil([&] { return !link.IsConnected(); }));
    EXPECT_FALSE(link.Request(RepeaterLines::Query("INFO"), "INFO").has_value()) << "the link is down";
}

TEST(RepeaterLink, ABusyRepeaterIsReportedOnceAndTheButtonReleased) {
    RepeaterSim::Script script;
    script.greeting = "Server busy\r\n";
    RepeaterSim sim(script);
    RepeaterLink link;
    link.SetPassInterval(20);
    QObject receiver; // the keeper thread emits: the reports are counted on this thread
    int busy = 0;
    QObject::connect(&link, &RepeaterLink::RepeaterBusy, &receiver, [&] { ++busy; });
    link.SetTarget("127.0.0.1", true, sim.Port());
    ASSERT_TRUE(WaitUntil([&] { return busy == 1; }));
    const int passes = link.Passes();
    ASSERT_TRUE(WaitUntil([&] { return link.Passes() >= passes + 3; })); // passes that would try again
    ASSERT_TRUE(PostedEventsHandled());                                  // and their reports have come
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(sim.Connections(), 1) << "no new attempts until the button is pressed again";
    EXPECT_FALSE(link.IsConnected());
}

// Heartbeats fall due all the time here, and the repeater answers queries slowly: without taking turns a
// heartbeat's reply wait would read the query's reply.
TEST(RepeaterLink, AHeartbeatNeverEatsTheReplyOfARequest) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.replyDelayMs = 150;
    RepeaterSim sim(script);
    RepeaterLink link;
    ManualClock clock;
    link.SetClock([n = clock.now] { return n->fetch_add(5000); });
    link.SetPassInterval(1);
    link.SetTarget("127.0.0.1", true, sim.Port());
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected(); }));
    for (int i = 0; i < 6; ++i) {
        const std::optional<QByteArray> reply = link.Request(RepeaterLines::Query("INFO"), "INFO");
        ASSERT_TRUE(reply.has_value()) << i;
        EXPECT_TRUE(reply->startsWith("SIM-0001,")) << i;
        const int heartbeats = sim.Heartbeats();
        ASSERT_TRUE(WaitUntil([&] { return sim.Heartbeats() > heartbeats; }))
            << "a heartbeat between requests";
    }
}

TEST(RepeaterLink, ARepeaterThatGoesAwayIsReconnectedByTheKeeper) {
    RepeaterSim sim(RepeaterSim::DefaultScript());
    RepeaterLink link;
    link.SetPassInterval(20);
    link.SetTarget("127.0.0.1", true, sim.Port());
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected(); }));
    sim.DropConnection();
    ASSERT_TRUE(WaitUntil([&] { return sim.Connections() >= 2 && link.IsConnected(); }));
    EXPECT_TRUE(link.Request(RepeaterLines::Query("INFO"), "INFO").has_value());
}

// While an exchange holds the link, the keeper sends no heartbeat, however overdue.
TEST(RepeaterLink, NoHeartbeatGoesOutWhileAnExchangeHoldsTheLink) {
    RepeaterSim sim(RepeaterSim::DefaultScript());
    RepeaterLink link;
    ManualClock clock;
    link.SetClock([n = clock.now] { return n->fetch_add(5000); });
    link.SetPassInterval(1);
    link.SetTarget("127.0.0.1", true, sim.Port());
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected() && sim.Heartbeats() > 0; }));
    int during = -1;
    ASSERT_TRUE(link.Exclusive([&](BaseSock& sock) {
        // The repeater answers in order: once it has answered, every heartbeat sent before has arrived.
        ASSERT_TRUE(AskedAndAnswered(sock));
        const int atStart = sim.Heartbeats();
        QThread::msleep(300); // the exchange holds the link while heartbeats fall due
        ASSERT_TRUE(AskedAndAnswered(sock));
        during = sim.Heartbeats() - atStart;
    }));
    EXPECT_EQ(during, 0);
    // Once the exchange has let the link go, the heartbeats due go out again.
    const int after = sim.Heartbeats();
    EXPECT_TRUE(WaitUntil([&] { return sim.Heartbeats() > after; }));
}

// A request made on the user-interface thread leaves that thread its events: a timer goes on ticking while a
// silent repeater is asked, and the waiting state is shown once the request has lasted a while and taken back
// when it ends. A repeater that trickles its reply ends the request within the same budget.
TEST(RepeaterLink, ARequestLeavesTheUserInterfaceThreadItsEvents) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.silent = true;
    RepeaterSim sim(script);
    RepeaterLink link;
    ASSERT_TRUE(KeepTo(link, sim));

    QSignalSpy waiting(&link, &RepeaterLink::Waiting);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(link.Request(RepeaterLines::Query("INFO"), "INFO", 3, 300).has_value());
    EXPECT_GE(elapsed.elapsed(), 850);
    // 45 ticks on a quiet machine; none when the thread waited without its events.
    EXPECT_GE(ticks, 3) << "the thread's events went on while the repeater was asked";
    ASSERT_EQ(waiting.size(), 2);
    EXPECT_TRUE(waiting.at(0).at(0).toBool());
    EXPECT_FALSE(waiting.at(1).at(0).toBool());

    script.silent = false;
    script.trickleReplies = true;
    script.trickleMs = 100;
    sim.SetScript(script);
    // The unanswered request left the link to make a new connection: the keeper's next pass makes it.
    const int passes = link.Passes();
    ASSERT_TRUE(WaitUntil([&] { return link.Passes() > passes && sim.Connections() == 2; }));
    elapsed.restart();
    EXPECT_FALSE(link.Request(RepeaterLines::Query("INFO"), "INFO", 3, 300).has_value());
    // Trickled whole, the reply would take some 9 s.
    EXPECT_LT(elapsed.elapsed(), 3000) << "three reads, however the bytes come";
}

// Once the application has been told to exit, every event loop returns at once: a request made then still
// waits for its end, asleep, without spinning through event loops.
TEST(RepeaterLink, ARequestAfterTheApplicationWasToldToExitWaitsWithoutSpinning) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.silent = true;
    RepeaterSim sim(script);
    RepeaterLink link;
    ASSERT_TRUE(KeepTo(link, sim));
    const auto threadCpuMs = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    };
    // The application's loop runs once more when the test ends, which clears the exit for the tests after.
    struct ExitCleared {
        ~ExitCleared() {
            QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }
    } cleared;
    QCoreApplication::exit(0);
    const long long cpuBefore = threadCpuMs();
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(link.Request(RepeaterLines::Query("INFO"), "INFO", 3, 300).has_value());
    const long long waited = elapsed.elapsed();
    const long long cpu = threadCpuMs() - cpuBefore;
    EXPECT_GE(waited, 850) << "the request ran its whole time";
    EXPECT_LT(cpu, 250) << "this thread used " << cpu << " ms of CPU time in " << waited << " ms of waiting";
}

// A quick answer shows no waiting state at all.
TEST(RepeaterLink, AQuickAnswerShowsNoWaiting) {
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.greeting = "CHCU ready\r\n"; // no greeting wait keeps the keeper
    RepeaterSim sim(script);
    RepeaterLink link;
    ASSERT_TRUE(KeepTo(link, sim));
    QSignalSpy waiting(&link, &RepeaterLink::Waiting);
    QElapsedTimer elapsed;
    elapsed.start();
    const std::optional<QByteArray> reply = link.Request(RepeaterLines::Query("INFO"), "INFO");
    const bool quick = elapsed.elapsed() < RepeaterLink::kWaitingShownMs; // a loaded machine may be slower
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->startsWith("SIM-0001,"));
    if (quick) {
        EXPECT_TRUE(waiting.isEmpty());
    }
}

// Only a repeater's address is connected to: 0.0.0.0 (an IP box without an address) would reach this
// machine, and a half-typed address another one.
TEST(RepeaterLink, OnlyARepeatersAddressIsConnectedTo) {
    for (const char* address :
         {"0.0.0.0", "255.255.255.255", "127.0.0", "127.1", "", "127.0.0.1.5", "127.0.0.256", " 127.0.0.1"}) {
        EXPECT_FALSE(RepeaterLink::IsRepeaterAddress(address)) << address;
    }
    EXPECT_TRUE(RepeaterLink::IsRepeaterAddress("127.0.0.1"));
    EXPECT_TRUE(RepeaterLink::IsRepeaterAddress("192.168.1.100"));

    RepeaterSim sim(RepeaterSim::DefaultScript());
    RepeaterLink link;
    link.SetPassInterval(20);
    link.SetTarget("0.0.0.0", true, sim.Port());
    const int passes = link.Passes();
    ASSERT_TRUE(WaitUntil([&] { return link.Passes() >= passes + 3; })); // passes that would have connected
    EXPECT_EQ(sim.Connections(), 0);
    EXPECT_FALSE(link.IsConnected());
    link.SetTarget("127.0.0.1", true, sim.Port());
    EXPECT_TRUE(WaitUntil([&] { return link.IsConnected(); }));
}
