#include "SimTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// A reply that did not come whole and right after its request is never taken for the reply to a later
// request. A reply refused at a later frame is read away at once, all of it; one that comes late, or spoilt
// at its first frame, may still be handed over (late, or the rest of it), and the next exchange first reads
// away everything the radio holds. Either way each later request gets its own reply.

TEST_F(SimTest, AReplyThatDidNotComeWholeAndInTimeDoesNotAnswerTheNextRequest) {
    using F = RadioSimulator::ReplyFault;
    const struct {
        const char* what;
        F fault;
        bool readAwayAtOnce; // all three frames read by the failed exchange itself
    } cases[] = {
        {"the second of three frames does not check", F::BadSecondFrameCheck, true},
        {"the second of three frames carries the wrong countdown", F::WrongCountdown, true},
        {"the last of three frames does not check", F::BadFrameCheck, true},
        {"the second of three frames checks but says it is the last", F::EarlyLastCountdown, true},
        {"the reply comes after the wait for it ended", F::Late, false},
        {"the first of three frames does not check", F::BadFirstFrameCheck, false},
    };
    const QByteArray rssiRequest = Bytes({7});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Ask(CMD_TEST_ENTER).rc, 0);
        sim.ClearTranscript();
        sim.FaultNextReply(c.fault);
        EXPECT_EQ(Ask(CMD_TEST_READ_CHANNELS).rc, -1); // a reply of three frames
        if (c.readAwayAtOnce) {
            int framesRead = 0;
            for (const auto& t : sim.Transfers()) {
                framesRead += !t.write && t.result == kLinkFrameSize ? 1 : 0;
            }
            EXPECT_EQ(framesRead, 3); // all of it, and no read waited for a frame that was not coming
        }
        for (int k = 0; k < 2; ++k) {
            const Reply next = Ask(CMD_TEST_MEASURE, rssiRequest);
            EXPECT_EQ(next.rc, 0);
            EXPECT_EQ(next.code, RadioReplyCode(CMD_TEST_MEASURE));
            EXPECT_EQ(next.body, Bytes({0, sim.rssi}));
        }
        const Reply channels = Ask(CMD_TEST_READ_CHANNELS);
        EXPECT_EQ(channels.rc, 0);
        EXPECT_EQ(channels.code, RadioReplyCode(CMD_TEST_READ_CHANNELS));
        const Reply exit = Ask(CMD_EXIT_PROGRAM, Bytes({0}));
        EXPECT_EQ(exit.rc, 0);
        EXPECT_EQ(exit.code, RadioReplyCode(CMD_EXIT_PROGRAM));
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}

namespace {

class BackInStepTest : public SimTest {
protected:
    // Measures the signal strength once for each value the radio is given in turn: each measure gets the
    // value the radio measured for it.
    void ExpectEachMeasureItsOwn(std::initializer_list<int> strengths) {
        for (const int rssi : strengths) {
            SCOPED_TRACE(rssi);
            sim.rssi = static_cast<uint8_t>(rssi);
            const Reply measured = Ask(CMD_TEST_MEASURE, Bytes({7}));
            EXPECT_EQ(measured.rc, 0);
            EXPECT_EQ(measured.code, RadioReplyCode(CMD_TEST_MEASURE));
            EXPECT_EQ(measured.body, Bytes({0, rssi}));
        }
    }
};

} // namespace

// The radio holds each reply until it is read. A reply that comes after its request's wait, however long
// after the first read of the next request's getting back in step found nothing, is read away before that
// request goes out: each measure gets the value the radio measured for it, not the one before.
TEST_F(BackInStepTest, AReplyLaterThanTheFirstEmptyReadOfTheDrainIsStillReadAway) {
    // The reply's wait takes 300 reads; a late reply lets that many reads find nothing, then comes.
    for (const int lateReads : {300, 301, 302, 450, 599}) {
        SCOPED_TRACE(lateReads);
        sim.Replug();
        ASSERT_EQ(Ask(CMD_TEST_ENTER).rc, 0);
        sim.rssi = 11;
        sim.lateReplyReads = lateReads;
        sim.FaultNextReply(RadioSimulator::ReplyFault::Late);
        EXPECT_EQ(Ask(CMD_TEST_MEASURE, Bytes({7})).rc, -1);
        EXPECT_EQ(LastRadioLinkFailure(), RadioLinkFailure::NoAnswer);
        ExpectEachMeasureItsOwn({22, 33, 44});
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}

// A reply of three frames whose first frame came in time and whose other two came late is read away
// whole: its last two frames are not taken for the next reply, however late they come within a wait.
TEST_F(BackInStepTest, TheRestOfAReplyThatCameLateIsReadAwayBeforeTheNextRequest) {
    for (const int lateReads : {0, 1, 299, 300, 450, 599}) {
        SCOPED_TRACE(lateReads);
        sim.Replug();
        ASSERT_EQ(Ask(CMD_TEST_ENTER).rc, 0);
        sim.lateReplyReads = lateReads;
        sim.FaultNextReply(RadioSimulator::ReplyFault::LateRest);
        const Reply channels = Ask(CMD_TEST_READ_CHANNELS); // three frames
        if (lateReads < 300) {
            EXPECT_EQ(channels.rc, 0); // within the wait of its second frame
            EXPECT_EQ(channels.code, RadioReplyCode(CMD_TEST_READ_CHANNELS));
        } else {
            EXPECT_EQ(channels.rc, -1);
            EXPECT_EQ(LastRadioLinkFailure(), RadioLinkFailure::NoAnswer);
        }
        ExpectEachMeasureItsOwn({22});
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}

// A reply later than the next request's whole wait for it is still owed: no request goes out before the radio
// has handed it over (each is refused as out of step, and never reaches the radio), and then each gets its
// own reply, never the one before. A reply that comes right after that wait, while the rest of what the radio
// holds is read away, is taken as paid there.
TEST_F(BackInStepTest, NoRequestGoesOutBeforeAReplyOwedLongerThanAWholeWaitHasCome) {
    const struct {
        int lateReads; // the measure's wait takes 300 reads, the next request's wait for it 300 more
        int refused;   // requests refused before the reply comes
    } cases[] = {{600, 0}, {601, 1}, {700, 1}, {1400, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lateReads);
        sim.Replug();
        ASSERT_EQ(Ask(CMD_TEST_ENTER).rc, 0);
        sim.MeasureInTurn({11, 22, 33, 44});
        sim.LateReplyTo(CMD_TEST_MEASURE, c.lateReads);
        EXPECT_EQ(Ask(CMD_TEST_MEASURE, Bytes({7})).rc, -1);
        EXPECT_EQ(LastRadioLinkFailure(), RadioLinkFailure::NoAnswer);
        for (int k = 0; k < c.refused; ++k) {
            EXPECT_EQ(Ask(CMD_TEST_MEASURE, Bytes({7})).rc, -1);
            EXPECT_EQ(LastRadioLinkFailure(), RadioLinkFailure::OutOfStep);
        }
        for (const int rssi : {22, 33, 44}) {
            const Reply measured = Ask(CMD_TEST_MEASURE, Bytes({7}));
            EXPECT_EQ(measured.rc, 0);
            EXPECT_EQ(measured.code, RadioReplyCode(CMD_TEST_MEASURE));
            EXPECT_EQ(measured.body, Bytes({0, rssi}));
        }
        EXPECT_EQ(CommandsOf(CMD_TEST_MEASURE).size(), 4U); // the refused ones never reached the radio
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
        sim.ClearTranscript();
        sim.MeasureInTurn({});
    }
}

// A reply the radio never hands over keeps every request from going out, whatever the request, until the
// radio is opened anew: the next operation starts without the debt, and gets its own replies. Opened anew
// before any request waited for it (the radio may have been plugged in again, and then owes nothing), the
// next request waits for it once more, then goes out.
TEST_F(BackInStepTest, AReplyThatNeverComesIsOwedUntilTheRadioIsOpenedAnew) {
    for (const int refusedBeforeOpening : {3, 0}) {
        SCOPED_TRACE(refusedBeforeOpening);
        sim.Replug();
        ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg1"))));
        sim.ClearTranscript();
        ASSERT_EQ(Ask(CMD_TEST_ENTER).rc, 0);
        sim.FaultNextReply(RadioSimulator::ReplyFault::Withheld);
        EXPECT_EQ(Ask(CMD_TEST_MEASURE, Bytes({7})).rc, -1);
        const uint16_t next[] = {CMD_TEST_MEASURE, CMD_TEST_READ_CHANNELS, CMD_TEST_MEASURE};
        for (int k = 0; k < refusedBeforeOpening; ++k) {
            EXPECT_EQ(Ask(next[k], next[k] == CMD_TEST_MEASURE ? Bytes({7}) : QByteArray()).rc, -1);
            EXPECT_EQ(LastRadioLinkFailure(), RadioLinkFailure::OutOfStep);
        }
        EXPECT_EQ(sim.CommandCodes(), (std::vector<uint16_t>{CMD_TEST_ENTER, CMD_TEST_MEASURE}));
        ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg1"))));
        ExpectEachMeasureItsOwn({22, 33});
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}

// The reply to an operation's last request (the normal end of a read) that comes later than the operation's
// wait for it and the next operation's wait for it once more, only once the next operation's first request
// has gone out: that request reads it away as the answer to the earlier one, and gets its own reply; the
// user is not told the radio refused it. (The radio hands over what it still holds before the reply to a
// request that comes meanwhile.) So too when a request had given it up before the radio was opened anew,
// and the next operation does not wait for it at all.
TEST_F(BackInStepTest, AReplyForgivenThatComesAfterAllIsNotTakenForTheNextOperationsFirstReply) {
    // 300 reads of the end's own wait, then 300 of the next request's wait for it (before the radio is opened
    // anew, when that request is refused; after it otherwise).
    for (const bool givenUp : {false, true}) {
        for (const int lateReads : {601, 700, 5000}) {
            SCOPED_TRACE(testing::Message() << lateReads << (givenUp ? ", given up" : ""));
            sim.Replug();
            ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg1"))));
            sim.SetStoredCodeplug(QByteArray(3000, '\x5A'));
            Enter(0);
            sim.LateReplyTo(CMD_EXIT_PROGRAM, lateReads);
            EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({0})).rc, -1);
            EXPECT_EQ(LastRadioLinkFailure(), RadioLinkFailure::NoAnswer);
            if (givenUp) {
                EXPECT_EQ(Ask(CMD_TEST_MEASURE, Bytes({7})).rc, -1);
                EXPECT_EQ(LastRadioLinkFailure(), RadioLinkFailure::OutOfStep);
            }

            ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg1")))); // the next operation
            const Reply entered = Ask(CMD_ENTER_PROGRAM, Bytes({0}));
            EXPECT_EQ(entered.rc, 0);
            EXPECT_EQ(entered.code, RadioReplyCode(CMD_ENTER_PROGRAM));
            const Reply block = Ask(CMD_READ_BLOCK);
            EXPECT_EQ(block.code, RadioReplyCode(CMD_READ_BLOCK));
            EXPECT_EQ(block.body, QByteArray(1024, '\x5A'));
            EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({1})).code, RadioReplyCode(CMD_EXIT_PROGRAM));
            EXPECT_EQ(sim.ProgrammingMode(), -1);
            EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
        }
    }
}

namespace {

// Hands over the radio's held replies at the first link pause after the radio has taken a request of the
// given command.
std::atomic<RadioSimulator*> g_releaseFrom{nullptr};
std::atomic<uint16_t> g_releaseAfter{0};

void ReleasingSleep(int) {
    RadioSimulator* sim = g_releaseFrom.load();
    if (sim != nullptr && !sim->CommandCodes().empty() &&
        sim->CommandCodes().back() == g_releaseAfter.load() &&
        g_releaseFrom.compare_exchange_strong(sim, nullptr)) {
        sim->ReleaseReply();
    }
}

} // namespace

// Two replies owed: one whose wait ran out, and the reply to the leave sent while the radio still owed the
// first. When both come only once the next operation's first request has gone out, each is known and read
// away, and that request gets its own reply. The radio hands them over in order.
TEST_F(BackInStepTest, EveryReplyOwedIsReadAwayWhenItComesInPlaceOfTheNextRequests) {
    for (const bool reopened : {true, false}) {
        SCOPED_TRACE(reopened ? "the radio opened anew" : "on the same device");
        sim.Replug();
        ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg1"))));
        ASSERT_EQ(Ask(CMD_TEST_ENTER).rc, 0);
        sim.HoldReplyTo(CMD_TEST_PTT);
        EXPECT_EQ(Ask(CMD_TEST_PTT, Bytes({1})).rc, -1);
        EXPECT_EQ(LastRadioLinkFailure(), RadioLinkFailure::NoAnswer);
        // The leave goes out while the radio owes: its reply waits behind the held one.
        EXPECT_EQ(Ask(CMD_TEST_EXIT).rc, -1);
        EXPECT_EQ(LastRadioLinkFailure(), RadioLinkFailure::NoAnswer);
        EXPECT_EQ(sim.Modes(), QStringLiteral("normal"));
        if (reopened) {
            ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg1")))); // the next operation
        }
        g_releaseAfter = CMD_TEST_ENTER;
        g_releaseFrom = &sim;
        SetLinkSleepFunction(&ReleasingSleep);
        const Reply entered = Ask(CMD_TEST_ENTER);
        SetLinkSleepFunction(&RecordPause);
        g_releaseFrom = nullptr;
        if (reopened) {
            EXPECT_EQ(entered.rc, 0);
            EXPECT_EQ(entered.code, RadioReplyCode(CMD_TEST_ENTER));
        } else {
            // Still owed on the same device: the request waits for both, in vain, and is held back; once
            // they have come, it goes out.
            EXPECT_EQ(entered.rc, -1);
            EXPECT_EQ(LastRadioLinkFailure(), RadioLinkFailure::OutOfStep);
            sim.ReleaseReply();
            const Reply again = Ask(CMD_TEST_ENTER);
            EXPECT_EQ(again.rc, 0);
            EXPECT_EQ(again.code, RadioReplyCode(CMD_TEST_ENTER));
        }
        ExpectEachMeasureItsOwn({22, 33});
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}

// A press of PTT whose answer never comes, then the release, which goes out although the radio owes that
// answer: the one answer that comes is the release's own, and the presses after it get theirs. So too when
// the press's answer does come after all, late, before the release's own: each is known.
TEST_F(BackInStepTest, AReleaseAfterAPressNeverAnsweredGetsItsOwnAnswer) {
    for (const bool pressAnswered : {false, true}) {
        SCOPED_TRACE(pressAnswered ? "the press answered late, during the release's wait" : "never answered");
        sim.Replug();
        ASSERT_EQ(Ask(CMD_TEST_ENTER).rc, 0);
        if (pressAnswered) {
            sim.LateReplyTo(CMD_TEST_PTT, 700); // after its wait and the release's getting back in step
        } else {
            sim.FaultNextReply(RadioSimulator::ReplyFault::Withheld);
        }
        EXPECT_EQ(Ask(CMD_TEST_PTT, Bytes({1})).rc, -1);
        ASSERT_TRUE(sim.Test().ptt);
        const Reply released = Ask(CMD_TEST_PTT, Bytes({0}));
        EXPECT_EQ(released.rc, 0);
        EXPECT_EQ(released.code, RadioReplyCode(CMD_TEST_PTT));
        EXPECT_FALSE(sim.Test().ptt);
        for (const int on : {1, 0}) {
            const Reply pressed = Ask(CMD_TEST_PTT, Bytes({on}));
            EXPECT_EQ(pressed.rc, 0);
            EXPECT_EQ(sim.Test().ptt, on == 1);
        }
        ExpectEachMeasureItsOwn({22});
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}

// The radio hands its replies over in order: a reply that comes pays every reply owed before it, which will
// never come now, in each of the three places a reply is paid. Where one that never comes were still owed,
// the next request would wait for it in vain (and, but for a leave, not go out).
TEST_F(BackInStepTest, AReplyThatComesPaysEveryReplyOwedBeforeIt) {
    enum class Where { GettingBackInStep, InPlaceOfTheReply, AsTheRequestsOwn };
    const struct {
        Where where;
        const char* what;
    } cases[] = {
        {Where::GettingBackInStep, "a later owed reply read while the next request gets back in step"},
        {Where::InPlaceOfTheReply, "a later owed reply that comes in place of a request's own"},
        {Where::AsTheRequestsOwn, "the reply to a leave sent while an earlier one was owed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.Replug();
        ASSERT_EQ(Ask(CMD_TEST_ENTER).rc, 0);
        ASSERT_EQ(Ask(CMD_ADJUST_ENTER).rc, 0);
        // A release of PTT whose reply never comes is owed first.
        sim.FaultNextReply(RadioSimulator::ReplyFault::Withheld);
        EXPECT_EQ(Ask(CMD_TEST_PTT, Bytes({0})).rc, -1);
        switch (c.where) {
        case Where::GettingBackInStep: {
            // The leave's reply comes after its wait, while the next request gets back in step.
            sim.LateReplyTo(CMD_ADJUST_LEAVE, 350);
            EXPECT_EQ(Ask(CMD_ADJUST_LEAVE, Bytes({0})).rc, -1);
            const Reply measured = Ask(CMD_TEST_MEASURE, Bytes({7}));
            EXPECT_EQ(measured.rc, 0) << "held back for a reply that never comes";
            break;
        }
        case Where::InPlaceOfTheReply: {
            // The leave's reply is held until the next release of PTT has gone out: it comes in place of that
            // release's reply, and the release's own right after it, with no wait for the first release's.
            sim.HoldReplyTo(CMD_ADJUST_LEAVE);
            EXPECT_EQ(Ask(CMD_ADJUST_LEAVE, Bytes({0})).rc, -1);
            g_releaseAfter = CMD_TEST_PTT;
            g_releaseFrom = &sim;
            SetLinkSleepFunction(&ReleasingSleep);
            const int before = sim.TransferCount();
            const Reply released = Ask(CMD_TEST_PTT, Bytes({0}));
            SetLinkSleepFunction(&RecordPause);
            g_releaseFrom = nullptr;
            EXPECT_EQ(released.rc, 0);
            // One whole wait in vain, getting back in step before it went out, and then its reply at once.
            EXPECT_LT(sim.TransferCount() - before, g_nRetryCount + 50);
            break;
        }
        case Where::AsTheRequestsOwn: {
            const Reply left = Ask(CMD_ADJUST_LEAVE, Bytes({0}));
            EXPECT_EQ(left.rc, 0);
            const Reply measured = Ask(CMD_TEST_MEASURE, Bytes({7}));
            EXPECT_EQ(measured.rc, 0) << "held back for a reply that never comes";
            break;
        }
        }
        ExpectEachMeasureItsOwn({22, 33});
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}

// The frames of a reply the radio still owes, each within a whole wait of its own, however the reply pauses
// between them: one whose first frame comes while the next request gets back in step and whose others
// follow after a pause, and one that stopped after its first frame and goes on with a pause before each of
// the others. Nothing of it is left for the next request.
TEST_F(BackInStepTest, EveryFrameOfAnOwedReplyIsWaitedForHoweverItPauses) {
    const struct {
        const char* what;
        std::vector<int> readsBeforeFrame; // the receive waits 300 reads for each frame
    } cases[] = {
        {"the reply begins while the link gets back in step, and pauses after its first frame", {350, 100}},
        {"... and after its second", {350, 0, 100}},
        {"the reply stops after its first frame, and pauses before each of the others", {0, 350, 100}},
        {"... for almost a whole wait each", {0, 599, 299}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.Replug();
        ASSERT_EQ(Ask(CMD_TEST_ENTER).rc, 0);
        sim.LateFramesOf(CMD_TEST_READ_CHANNELS, c.readsBeforeFrame); // three frames
        EXPECT_EQ(Ask(CMD_TEST_READ_CHANNELS).rc, -1);
        EXPECT_EQ(LastRadioLinkFailure(), RadioLinkFailure::NoAnswer);
        ExpectEachMeasureItsOwn({22, 33});
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}

namespace {

// Counts the pauses and asks the calling thread's exchange to stop at the stopAt-th.
std::atomic<bool> g_stop{false};
std::atomic<int> g_pauses{0};
int g_stopAt = 0;
void StopAtPause(int) {
    if (++g_pauses == g_stopAt) {
        g_stop = true;
    }
}

} // namespace

// A stop ends getting back in step within one transfer, wherever it waits: the request does not go out, and
// what the radio owes stays owed, so the next request, without a stop, still waits for it and gets its own
// reply.
TEST_F(BackInStepTest, AStopEndsGettingBackInStepAndTheDebtStays) {
    const struct {
        const char* what;
        int stopAt; // the pause the stop comes at: the first is the pause before getting back in step
        int lateReads;
    } cases[] = {
        {"before anything is read", 1, 400},
        {"while the owed reply is waited for", 20, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.Replug();
        ASSERT_EQ(Ask(CMD_TEST_ENTER).rc, 0);
        sim.MeasureInTurn({11, 22});
        sim.LateReplyTo(CMD_TEST_MEASURE, c.lateReads);
        EXPECT_EQ(Ask(CMD_TEST_MEASURE, Bytes({7})).rc, -1);
        const int transfersBefore = sim.TransferCount();
        g_stop = false;
        g_pauses = 0;
        g_stopAt = c.stopAt;
        SetLinkSleepFunction(&StopAtPause);
        SetLinkStopFlag(&g_stop);
        EXPECT_EQ(Ask(CMD_TEST_MEASURE, Bytes({7})).rc, -1);
        SetLinkStopFlag(nullptr);
        SetLinkSleepFunction(&RecordPause);
        // The transfers before the stop, and none after it.
        EXPECT_EQ(sim.TransferCount() - transfersBefore, std::max(0, c.stopAt - 1));
        EXPECT_EQ(CommandsOf(CMD_TEST_MEASURE).size(), 1U); // the stopped request did not go out
        const Reply next = Ask(CMD_TEST_MEASURE, Bytes({7}));
        EXPECT_EQ(next.rc, 0);
        EXPECT_EQ(next.body, Bytes({0, 22}));
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
        sim.MeasureInTurn({});
        sim.ClearTranscript();
    }
}

// A frame the radio took while the program was told the transfer failed: the request did not go out as far
// as the program knows, but the radio answers it. That answer is read away before the next request.
TEST_F(BackInStepTest, ARequestThatDidNotGoOutWholeLeavesTheNextRequestItsOwnReply) {
    const struct {
        const char* what;
        uint8_t mode; // programming mode entered first; 0xFF: test mode
        uint16_t command;
        int frames;
        uint16_t next; // the request after it
        QByteArray nextBody;
    } cases[] = {
        {"a measure of one frame", 0xFF, CMD_TEST_MEASURE, 1, CMD_TEST_MEASURE, Bytes({7})},
        {"a block of three frames, the last one's status lost", 2, CMD_WRITE_BLOCK, 3, CMD_WRITE_BLOCK,
         QByteArray(1024, '\x22')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.Replug();
        if (c.mode == 0xFF) {
            ASSERT_EQ(Ask(CMD_TEST_ENTER).rc, 0);
        } else {
            Enter(c.mode);
        }
        sim.rssi = 11;
        sim.ClearTranscript();
        sim.TakeButFailTransfer(c.frames); // the request's last frame
        const QByteArray body = c.command == CMD_TEST_MEASURE ? Bytes({7}) : QByteArray(1024, '\x11');
        EXPECT_EQ(Ask(c.command, body).rc, -1);
        EXPECT_EQ(sim.CommandCodes(), std::vector<uint16_t>{c.command}); // the radio took it
        sim.rssi = 22;
        const Reply next = Ask(c.next, c.nextBody);
        EXPECT_EQ(next.rc, 0);
        EXPECT_EQ(next.code, RadioReplyCode(c.next));
        if (c.next == CMD_TEST_MEASURE) {
            EXPECT_EQ(next.body, Bytes({0, 22}));
        }
        const uint16_t leave = c.mode == 0xFF ? CMD_TEST_EXIT : CMD_EXIT_PROGRAM;
        const Reply exit = Ask(leave, c.mode == 0xFF ? QByteArray() : Bytes({1}));
        EXPECT_EQ(exit.rc, 0);
        EXPECT_EQ(exit.code, RadioReplyCode(leave));
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}

namespace {

void NoPause(int) {}

// One request on a device and its reply; false when either failed or the reply does not answer it.
bool AskOn(RadioDevice* device, uint16_t command, const QByteArray& body, QByteArray* reply) {
    if (SendRadioMessageOnHandle(device, command, static_cast<int>(body.size()),
                                 reinterpret_cast<const uint8_t*>(body.constData())) != 0) {
        return false;
    }
    uint16_t code = 0;
    uint16_t length = 0;
    const uint8_t* data = nullptr;
    if (ReceiveRadioMessageOnHandle(device, &code, &length, &data) != 0 || code != RadioReplyCode(command)) {
        return false;
    }
    *reply = data ? QByteArray(reinterpret_cast<const char*>(data), length) : QByteArray();
    return true;
}

} // namespace

// Radios worked on at once, each by a thread of its own that opens it anew for every operation (as the batch
// download's workers and the dialogs do): what an operation left on a radio is read away by the next
// operation on that radio.
TEST(RadioDebts, EachRadioKeepsWhatItsLastOperationLeftWhicheverThreadOpensItNext) {
    constexpr int kRadios = 4;
    std::vector<std::unique_ptr<RadioSimulator>> radios;
    for (int n = 0; n < kRadios; ++n) {
        radios.push_back(std::make_unique<RadioSimulator>());
    }
    SetLinkSleepFunction(&NoPause);
    SetRadioDeviceOpener([&radios](const QString& path) -> std::unique_ptr<RadioDevice> {
        const int n = path.mid(ScratchRadioPath(QStringLiteral("sg")).size()).toInt();
        return radios[static_cast<size_t>(n)]->MakeDevice();
    });
    std::atomic<int> wrong{0};
    const auto ask = &AskOn;
    std::vector<std::thread> threads;
    for (int n = 0; n < kRadios; ++n) {
        threads.emplace_back([&, n] {
            RadioSimulator& radio = *radios[static_cast<size_t>(n)];
            const QString path = ScratchRadioPath(QStringLiteral("sg%1").arg(n));
            QByteArray reply;
            auto device = OpenRadioDevice(path);
            wrong += ask(device.get(), CMD_TEST_ENTER, {}, &reply) ? 0 : 1;
            for (int round = 0; round < 20; ++round) {
                // An operation whose last reply comes after it ended...
                radio.rssi = static_cast<uint8_t>(round);
                radio.LateReplyTo(CMD_TEST_MEASURE, 320);
                device = OpenRadioDevice(path);
                wrong += ask(device.get(), CMD_TEST_MEASURE, Bytes({7}), &reply) ? 1 : 0;
                // ... and the next one, on a device opened anew.
                radio.rssi = static_cast<uint8_t>(100 + round);
                device = OpenRadioDevice(path);
                wrong += ask(device.get(), CMD_TEST_MEASURE, Bytes({7}), &reply) &&
                                 reply == Bytes({0, 100 + round})
                             ? 0
                             : 1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    SetRadioDeviceOpener({});
    SetLinkSleepFunction(nullptr);
    EXPECT_EQ(wrong.load(), 0);
    for (const auto& radio : radios) {
        EXPECT_TRUE(radio->Violations().isEmpty()) << radio->Violations().join(u'\n').toStdString();
    }
}

// The mark belongs to the radio, not to the name it was opened by: opened through a symbolic link to its
// node, a radio finds what an operation through the node itself left on it, and the other way round.
TEST(RadioDebts, ARadioOpenedThroughASymbolicLinkToItsNodeFindsWhatTheLastOperationLeft) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString node = dir.filePath(QStringLiteral("sg3"));
    const QString link = dir.filePath(QStringLiteral("radio"));
    QFile nodeFile(node);
    ASSERT_TRUE(nodeFile.open(QIODevice::WriteOnly));
    nodeFile.close();
    ASSERT_TRUE(QFile::link(node, link));
    RadioSimulator radio;
    SetLinkSleepFunction(&NoPause);
    SetRadioDeviceOpener([&radio](const QString&) { return radio.MakeDevice(); });
    const QString orders[][2] = {{node, link}, {link, node}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0].toStdString());
        radio.Replug();
        QByteArray reply;
        auto device = OpenRadioDevice(order[0]);
        ASSERT_TRUE(AskOn(device.get(), CMD_TEST_ENTER, {}, &reply));
        // An operation whose measure is answered after it ended...
        radio.MeasureInTurn({11, 22});
        radio.LateReplyTo(CMD_TEST_MEASURE, 320);
        EXPECT_FALSE(AskOn(device.get(), CMD_TEST_MEASURE, Bytes({7}), &reply));
        // ... and the next one, through the other name: it gets its own measure.
        device = OpenRadioDevice(order[1]);
        EXPECT_TRUE(AskOn(device.get(), CMD_TEST_MEASURE, Bytes({7}), &reply));
        EXPECT_EQ(reply, Bytes({0, 22}));
    }
    SetRadioDeviceOpener({});
    SetLinkSleepFunction(nullptr);
    EXPECT_TRUE(radio.Violations().isEmpty()) << radio.Violations().join(u'\n').toStdString();
}
