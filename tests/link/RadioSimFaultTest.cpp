#include "SimTestSupport.h"

#include <chrono>

// One test per scripted fault of the simulator, showing what the link makes of it.

TEST_F(SimTest, FaultScsiStatusIsRetriedByMessagesButNotByRawReads) {
    sim.FailWithScsiStatus(1, 2); // the first frame is refused twice
    const Reply r = Ask(CMD_EXIT_PROGRAM, Bytes({0}));
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.code, 0x8046);
    EXPECT_EQ(Pauses(), (std::vector<int>{5, 5}));
    const auto t = sim.Transfers();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].result, -2);
    EXPECT_EQ(t[1].result, -2);
    EXPECT_EQ(t[2].result, 0);
    EXPECT_EQ(t[3].result, 512);

    // The reply's read refused with a SCSI status is read again.
    sim.FailWithScsiStatus(sim.TransferCount() + 2, 3);
    EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({0})).rc, 0);

    // RawReadRetry gives up at the first SCSI error.
    ASSERT_EQ(Ask(CMD_LOAD_LANGUAGE, U32(4)).rc, 0);
    ASSERT_TRUE(SendRaw(QByteArray(4, 'x')));
    sim.FailWithScsiStatus(sim.TransferCount() + 1, 1);
    EXPECT_TRUE(StatusPacket().isEmpty());
    EXPECT_EQ(StatusPacket(), Bytes({0xC2, 0x80, 0x00})); // still there afterwards

    // 300 refusals end the send.
    Pauses().clear();
    sim.FailWithScsiStatus(sim.TransferCount() + 1, 300);
    EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({0})).rc, -1);
    EXPECT_EQ(Pauses().size(), 299u);
}

TEST_F(SimTest, FaultUnpluggingEndsTheExchangeAtOnce) {
    std::vector<uint8_t> block(1024, 0x22);
    ASSERT_EQ(Ask(CMD_ENTER_PROGRAM, Bytes({2})).rc, 0);
    sim.UnplugAtTransfer(sim.TransferCount() + 2); // the second frame of the next block
    EXPECT_EQ(SendRadioMessage(CMD_WRITE_BLOCK, 1024, block.data()), -1);
    const int after = sim.TransferCount();
    EXPECT_EQ(sim.Transfers().back().result, -1);
    EXPECT_TRUE(Pauses().empty());
    // Nothing more is tried on a receive either.
    uint16_t cmd, len;
    const uint8_t* data;
    EXPECT_EQ(ReceiveRadioMessage(&cmd, &len, &data), -1);
    EXPECT_EQ(sim.TransferCount(), after + 1);
    uint8_t status[3];
    EXPECT_FALSE(RawReadRetry(status, 3));
    sim.Replug();
    EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({1})).rc, 0);
}

TEST_F(SimTest, FaultNotReadyReadsAreWaitedForUpToTheRetryLimit) {
    sim.NotReadyReads(40);
    EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({0})).rc, 0);
    EXPECT_EQ(Pauses().size(), 40u);
    Pauses().clear();
    sim.NotReadyReads(25, true); // as SCSI errors
    EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({0})).rc, 0);
    EXPECT_EQ(Pauses().size(), 25u);
    sim.NotReadyReads(300);
    EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({0})).rc, -1);
}

TEST_F(SimTest, FaultSpoiledRepliesAreRefused) {
    using F = RadioSimulator::ReplyFault;
    struct Case {
        const char* what;
        F fault;
        uint16_t command;
        QByteArray body;
    };
    const Case cases[] = {
        {"bad frame check", F::BadFrameCheck, CMD_EXIT_PROGRAM, Bytes({0})},
        {"bad frame check, last of three", F::BadFrameCheck, CMD_TEST_READ_CHANNELS, {}},
        {"bad start byte", F::BadStartByte, CMD_EXIT_PROGRAM, Bytes({0})},
        {"bad message check", F::BadMessageCheck, CMD_TEST_READ_CHANNELS, {}},
        {"wrong countdown, one frame", F::WrongCountdown, CMD_EXIT_PROGRAM, Bytes({0})},
        {"wrong countdown, three frames", F::WrongCountdown, CMD_TEST_READ_CHANNELS, {}},
        {"too many frames", F::TooManyFrames, CMD_EXIT_PROGRAM, Bytes({0})},
        {"length overrun", F::LengthOverrun, CMD_EXIT_PROGRAM, Bytes({0})},
        {"length overrun, three frames", F::LengthOverrun, CMD_TEST_READ_CHANNELS, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RadioSimulator fresh;
        CloseRadioDisk();
        g_hUsbDisk = fresh.MakeDevice();
        Ask(CMD_TEST_ENTER);
        fresh.FaultNextReply(c.fault);
        EXPECT_EQ(Ask(c.command, c.body).rc, -1);
        CloseRadioDisk();
    }
}

TEST_F(SimTest, FaultTooManyFramesIsRefusedAndItsFramesAreDropped) {
    // Ten frames of 'A' announced and sent: the receiver refuses the reply at its first frame (under the
    // address sanitizer a copy past the 2,100-byte buffer would stop the test) and reads the nine others
    // away.
    sim.FaultNextReply(RadioSimulator::ReplyFault::TooManyFrames);
    EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({0})).rc, -1);
    EXPECT_EQ(LastRadioLinkFailure(), RadioLinkFailure::LinkError);
    int frames = 0;
    for (const auto& t : sim.Transfers()) {
        frames += !t.write && t.result == kLinkFrameSize ? 1 : 0;
    }
    EXPECT_EQ(frames, 10);
    // Nothing of the refused reply is left for the next receive, which finds the radio with nothing to say.
    uint16_t cmd, len;
    const uint8_t* data;
    EXPECT_EQ(ReceiveRadioMessage(&cmd, &len, &data), -1);
    EXPECT_EQ(LastRadioLinkFailure(), RadioLinkFailure::NoAnswer);
    EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({0})).rc, 0);
}

TEST_F(SimTest, FaultWrongReplyCodeReachesTheCaller) {
    sim.FaultNextReply(RadioSimulator::ReplyFault::WrongReplyCode);
    const Reply r = Ask(CMD_ENTER_PROGRAM, Bytes({0}));
    EXPECT_EQ(r.rc, 0); // the link delivers it; the caller compares the code
    EXPECT_EQ(r.code, CMD_ENTER_PROGRAM);
    EXPECT_NE(r.code, RadioReplyCode(CMD_ENTER_PROGRAM));
}

TEST_F(SimTest, FaultSlowRepliesStillArrive) {
    sim.SetTransferDelay(15);
    const auto start = std::chrono::steady_clock::now();
    const Reply r = Ask(CMD_TEST_ENTER);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.body, Bytes({0}));
    EXPECT_GE(took, std::chrono::milliseconds(30)); // a write and a read, each 15 ms
}

// A held reply: the request is taken and acted on, but nothing is ready however often the radio is read, and
// a request that comes meanwhile is taken too and answered after it; the release hands both over in order.
TEST_F(SimTest, FaultAHeldReplyComesOnlyWhenReleasedAndTheRequestsBehindItAreTaken) {
    const auto send = [this](uint16_t command, const QByteArray& body) {
        uint8_t message[kRadioMessageBufferSize];
        const int length = BuildRadioMessage(command, reinterpret_cast<const uint8_t*>(body.constData()),
                                             static_cast<uint16_t>(body.size()), message);
        uint8_t frame[kLinkFrameSize];
        BuildLinkFrame(message, length, 0, 1, frame);
        return sim.Write(ScsiCdb{{kScsiRadioWrite}}, frame, kLinkFrameSize);
    };
    const auto read = [this] {
        uint8_t frame[kLinkFrameSize];
        const int n = sim.Read(ScsiCdb{{kScsiRadioRead}}, frame, kLinkFrameSize);
        return n == kLinkFrameSize ? static_cast<int>(frame[12 + 1] << 8 | frame[12 + 2]) : n;
    };
    sim.HoldReplyTo(CMD_TEST_PTT);
    ASSERT_EQ(send(CMD_TEST_ENTER, {}), 0);
    EXPECT_EQ(read(), RadioReplyCode(CMD_TEST_ENTER));
    EXPECT_FALSE(sim.HoldingReply());
    ASSERT_EQ(send(CMD_TEST_PTT, Bytes({1})), 0);
    EXPECT_TRUE(sim.HoldingReply());
    EXPECT_EQ(sim.Modes(), QStringLiteral("test keyed"));
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(read(), 0) << i;
    }
    ASSERT_EQ(send(CMD_TEST_EXIT, {}), 0);
    EXPECT_EQ(sim.Modes(), QStringLiteral("normal"));
    EXPECT_EQ(sim.StateText(), QStringLiteral("normal\nholding a reply"));
    EXPECT_EQ(read(), 0);
    sim.ReleaseReply();
    EXPECT_FALSE(sim.HoldingReply());
    EXPECT_EQ(read(), RadioReplyCode(CMD_TEST_PTT));
    EXPECT_EQ(read(), RadioReplyCode(CMD_TEST_EXIT));
    EXPECT_EQ(read(), 0);
    EXPECT_TRUE(sim.Violations().isEmpty());
}
