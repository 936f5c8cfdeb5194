#include "SimTestSupport.h"

// The simulator's transcript: cleared together with the transfer count, and left out entirely by a
// simulator that does not keep it, which still answers, counts and checks what it is sent.

TEST_F(SimTest, ClearingTheTranscriptStartsTheTransferCountAgain) {
    ASSERT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({0})).rc, 0);
    ASSERT_GT(sim.TransferCount(), 0);
    sim.ClearTranscript();
    EXPECT_EQ(sim.TransferCount(), 0);
    EXPECT_TRUE(sim.Transfers().empty());
    EXPECT_TRUE(sim.Commands().empty());
    // Scripted faults count from the clear: the first transfer after it is refused.
    sim.FailWithScsiStatus(1, 1);
    EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({0})).rc, 0);
    ASSERT_FALSE(sim.Transfers().empty());
    EXPECT_EQ(sim.Transfers()[0].result, -2);
    EXPECT_EQ(sim.TransferCount(), static_cast<int>(sim.Transfers().size()));
}

TEST_F(SimTest, WithoutItsTranscriptTheRadioAnswersAndCountsButRecordsNothing) {
    const Reply kept = Ask(CMD_EXIT_PROGRAM, Bytes({0}));
    const int transfersKept = sim.TransferCount();
    sim.ClearTranscript();
    sim.KeepTranscript(false);
    const Reply unkept = Ask(CMD_EXIT_PROGRAM, Bytes({0}));
    EXPECT_EQ(unkept.rc, kept.rc);
    EXPECT_EQ(unkept.code, kept.code);
    EXPECT_EQ(sim.TransferCount(), transfersKept);
    EXPECT_TRUE(sim.Transfers().empty());
    EXPECT_TRUE(sim.Commands().empty());
    EXPECT_TRUE(sim.TranscriptText().isEmpty());
    sim.KeepTranscript(true);
    EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({0})).rc, 0);
    EXPECT_EQ(sim.Commands().size(), 1u);
}
