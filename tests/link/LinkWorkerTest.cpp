// The link worker: exchanges go to the radio in the order they were posted and their outcomes come back on
// the owner's thread; a stop ends the work at once and nothing of it reaches the owner afterwards.
#include "link/LinkWorker.h"
#include "SimTestSupport.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <chrono>
#include <thread>

namespace {

class LinkWorkerTest : public SimTest {};

TEST_F(LinkWorkerTest, ExchangesRunInOrderAndReportOnTheOwnersThread) {
    QObject owner;
    CLinkWorker worker(&owner);
    std::vector<uint16_t> replies;
    bool ownThread = true;
    for (uint16_t code : {CMD_TEST_ENTER, CMD_TEST_SET_CHANNEL, CMD_TEST_MEASURE}) {
        const QByteArray body = code == CMD_TEST_ENTER ? QByteArray() : QByteArray(1, '\x02');
        worker.Post(code, body, [&](const CLinkWorker::Exchange& x) {
            ownThread = ownThread && QThread::currentThread() == owner.thread();
            EXPECT_TRUE(x.sent && x.received);
            replies.push_back(x.replyCode);
        });
    }
    EXPECT_EQ(worker.Outstanding(), 3);
    ASSERT_TRUE(WaitUntil([&] { return worker.Outstanding() == 0; }));
    EXPECT_TRUE(ownThread);
    EXPECT_EQ(replies, (std::vector<uint16_t>{0x8101, 0x8104, 0x8113}));
    EXPECT_EQ(sim.CommandCodes(),
              (std::vector<uint16_t>{CMD_TEST_ENTER, CMD_TEST_SET_CHANNEL, CMD_TEST_MEASURE}));
}

TEST_F(LinkWorkerTest, AStopDropsTheRestAndTheirOutcomes) {
    QObject owner;
    CLinkWorker worker(&owner);
    sim.SetTransferDelay(20);
    int outcomes = 0;
    // So many that the stop comes long before the last, however late this thread runs: each takes at
    // least two transfers of 20 ms.
    constexpr size_t kPosted = 100;
    for (size_t i = 0; i < kPosted; ++i) {
        worker.Post(CMD_TEST_ENTER, {}, [&](const CLinkWorker::Exchange&) { ++outcomes; });
    }
    // Under way, without running the owner's events: outcomes wait on their way to the owner.
    const QDeadlineTimer deadline(30000);
    while (sim.CommandCodes().size() < 2 && !deadline.hasExpired()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(sim.CommandCodes().size(), 2u);
    worker.Stop();
    const size_t sent = sim.CommandCodes().size();
    EXPECT_LT(sent, kPosted);
    EXPECT_EQ(worker.Outstanding(), 0);
    worker.Post(CMD_TEST_ENTER, {}, [&](const CLinkWorker::Exchange&) { ++outcomes; }); // after the stop
    ASSERT_TRUE(PostedEventsHandled()); // what was on its way to the owner has arrived, or been dropped
    EXPECT_EQ(outcomes, 0);
    EXPECT_EQ(sim.CommandCodes().size(), sent);
    sim.SetTransferDelay(0);
}

} // namespace

namespace {

class LinkWorkerStepTest : public SimTest {};

// An exchange whose reply comes late takes the exchanges queued behind it down with it: none of them goes
// out, their outcomes say so, and the next exchange posted gets its own reply. A PTT release queued behind a
// PTT press that got no answer is not dropped (a radio may be left keyed by it): it goes out once the press's
// late reply has been read away, and is not taken as done on that reply.
TEST_F(LinkWorkerStepTest, ALateReplyDropsTheQueuedExchangesAndTheNextOneGetsItsOwnReply) {
    const struct {
        const char* what;
        uint16_t command;
        int first;
        int second;
    } cases[] = {
        {"channel 2, then channel 3", CMD_TEST_SET_CHANNEL, 2, 3},
        {"PTT pressed, then released", CMD_TEST_PTT, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QObject owner;
        CLinkWorker worker(&owner);
        std::vector<CLinkWorker::Exchange> outcomes;
        const auto keep = [&](const CLinkWorker::Exchange& x) { outcomes.push_back(x); };
        worker.Post(CMD_TEST_ENTER, {}, keep);
        ASSERT_TRUE(WaitUntil([&] { return worker.Outstanding() == 0; }));
        sim.ClearTranscript();
        outcomes.clear();
        sim.FaultNextReply(RadioSimulator::ReplyFault::Late);
        // The radio takes the first request only once the second is queued behind it.
        auto hold = sim.HoldTransfers();
        worker.Post(c.command, QByteArray(1, static_cast<char>(c.first)), keep);
        worker.Post(c.command, QByteArray(1, static_cast<char>(c.second)), keep);
        hold.Release();
        ASSERT_TRUE(WaitUntil([&] { return worker.Outstanding() == 0; }));
        ASSERT_EQ(outcomes.size(), 2u);
        EXPECT_FALSE(outcomes[0].received);
        const bool release = c.command == CMD_TEST_PTT;
        EXPECT_EQ(outcomes[1].sent, release); // queued behind the failed one: dropped, but a release
        EXPECT_EQ(outcomes[1].dropped, !release);
        if (release) {
            EXPECT_EQ(outcomes[1].replyCode, RadioReplyCode(c.command));
            EXPECT_FALSE(sim.Test().ptt);
            EXPECT_EQ(sim.CommandCodes(), (std::vector<uint16_t>{c.command, c.command}));
        } else {
            EXPECT_EQ(sim.CommandCodes(), std::vector<uint16_t>{c.command});
        }

        // Asked again, the radio does it, and the answer is the one to this request.
        outcomes.clear();
        worker.Post(c.command, QByteArray(1, static_cast<char>(c.second)), keep);
        worker.Post(CMD_TEST_MEASURE, QByteArray(1, '\7'), keep);
        ASSERT_TRUE(WaitUntil([&] { return worker.Outstanding() == 0; }));
        ASSERT_EQ(outcomes.size(), 2u);
        EXPECT_TRUE(outcomes[0].received);
        EXPECT_EQ(outcomes[0].replyCode, RadioReplyCode(c.command));
        EXPECT_EQ(outcomes[1].replyCode, RadioReplyCode(CMD_TEST_MEASURE));
        EXPECT_EQ(outcomes[1].reply, Bytes({0, sim.rssi}));
        const auto test = sim.Test();
        EXPECT_EQ(c.command == CMD_TEST_PTT ? int(test.ptt) : test.channel, c.second);
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}

} // namespace

namespace {

class LinkWorkerLeavingTest : public SimTest {};

// A request that takes the radio out of a mode, queued behind one the radio does not answer, still goes out
// (once the wait for what the radio owes is spent), in its place among the others that leave; the ordinary
// requests queued with it are dropped. The radio ends in none of its modes and not keyed.
TEST_F(LinkWorkerLeavingTest, ARequestThatLeavesAModeIsNotDroppedBehindOneNotAnswered) {
    struct Request {
        uint16_t command;
        QByteArray body;
    };
    const struct {
        const char* what;
        std::vector<Request> before; // answered
        Request unanswered;
        std::vector<Request> queued;
        std::vector<uint16_t> sent; // what the radio takes after the unanswered request
    } cases[] = {
        {"test mode: PTT keyed, its answer held, then exit",
         {{CMD_TEST_ENTER, {}}},
         {CMD_TEST_PTT, Bytes({1})},
         {{CMD_TEST_SET_CHANNEL, Bytes({2})}, {CMD_TEST_EXIT, {}}},
         {CMD_TEST_EXIT}},
        {"adjust mode: a point's answer held, then leave adjust and test mode",
         {{CMD_TEST_ENTER, {}}, {CMD_ADJUST_ENTER, {}}, {CMD_ADJUST_SELECT, Bytes({1})}},
         {CMD_ADJUST_SELECT_POINT, Bytes({2})},
         {{CMD_ADJUST_READ, Bytes({1})}, {CMD_ADJUST_LEAVE, Bytes({0})}, {CMD_TEST_EXIT, {}}},
         {CMD_ADJUST_LEAVE, CMD_TEST_EXIT}},
        {"programming mode: a block's answer held, then the abort",
         {{CMD_ENTER_PROGRAM, Bytes({0})}},
         {CMD_READ_BLOCK, {}},
         {{CMD_READ_BLOCK, {}}, {CMD_EXIT_PROGRAM, Bytes({1})}},
         {CMD_EXIT_PROGRAM}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RadioSimulator radio;
        radio.SetStoredCodeplug(QByteArray(4096, '\x11'));
        const ScopedRadioSimulatorOpener opener(radio);
        ASSERT_TRUE(
            OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg-leaving-%1").arg(++n)))); // a radio of its own
        QObject owner;
        CLinkWorker worker(&owner);
        std::vector<CLinkWorker::Exchange> outcomes;
        const auto keep = [&](const CLinkWorker::Exchange& x) { outcomes.push_back(x); };
        for (const Request& r : c.before) {
            worker.Post(r.command, r.body, keep);
        }
        ASSERT_TRUE(WaitUntil([&] { return worker.Outstanding() == 0; }));
        ASSERT_EQ(outcomes.size(), c.before.size());
        for (const auto& x : outcomes) {
            ASSERT_TRUE(x.received && x.replyCode == RadioReplyCode(x.command)) << x.command;
        }
        outcomes.clear();
        radio.ClearTranscript();
        radio.HoldReplyTo(c.unanswered.command);
        // The radio takes the unanswered request only once the others are queued behind it.
        auto hold = radio.HoldTransfers();
        worker.Post(c.unanswered.command, c.unanswered.body, keep);
        for (const Request& r : c.queued) {
            worker.Post(r.command, r.body, keep);
        }
        hold.Release();
        ASSERT_TRUE(WaitUntil([&] { return worker.Outstanding() == 0; }));
        ASSERT_EQ(outcomes.size(), 1 + c.queued.size());
        EXPECT_FALSE(outcomes[0].received);
        for (size_t i = 0; i < c.queued.size(); ++i) {
            const CLinkWorker::Exchange& x = outcomes[i + 1];
            const bool leaves = LeavesMode(x.command, static_cast<int>(x.request.size()),
                                           reinterpret_cast<const uint8_t*>(x.request.constData()));
            EXPECT_EQ(x.sent, leaves) << x.command;
            EXPECT_EQ(x.dropped, !leaves) << x.command;
        }
        std::vector<uint16_t> taken = radio.CommandCodes();
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.front(), c.unanswered.command);
        EXPECT_EQ(std::vector<uint16_t>(taken.begin() + 1, taken.end()), c.sent);
        EXPECT_EQ(radio.Modes(), QStringLiteral("normal"));
        EXPECT_TRUE(radio.Violations().isEmpty()) << radio.Violations().join(u'\n').toStdString();
        worker.Stop();
        CloseRadioDisk();
    }
}

} // namespace
