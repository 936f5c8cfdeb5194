#include "SimTestSupport.h"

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
