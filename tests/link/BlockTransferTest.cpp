// The block loops of a codeplug transfer against the radio simulator: sizes, the announced total, stop and
// failures.
#include "SimTestSupport.h"

#include "link/BlockTransfer.h"
#include "support/WaitUntil.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>

namespace {

// A codeplug of n bytes that announces its own length at bytes 24 to 27.
QByteArray Codeplug(int n, int announced = -1) {
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i) {
        bytes[i] = static_cast<char>(i * 7 + 3);
    }
    const uint32_t total = announced < 0 ? static_cast<uint32_t>(n) : static_cast<uint32_t>(announced);
    for (int i = 0; i < 4; ++i) {
        bytes[24 + i] = static_cast<char>(total >> (8 * i) & 0xFF);
    }
    return bytes;
}

class BlockTransferTest : public SimTest {};

TEST_F(BlockTransferTest, WriteSendsWholeBlocksAndARestAndEndsProgrammingNormally) {
    struct Case {
        int size;
        int blocks;
        int lastBlock;
        int range;
    };
    for (const Case c : {Case{2048, 2, 1024, 2}, Case{2049, 3, 1, 2}, Case{100, 1, 100, 0}}) {
        sim.ClearTranscript();
        Enter(2);
        CBlockTransfer transfer;
        QSignalSpy range(&transfer, &CBlockTransfer::RangeChanged);
        const QByteArray file = Codeplug(c.size);
        EXPECT_EQ(transfer.RunWrite(file), CBlockTransfer::Outcome::Done) << c.size;
        const auto blocks = CommandsOf(CMD_WRITE_BLOCK);
        ASSERT_EQ(static_cast<int>(blocks.size()), c.blocks) << c.size;
        EXPECT_EQ(blocks.back().body.size(), c.lastBlock);
        ASSERT_EQ(range.size(), 1);
        EXPECT_EQ(range[0][0].toInt(), c.range);
        EXPECT_EQ(sim.StoredCodeplug(), file);
        EXPECT_EQ(sim.Commands().back().body, QByteArray(1, '\0')); // normal end
        EXPECT_EQ(sim.ProgrammingMode(), -1);
        EXPECT_EQ(transfer.Requests(), c.blocks + 1);
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}

TEST_F(BlockTransferTest, ReadStopsAtTheAnnouncedTotal) {
    const QByteArray stored = Codeplug(5000);
    sim.SetStoredCodeplug(stored);
    Enter(0);
    CBlockTransfer transfer;
    EXPECT_EQ(transfer.RunRead(), CBlockTransfer::Outcome::Done);
    EXPECT_EQ(transfer.Received(), stored);
    EXPECT_EQ(CommandsOf(CMD_READ_BLOCK).size(), 5u);
    EXPECT_EQ(sim.ProgrammingMode(), -1);
}

TEST_F(BlockTransferTest, ARadioSendingMoreOrLessThanItAnnouncedCannotKeepTheReadGoing) {
    struct Case {
        int stored;
        int announced;
        CBlockTransfer::Outcome outcome;
    };
    const Case cases[] = {
        {5000, 1500, CBlockTransfer::Outcome::BadSize},             // blocks beyond the total
        {5000, 20 * 1024 * 1024, CBlockTransfer::Outcome::BadSize}, // more than the buffer holds
        {5000, 100, CBlockTransfer::Outcome::BadSize},              // less than its own first block
        {5000, 9000, CBlockTransfer::Outcome::Failed},              // runs dry before the total
        {20, 20, CBlockTransfer::Outcome::BadSize},                 // no room for the total
    };
    for (const Case& c : cases) {
        sim.ClearTranscript();
        sim.SetStoredCodeplug(c.stored >= 28 ? Codeplug(c.stored, c.announced) : QByteArray(c.stored, 'x'));
        Enter(0);
        CBlockTransfer transfer;
        EXPECT_EQ(transfer.RunRead(), c.outcome) << c.announced;
        EXPECT_LE(transfer.Received().size(), std::max(c.announced, 0)) << c.announced;
        EXPECT_LE(CommandsOf(CMD_READ_BLOCK).size(), 9u);
        if (c.outcome == CBlockTransfer::Outcome::BadSize) {
            // The radio still answers: it is let go with an abort.
            EXPECT_EQ(sim.Commands().back().code, CMD_EXIT_PROGRAM);
            EXPECT_EQ(sim.Commands().back().body, QByteArray(1, '\1'));
            EXPECT_EQ(sim.ProgrammingMode(), -1);
        }
        sim.Replug();
    }
}

TEST_F(BlockTransferTest, AFailedBlockEndsTheLoopWithoutAnExitCommand) {
    sim.SetStoredCodeplug(Codeplug(5000));
    Enter(0);
    sim.UnplugAtTransfer(sim.TransferCount() + 5);
    CBlockTransfer transfer;
    EXPECT_EQ(transfer.RunRead(), CBlockTransfer::Outcome::Failed);
    for (const auto& c : sim.Commands()) {
        EXPECT_NE(c.code, CMD_EXIT_PROGRAM);
    }
}

// A block whose reply comes later than the abort's getting back in step: the radio is still told to leave
// programming mode, and the read fails for what the block request met (no answer), not for the late block
// reply the abort then gets in place of its own.
TEST_F(BlockTransferTest, TheAbortAfterABlockWithoutAnswerKeepsItsReason) {
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        sim.Replug();
        ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg1"))));
        sim.SetStoredCodeplug(Codeplug(5000));
        sim.ClearTranscript();
        Enter(write ? 2 : 0);
        sim.LateReplyTo(write ? CMD_WRITE_BLOCK : CMD_READ_BLOCK, 700, 2);
        CBlockTransfer transfer;
        EXPECT_EQ(write ? transfer.RunWrite(Codeplug(5000)) : transfer.RunRead(),
                  CBlockTransfer::Outcome::Failed);
        EXPECT_EQ(transfer.LastFailure(), CBlockTransfer::Failure::NoAnswer);
        const auto exits = CommandsOf(CMD_EXIT_PROGRAM);
        ASSERT_EQ(exits.size(), 1U);
        EXPECT_EQ(exits.front().body, Bytes({1})); // the abort
        EXPECT_EQ(sim.ProgrammingMode(), -1);
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}

// A block request whose frame the radio took while the program was told the transfer failed: whichever
// frame it was, the loop fails for the link and the radio ends out of programming mode. Cut after its first
// or second frame, a block of three leaves the radio holding the start of it, which the abort's first frame
// only ends: the abort goes out once more.
TEST_F(BlockTransferTest, ABlockTakenButToldFailedStillEndsProgrammingMode) {
    struct Case {
        bool write;
        int frame; // of the block request's frames, from 1
        int aborts;
    };
    for (const Case c : {Case{true, 1, 2}, Case{true, 2, 2}, Case{true, 3, 1}, Case{false, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << (c.write ? "write" : "read") << ", frame " << c.frame);
        sim.Replug();
        ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg1"))));
        sim.SetStoredCodeplug(Codeplug(5000));
        Enter(c.write ? 2 : 0);
        sim.ClearTranscript();
        // The second block's request: the first request's frames and its reply's come before it (a block
        // takes three frames).
        sim.TakeButFailTransfer(3 + 1 + c.frame);
        CBlockTransfer transfer;
        EXPECT_EQ(c.write ? transfer.RunWrite(Codeplug(5000)) : transfer.RunRead(),
                  CBlockTransfer::Outcome::Failed);
        EXPECT_EQ(transfer.LastFailure(), CBlockTransfer::Failure::LinkError);
        EXPECT_EQ(sim.ProgrammingMode(), -1);
        const auto exits = CommandsOf(CMD_EXIT_PROGRAM);
        ASSERT_EQ(static_cast<int>(exits.size()), 1); // the radio took one abort
        EXPECT_EQ(exits.front().body, Bytes({1}));
        const QByteArray abortMessage = Bytes({0x13, 0x00, 0x46, 0x00, 0x01, 0x01, 0x00, 0x46, 0x31});
        int abortsSent = 0;
        for (const auto& t : sim.Transfers()) {
            abortsSent += t.write && t.data.mid(kLinkFrameHeaderSize, abortMessage.size()) == abortMessage;
        }
        EXPECT_EQ(abortsSent, c.aborts);
        // The radio found fault only with the frame that ended the cut message.
        EXPECT_EQ(sim.Violations().size(), c.aborts - 1) << sim.Violations().join(u'\n').toStdString();
    }
}

// A loop on a radio that still owes the reply to an earlier request, which the link waited for in vain: the
// block request does not go out, the failure says why, and the radio is still told to leave programming mode.
TEST_F(BlockTransferTest, ALoopOnARadioStillOwingAnEarlierReplyFailsForThatAndLetsTheRadioGo) {
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        sim.Replug();
        ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg1"))));
        sim.SetStoredCodeplug(Codeplug(5000));
        Enter(write ? 2 : 0);
        sim.ClearTranscript();
        sim.LateReplyTo(CMD_READ_BLOCK, 5000);
        EXPECT_EQ(Ask(CMD_READ_BLOCK).rc, -1); // its reply comes later than this wait and the next one
        CBlockTransfer transfer;
        EXPECT_EQ(write ? transfer.RunWrite(Codeplug(5000)) : transfer.RunRead(),
                  CBlockTransfer::Outcome::Failed);
        EXPECT_EQ(transfer.LastFailure(), CBlockTransfer::Failure::OutOfStep);
        EXPECT_EQ(sim.CommandCodes(), (std::vector<uint16_t>{CMD_READ_BLOCK, CMD_EXIT_PROGRAM}));
        EXPECT_EQ(sim.ProgrammingMode(), -1);
    }
}

TEST_F(BlockTransferTest, StopOnTheWorkerSendsTheAbortAndReportsStopped) {
    sim.SetStoredCodeplug(Codeplug(200 * 1024));
    Enter(0);
    CBlockTransfer transfer;
    // The radio holds the read's twentieth transfer until the stop has been asked.
    auto hold = sim.HoldTransfers(sim.TransferCount() + 20);
    // The signals come from the worker thread.
    std::atomic<int> progress{0};
    std::atomic<int> outcome{-1};
    QObject::connect(&transfer, &CBlockTransfer::Progress, [&](int) { ++progress; });
    QObject::connect(&transfer, &CBlockTransfer::Finished,
                     [&](CBlockTransfer::Outcome o) { outcome = static_cast<int>(o); });
    ASSERT_TRUE(transfer.StartRead());
    EXPECT_FALSE(transfer.StartRead()); // one loop at a time
    ASSERT_TRUE(WaitUntil([&] { return sim.Holding(); }));
    ASSERT_TRUE(PostedEventsHandled()); // the progress of the blocks before it
    EXPECT_GT(progress, 3);
    transfer.Stop();
    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return outcome >= 0; }));
    transfer.Join();
    EXPECT_EQ(outcome, static_cast<int>(CBlockTransfer::Outcome::Stopped));
    EXPECT_EQ(sim.Commands().back().code, CMD_EXIT_PROGRAM);
    EXPECT_EQ(sim.Commands().back().body, QByteArray(1, '\1'));
    EXPECT_LT(transfer.Received().size(), 200 * 1024);
}

TEST(RadioLogLine, FormatsCommandLengthAndBody) {
    const uint8_t body[] = {0x00, 0xAB};
    EXPECT_EQ(RadioLogLine('S', 0x45, 2, body), QStringLiteral("S:0x0045  0x02  00AB\r\n"));
    EXPECT_EQ(RadioLogLine('S', 0x4B, 0, nullptr), QStringLiteral("S:0x004B  0x00  \r\n"));
    const QByteArray big(300, '\x11');
    const QString reply = RadioLogLine('R', 0x804B, 300, reinterpret_cast<const uint8_t*>(big.constData()));
    EXPECT_TRUE(reply.startsWith(QStringLiteral("R:0x804B  0x012C  1111"))) << reply.toStdString();
}

} // namespace

namespace {

// Stops a transfer at the given retry pause of its link.
std::atomic<CBlockTransfer*> g_stopping{nullptr};
std::atomic<int> g_pausesBeforeStop{0};
void StopTransferAtPause(int) {
    if (--g_pausesBeforeStop == 0 && g_stopping.load() != nullptr) {
        g_stopping.load()->Stop();
    }
}

} // namespace

// A stop cuts the wait for a block's reply short, but the radio still answers, at once after the stop or
// only after the abort went out: that reply is read away before the abort, or the abort's own after it, so
// that the next read, which opens the radio anew as the next dialog does, enters programming mode without the
// radio being plugged in again.
TEST_F(BlockTransferTest, AReadStoppedWhileTheRadioIsSlowToAnswerLeavesTheNextReadInStep) {
    const QByteArray stored = Codeplug(3000);
    sim.SetStoredCodeplug(stored);
    for (const int lateReads : {300, 700}) {
        SCOPED_TRACE(lateReads);
        Enter(0);
        sim.lateReplyReads = lateReads;
        sim.FaultNextReply(RadioSimulator::ReplyFault::None); // the first block comes at once
        sim.FaultNextReply(RadioSimulator::ReplyFault::Late); // the second's reply comes after the stop
        {
            CBlockTransfer stopped;
            g_stopping = &stopped;
            g_pausesBeforeStop = 20;
            SetLinkSleepFunction(&StopTransferAtPause);
            EXPECT_EQ(stopped.RunRead(), CBlockTransfer::Outcome::Stopped);
            SetLinkSleepFunction(&RecordPause);
            g_stopping = nullptr;
        }
        EXPECT_EQ(sim.ProgrammingMode(), -1); // the abort was taken
        const auto commands = sim.Commands();
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.back().code, CMD_EXIT_PROGRAM);

        // The next read, as the dialog starts it: the radio opened anew, programming mode, the blocks, the
        // normal end.
        ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg1"))));
        const Reply entered = Ask(CMD_ENTER_PROGRAM, QByteArray(1, '\0'));
        ASSERT_EQ(entered.code, RadioReplyCode(CMD_ENTER_PROGRAM));
        CBlockTransfer again;
        EXPECT_EQ(again.RunRead(), CBlockTransfer::Outcome::Done);
        EXPECT_EQ(again.Received(), stored);
        EXPECT_EQ(sim.ProgrammingMode(), -1);
        EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    }
}
