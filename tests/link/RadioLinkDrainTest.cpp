#include "SimTestSupport.h"

// A reply refused part-way leaves nothing of itself on the radio: the next exchange gets its own reply.

TEST_F(SimTest, AReplyRefusedAtALaterFrameIsReadAwaySoTheNextExchangeGetsItsOwnReply) {
    using F = RadioSimulator::ReplyFault;
    const struct {
        const char* what;
        F fault;
    } cases[] = {
        {"the second of three frames does not check", F::BadSecondFrameCheck},
        {"the second of three frames carries the wrong countdown", F::WrongCountdown},
        {"the last of three frames does not check", F::BadFrameCheck},
        {"the second of three frames checks but says it is the last", F::EarlyLastCountdown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Ask(CMD_TEST_ENTER).rc, 0);
        sim.ClearTranscript();
        sim.FaultNextReply(c.fault);
        EXPECT_EQ(Ask(CMD_TEST_READ_CHANNELS).rc, -1); // a reply of three frames
        int framesRead = 0;
        for (const auto& t : sim.Transfers()) {
            framesRead += !t.write && t.result == kLinkFrameSize ? 1 : 0;
        }
        EXPECT_EQ(framesRead, 3); // all of it, and no read waited for a frame that was not coming
        // The radio has nothing more to say, and the next request gets its own reply.
        const Reply next = Ask(CMD_EXIT_PROGRAM, Bytes({0}));
        EXPECT_EQ(next.rc, 0);
        EXPECT_EQ(next.code, RadioReplyCode(CMD_EXIT_PROGRAM));
        const Reply after = Ask(CMD_TEST_ENTER);
        EXPECT_EQ(after.rc, 0);
        EXPECT_EQ(after.code, RadioReplyCode(CMD_TEST_ENTER));
    }
}

// A reply that did not come whole and right after its request is never taken for the reply to a later
// request: the radio may still hand it over (late, or the rest of it), and the next exchange first reads away
// everything the radio holds.
TEST_F(SimTest, AReplyThatCameLateOrSpoiltAtItsFirstFrameDoesNotAnswerTheNextRequest) {
    using F = RadioSimulator::ReplyFault;
    const struct {
        const char* what;
        F fault;
    } cases[] = {
        {"the reply comes after the wait for it ended", F::Late},
        {"the first of three frames does not check", F::BadFirstFrameCheck},
    };
    const QByteArray rssiRequest = Bytes({7});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Ask(CMD_TEST_ENTER).rc, 0);
        sim.ClearTranscript();
        sim.FaultNextReply(c.fault);
        EXPECT_EQ(Ask(CMD_TEST_READ_CHANNELS).rc, -1); // a reply of three frames
        // Each later request gets its own reply.
        for (int k = 0; k < 2; ++k) {
            const Reply next = Ask(CMD_TEST_MEASURE, rssiRequest);
            EXPECT_EQ(next.rc, 0);
            EXPECT_EQ(next.code, RadioReplyCode(CMD_TEST_MEASURE));
            EXPECT_EQ(next.body, Bytes({0, sim.rssi}));
        }
        const Reply channels = Ask(CMD_TEST_READ_CHANNELS);
        EXPECT_EQ(channels.rc, 0);
        EXPECT_EQ(channels.code, RadioReplyCode(CMD_TEST_READ_CHANNELS));
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}
