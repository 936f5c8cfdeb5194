// The link on a flaky radio: short frame reads, failed blocks and a stop while the radio keeps the program
// waiting. The radio is the simulator, behind a wrapper that spoils some of its transfers.
#include "SimTestSupport.h"

#include "link/BlockTransfer.h"

#include <algorithm>
#include <cstring>

namespace {

// Passes every transfer to the simulator, but every shortEvery-th frame the radio hands over arrives short by
// its last two bytes the first time it is read; the next read brings the whole frame.
class ShortReadingRadio : public RadioDevice {
public:
    ShortReadingRadio(RadioSimulator& sim, int shortEvery) : m_sim(sim), m_every(shortEvery) {}

    int Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) override {
        return m_sim.Write(cdb, data, length);
    }
    int Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) override {
        if (!m_pending.isEmpty()) {
            std::memcpy(data, m_pending.constData(), kLinkFrameSize);
            m_pending.clear();
            return kLinkFrameSize;
        }
        const int rc = m_sim.Read(cdb, data, length);
        if (rc == kLinkFrameSize && ++m_frames % m_every == 0) {
            m_pending = QByteArray(reinterpret_cast<const char*>(data), kLinkFrameSize);
            data[510] = 0;
            data[511] = 0;
            ++shortReads;
            return 510;
        }
        return rc;
    }

    int shortReads = 0;

private:
    RadioSimulator& m_sim;
    int m_every;
    int m_frames = 0;
    QByteArray m_pending;
};

// A codeplug whose bytes 493 and 494 of every 1,024-byte block are equal: in a block reply they are the last
// two bytes of the first frame, so losing them changes neither the frame's nor the message's check.
QByteArray EqualFrameTailCodeplug(int n) {
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i) {
        bytes[i] = static_cast<char>(i * 7 + 3);
    }
    for (int block = 0; block + 495 <= n; block += CBlockTransfer::kBlockSize) {
        bytes[block + 493] = 0x5A;
        bytes[block + 494] = 0x5A;
    }
    for (int i = 0; i < 4; ++i) {
        bytes[24 + i] = static_cast<char>(static_cast<uint32_t>(n) >> (8 * i) & 0xFF);
    }
    return bytes;
}

class FlakyLinkTest : public SimTest {};

} // namespace

TEST_F(FlakyLinkTest, AShortFrameReadIsReadAgainAndTheReadEndsDoneWithTheRightBytes) {
    const QByteArray stored = EqualFrameTailCodeplug(8 * 1024);
    sim.SetStoredCodeplug(stored);
    Enter(0);
    auto radio = std::make_unique<ShortReadingRadio>(sim, 3);
    ShortReadingRadio* flaky = radio.get();
    g_hUsbDisk = std::move(radio);
    CBlockTransfer transfer;
    EXPECT_EQ(transfer.RunRead(), CBlockTransfer::Outcome::Done);
    EXPECT_GT(flaky->shortReads, 3);
    EXPECT_TRUE(transfer.Received() == stored);
    EXPECT_EQ(sim.ProgrammingMode(), -1);
}

TEST_F(FlakyLinkTest, ShortReadsCountAsNothingReadyUpToTheRetryLimit) {
    ScriptedDevice device;
    for (int i = 0; i < 300; ++i) {
        device.readSteps.push_back(
            {511, QByteArray(511, '\0')}); // zeros XOR to zero: a perfect-looking piece
    }
    uint16_t cmd = 0, len = 0;
    const uint8_t* data = nullptr;
    EXPECT_EQ(ReceiveRadioMessageOnHandle(&device, &cmd, &len, &data), -1);
    EXPECT_EQ(device.reads, 300);
    EXPECT_EQ(Pauses().size(), 299u);
}

TEST_F(FlakyLinkTest, AFailedBlockTellsTheRadioOnceToLeaveProgrammingMode) {
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        sim.Replug();
        sim.ClearTranscript();
        sim.SetStoredCodeplug(EqualFrameTailCodeplug(4096));
        Enter(write ? 2 : 0);
        sim.FaultNextReply(RadioSimulator::ReplyFault::BadMessageCheck); // the first block's reply
        CBlockTransfer transfer;
        EXPECT_EQ(write ? transfer.RunWrite(EqualFrameTailCodeplug(4096)) : transfer.RunRead(),
                  CBlockTransfer::Outcome::Failed);
        const auto exits = CommandsOf(CMD_EXIT_PROGRAM);
        ASSERT_EQ(exits.size(), 1u);
        EXPECT_EQ(exits[0].body, QByteArray(1, '\1'));
        EXPECT_EQ(sim.ProgrammingMode(), -1);
        EXPECT_EQ(sim.Commands().back().code, CMD_EXIT_PROGRAM);
    }
}

namespace {

// The user presses Stop during the 20th pause of the radio's "not ready".
CBlockTransfer* g_stopTarget = nullptr;
RadioSimulator* g_stopSim = nullptr;
int g_pausesSeen = 0;
int g_transfersAtStop = -1;

void StopOnTwentiethPause(int) {
    if (++g_pausesSeen == 20 && g_stopTarget != nullptr) {
        g_transfersAtStop = g_stopSim->TransferCount();
        g_stopTarget->Stop();
    }
}

} // namespace

TEST_F(FlakyLinkTest, StopIsHonouredWithinOneTransferWhileTheRadioIsNotReady) {
    sim.SetStoredCodeplug(EqualFrameTailCodeplug(8 * 1024));
    Enter(0);
    sim.NotReadyReads(250); // the first block's reply comes only after 250 reads
    CBlockTransfer transfer;
    g_stopTarget = &transfer;
    g_stopSim = &sim;
    g_pausesSeen = 0;
    SetLinkSleepFunction(&StopOnTwentiethPause);
    const CBlockTransfer::Outcome outcome = transfer.RunRead();
    SetLinkSleepFunction(&RecordPause);
    g_stopTarget = nullptr;
    EXPECT_EQ(outcome, CBlockTransfer::Outcome::Stopped);
    ASSERT_GE(g_transfersAtStop, 0);
    // After the stop the block request waits no more: its reply still comes, and before the abort goes out
    // the reads take it away (that reply, then one read that finds nothing), so that the abort gets its own.
    const auto transfers = sim.Transfers();
    std::vector<int> readsAfterStop;
    for (size_t i = static_cast<size_t>(g_transfersAtStop); i < transfers.size() && !transfers[i].write;
         ++i) {
        readsAfterStop.push_back(transfers[i].result);
    }
    const auto frames = std::count(readsAfterStop.begin(), readsAfterStop.end(), kLinkFrameSize);
    EXPECT_EQ(frames, 3); // the block's reply, all of it
    ASSERT_GE(readsAfterStop.size(), 4u);
    EXPECT_EQ(readsAfterStop.back(), 0);
    EXPECT_EQ(readsAfterStop[readsAfterStop.size() - 2], kLinkFrameSize);
    EXPECT_EQ(CommandsOf(CMD_EXIT_PROGRAM).back().replyCode, RadioReplyCode(CMD_EXIT_PROGRAM));
    const auto exits = CommandsOf(CMD_EXIT_PROGRAM);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].body, QByteArray(1, '\1'));
    EXPECT_EQ(sim.ProgrammingMode(), -1);
    EXPECT_TRUE(transfer.Received().isEmpty());
}
