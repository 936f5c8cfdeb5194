/*
 * Exercises the radio link from single transfers with retry, through framed messages, up to
 * opening the device node and picking its path. Scripted devices feed fixed results to the retry
 * and send code, while timed devices measure how transfers on two threads overlap. Simulated
 * radios answer whole messages, either through the shared open handle or through devices passed in
 * directly. The open handle, the busy count, the recorded pauses and the disk path are shared
 * state, so the tests clear or set what they depend on before checking it.
 */
#include "LinkTestSupport.h"
#include "link/RadioDiskPath.h"
#include "platform/RadioDisks.h"

#include "radiosim/RadioSimulator.h"
#include "support/OrdinaryUser.h"
#include "support/ScratchRadioPath.h"

#include <QFile>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

// A result of -2 is tried again after a pause, while -1 ends the write at once. The results -2,
// -2, 0 therefore give three writes and two pauses of 5.
TEST_F(LinkTest, WriteRetryCountsScsiErrorsAndStopsAtDeviceFailures) {
    uint8_t buffer[512] = {};
    {
        ScriptedDevice device;
        device.writeResults = {-2, -2, 0};
        EXPECT_TRUE(RawWriteRetryOnHandle(&device, buffer, 512));
        EXPECT_EQ(device.writes, 3);
        EXPECT_EQ(Pauses(), (std::vector<int>{5, 5}));
    }
    {
        Pauses().clear();
        ScriptedDevice device;
        device.writeResults = {-1, 0};
        EXPECT_FALSE(RawWriteRetryOnHandle(&device, buffer, 512));
        EXPECT_EQ(device.writes, 1);
        EXPECT_TRUE(Pauses().empty());
    }
    {
        Pauses().clear();
        ScriptedDevice device;
        // The success is scripted as the 301st result, so it must never be reached. A pause falls
        // only between attempts, which makes 299 pauses for 300 writes.
        device.writeResults.assign(300, -2);
        device.writeResults.push_back(0);
        EXPECT_FALSE(RawWriteRetryOnHandle(&device, buffer, 512));
        EXPECT_EQ(device.writes, 300);
        EXPECT_EQ(Pauses().size(), 299u);
    }
}

TEST_F(LinkTest, ReadRetryWaitsForAFullReadButNotPastAScsiError) {
    uint8_t buffer[3] = {};
    {
        ScriptedDevice device;
        // Nothing read and a short read both count as not ready yet. Only the third step delivers
        // the full 3 bytes, so there are three reads with two pauses between them.
        device.readSteps = {{0, {}}, {2, Bytes({0xC2, 0x80})}, {3, Bytes({0xC2, 0x80, 0x00})}};
        EXPECT_TRUE(RawReadRetryOnHandle(&device, buffer, 3));
        EXPECT_EQ(device.reads, 3);
        EXPECT_EQ(Pauses().size(), 2u);
    }
    // Unlike a write, a read gives up on -2 as well as on -1. The full read scripted third stays
    // unused.
    for (int failure : {-2, -1}) {
        Pauses().clear();
        ScriptedDevice device;
        device.readSteps = {{0, {}}, {failure, {}}, {3, Bytes({1, 2, 3})}};
        EXPECT_FALSE(RawReadRetryOnHandle(&device, buffer, 3));
        EXPECT_EQ(device.reads, 2);
    }
    {
        Pauses().clear();
        ScriptedDevice device; // never anything
        EXPECT_FALSE(RawReadRetryOnHandle(&device, buffer, 3));
        EXPECT_EQ(device.reads, 300);
        EXPECT_EQ(Pauses().size(), 299u);
    }
}

TEST_F(LinkTest, SendStopsAtTheFirstFrameThatCannotGoOut) {
    std::vector<uint8_t> body(1024, 0x11);
    {
        ScriptedDevice device;
        // The body goes out in three frames. The first passes, the second takes the results -2,
        // -2, 0 and the third passes, which makes five writes and two pauses.
        device.writeResults = {0, -2, -2, 0, 0};
        EXPECT_EQ(SendRadioMessageOnHandle(&device, CMD_WRITE_BLOCK, 1024, body.data()), 0);
        EXPECT_EQ(device.writes, 5);
        EXPECT_EQ(Pauses().size(), 2u);
    }
    {
        ScriptedDevice device;
        // The second frame meets -1, so the send fails after two writes and the third frame is
        // never tried.
        device.writeResults = {0, -1, 0};
        EXPECT_EQ(SendRadioMessageOnHandle(&device, CMD_WRITE_BLOCK, 1024, body.data()), -1);
        EXPECT_EQ(device.writes, 2);
    }
}

TEST_F(LinkTest, ClosedRadioDiskFailsEveryTransfer) {
    CloseRadioDisk();
    uint8_t b[512] = {};
    EXPECT_EQ(RawWrite(b, 512), -1);
    EXPECT_EQ(RawRead(b, 512), -1);
    EXPECT_FALSE(RawWriteRetry(b, 512));
    EXPECT_EQ(SendRadioMessage(CMD_EXIT_PROGRAM, 1, b), -1);
    uint16_t cmd, len;
    const uint8_t* data;
    EXPECT_EQ(ReceiveRadioMessage(&cmd, &len, &data), -1);
    EXPECT_FALSE(OpenRadioDisk(QStringLiteral("/nonexistent/sg99")));
    // A failed open must leave the handle null, not pointing at anything half opened.
    EXPECT_EQ(g_hUsbDisk, nullptr);
}

TEST_F(LinkTest, RadioDiskOpensThroughTheDeviceOpener) {
    RadioSimulator sim;
    ScopedRadioSimulatorOpener opener(sim);
    ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg3"))));
    const uint8_t abort = 1;
    ASSERT_EQ(SendRadioMessage(CMD_EXIT_PROGRAM, 1, &abort), 0);
    uint16_t cmd = 0, len = 0;
    const uint8_t* data = nullptr;
    ASSERT_EQ(ReceiveRadioMessage(&cmd, &len, &data), 0);
    EXPECT_EQ(cmd, RadioReplyCode(CMD_EXIT_PROGRAM));
    // Opening again closes the old handle first.
    ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg3"))));
    // The simulator still lists one command after the second open, so reopening sends nothing to
    // the radio by itself.
    EXPECT_EQ(sim.CommandCodes(), (std::vector<uint16_t>{CMD_EXIT_PROGRAM}));
}

namespace {

// A device that records when its transfers start and end and how busy the link was meanwhile. A transfer
// takes holdMs, and while held is set it goes on until held is cleared (at most 10 s).
class TimedDevice : public RadioDevice {
public:
    explicit TimedDevice(int holdMs) : m_holdMs(holdMs) {}
    using Clock = std::chrono::steady_clock;
    // Stays at -1 until a transfer is inside the device, which lets another thread wait for that
    // moment. It is stored after start, so whoever sees it change can also read start.
    std::atomic<int> busySeen{-1};
    std::atomic<bool> held{false};
    Clock::time_point start, end;

    int Write(const ScsiCdb&, const uint8_t*, uint32_t) override { return Hold(0); }
    int Read(const ScsiCdb&, uint8_t*, uint32_t length) override { return Hold(static_cast<int>(length)); }

private:
    int Hold(int result) {
        start = Clock::now();
        // The busy value is a count, not just on or off: it reads 2 when two transfers overlap.
        busySeen = g_bScsiBusy.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(m_holdMs));
        // The time limit lets a test whose release never comes fail instead of hanging.
        for (const auto until = Clock::now() + std::chrono::seconds(10); held && Clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        end = Clock::now();
        return result;
    }
    int m_holdMs;
};

} // namespace

TEST_F(LinkTest, BusyFlagIsSetDuringTransfersAndReadsWaitForIt) {
    TimedDevice writer(60);
    TimedDevice reader(0);
    uint8_t b[512] = {};
    EXPECT_EQ(g_bScsiBusy.load(), 0);
    std::thread slowWrite([&] { RawWriteOnHandle(&writer, b, 512); });
    // The read may begin only once the write is inside the device. Otherwise it could run first
    // and the waiting would go untested.
    while (writer.busySeen.load() < 0) {
        std::this_thread::yield();
    }
    uint8_t r[512];
    // The checks made while the thread runs are EXPECT, not ASSERT: an early return would destroy
    // a thread that is not joined, which ends the program.
    EXPECT_EQ(RawReadOnHandle(&reader, r, 512), 512);
    slowWrite.join();
    EXPECT_EQ(writer.busySeen.load(), 1);
    // A count of 1 here is the read's own, so the write had already left the count.
    EXPECT_EQ(reader.busySeen.load(), 1);
    EXPECT_GE(reader.start, writer.end); // the read waited until the write had finished
    EXPECT_EQ(g_bScsiBusy.load(), 0);
}

TEST_F(LinkTest, WritesDoNotWaitForTheBusyFlag) {
    TimedDevice slow(0);
    slow.held = true; // until the write is done: a write that waited for the read would wait 10 s
    TimedDevice quick(0);
    uint8_t b[512] = {};
    std::thread slowRead([&] { RawReadOnHandle(&slow, b, 512); });
    while (slow.busySeen.load() < 0) {
        std::this_thread::yield();
    }
    uint8_t w[512] = {};
    EXPECT_EQ(RawWriteOnHandle(&quick, w, 512), 0);
    // Must come before the join, or the join would sit out the 10 s limit.
    slow.held = false;
    slowRead.join();
    EXPECT_LT(quick.start, slow.end);
    // Two means the held read and this write were both counted at the same moment.
    EXPECT_EQ(quick.busySeen.load(), 2);
    EXPECT_EQ(g_bScsiBusy.load(), 0);
}

TEST_F(LinkTest, MessageFunctionsWorkOnWorkerThreadsEachWithItsRadio) {
    RadioSimulator a, b;
    auto da = a.MakeDevice();
    auto db = b.MakeDevice();
    // Each worker sends and then receives on its own device, 20 times over, so that the two
    // conversations have many chances to mix.
    auto exchange = [](RadioDevice* device, uint8_t mode, QByteArray* reply) {
        for (int i = 0; i < 20; ++i) {
            if (SendRadioMessageOnHandle(device, CMD_ENTER_PROGRAM, 1, &mode) != 0) {
                return;
            }
            uint16_t cmd = 0, len = 0;
            const uint8_t* data = nullptr;
            if (ReceiveRadioMessageOnHandle(device, &cmd, &len, &data) != 0) {
                return;
            }
            *reply = QByteArray(reinterpret_cast<const char*>(data), len);
        }
    };
    // Set before the threads start, so neither worker sees them change. The models differ so that
    // a reply reaching the wrong worker fails the comparison.
    a.identity.model = QStringLiteral("XM530");
    b.identity.model = QStringLiteral("XR620");
    QByteArray ra, rb;
    std::thread ta([&] { exchange(da.get(), 0, &ra); });
    std::thread tb([&] { exchange(db.get(), 2, &rb); });
    ta.join();
    tb.join();
    // The first three bytes of the reply come before the identity and are skipped.
    EXPECT_EQ(ra.mid(3), a.identity.Build());
    EXPECT_EQ(rb.mid(3), b.identity.Build());
    EXPECT_EQ(a.ProgrammingMode(), 0);
    EXPECT_EQ(b.ProgrammingMode(), 2);
}

// A node this user may not open names the fix (the udev rule); a missing one does not. Run as the superuser,
// who is refused nothing, the open is made with an ordinary user's rights (OrdinaryUser, this thread only).
TEST(RadioOpenRefusal, AMissingNodeIsNotARefusalAndAForbiddenOneNamesTheFix) {
    EXPECT_FALSE(OpenRadioDisk(QStringLiteral("/nonexistent/sg42")));
    EXPECT_EQ(RadioOpenRefusedText(), 0);
    // Qt creates this folder for its owner alone, so without wider rights the ordinary user could
    // not reach the node even once the node is opened up.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder open to all, the node itself to nobody.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
    const QString node = dir.filePath(QStringLiteral("sg7"));
    QFile file(node);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // An empty set of permissions takes away every right, the owner's included.
    ASSERT_TRUE(QFile::setPermissions(node, QFileDevice::Permissions()));
    {
        OrdinaryUser user;
        ASSERT_TRUE(user.Checked()) << "this thread could not take an ordinary user's rights";
        EXPECT_FALSE(OpenRadioDisk(node));
        EXPECT_EQ(RadioOpenRefusedText(), 80900);
    }
    // Open to this user, the same node opens, and nothing names a refusal.
    ASSERT_TRUE(QFile::setPermissions(node, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther));
    {
        OrdinaryUser user;
        EXPECT_TRUE(OpenRadioDisk(node));
        // The refusal before this one left 80900, so 0 shows that a successful open resets it.
        EXPECT_EQ(RadioOpenRefusedText(), 0);
    }
    CloseRadioDisk();
}

TEST(RadioDiskPath, TheFirstRadioIsTheDiskScansFirstPath) {
    // Unset so that the result does not depend on the environment the tests are started in.
    qunsetenv("RADIO_SIM_SOCKET");
    {
        // The path is written under the device list lock. The block releases it before the call
        // below, which could otherwise block if it takes the same lock.
        QMutexLocker lock(&g_csDeviceList);
        g_strUsbDiskPath = ScratchRadioPath(QStringLiteral("sg5"));
    }
    EXPECT_EQ(FirstRadioDiskPath(), ScratchRadioPath(QStringLiteral("sg5")));
    {
        QMutexLocker lock(&g_csDeviceList);
        // With no path stored the answer is an empty string, and later tests do not inherit the
        // scratch path.
        g_strUsbDiskPath.clear();
    }
    EXPECT_TRUE(FirstRadioDiskPath().isEmpty());
}
