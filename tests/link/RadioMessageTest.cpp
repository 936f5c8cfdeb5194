/*
 * Checks both directions of the radio link's message code: the bytes it builds and sends, and what
 * it takes or refuses when receiving. Sending tests compare the frames a ScriptedDevice recorded;
 * receiving tests build frames with the link's own builders, spoil some and queue them as read
 * steps. The exact byte strings in the sending tests therefore anchor the format that the round
 * trips take for granted. Pauses() is one list shared within a test, so later blocks clear it
 * before counting.
 */
#include "LinkTestSupport.h"

#include <QtGlobal>

namespace {

QByteArray Message(uint16_t command, const QByteArray& body) {
    QByteArray m(body.size() + kRadioMessageOverhead, '\0');
    BuildRadioMessage(command, reinterpret_cast<const uint8_t*>(body.constData()),
                      static_cast<uint16_t>(body.size()), reinterpret_cast<uint8_t*>(m.data()));
    return m;
}

// RadioMessageFrameCount takes the length of the body but BuildLinkFrame that of the whole
// message, so the overhead comes off for the first only. A 493-byte body makes a 501-byte message
// and two frames.
std::vector<QByteArray> Frames(const QByteArray& message) {
    const int n = static_cast<int>(message.size()) - kRadioMessageOverhead;
    const int count = RadioMessageFrameCount(n);
    std::vector<QByteArray> frames;
    for (int k = 0; k < count; ++k) {
        QByteArray f(kLinkFrameSize, '\0');
        BuildLinkFrame(reinterpret_cast<const uint8_t*>(message.constData()),
                       static_cast<int>(message.size()), k, count, reinterpret_cast<uint8_t*>(f.data()));
        frames.push_back(f);
    }
    return frames;
}

// Makes the frame check right again after a test changed a frame.
void Reseal(QByteArray& frame) {
    // The check covers its own two bytes, so they are zeroed first. With the XOR of the rest
    // stored in the second, the whole frame XORs to zero.
    frame[10] = 0;
    frame[11] = 0;
    frame[11] =
        static_cast<char>(XorChecksum(reinterpret_cast<const uint8_t*>(frame.constData()), kLinkFrameSize));
}

QByteArray Body(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) {
        // The pattern runs 3, 10, 17 and repeats after 256 bytes. A frame carries 500, no multiple
        // of 256, so frames joined in the wrong order would not match the body.
        b[i] = static_cast<char>(i * 7 + 3);
    }
    return b;
}

void Feed(ScriptedDevice& device, const std::vector<QByteArray>& frames) {
    for (const QByteArray& f : frames) {
        device.readSteps.push_back({static_cast<int>(f.size()), f});
    }
}

} // namespace

TEST(RadioMessage, XorChecksumOfBytesAndItsRefusals) {
    const uint8_t bytes[] = {0x00, 0x46, 0x00, 0x01, 0x00};
    EXPECT_EQ(XorChecksum(bytes, 5), 0x47);
    EXPECT_EQ(XorChecksum(bytes, 0), -1);
    EXPECT_EQ(XorChecksum(nullptr, 3), -1);
    const uint8_t high[] = {0xF0, 0x0F};
    EXPECT_EQ(XorChecksum(high, 2), 0xFF);
}

TEST_F(LinkTest, WorkedExampleExitProgramByteForByte) {
    const QByteArray message = Message(CMD_EXIT_PROGRAM, Bytes({0}));
    // Start byte 0x13, command 0x0046, length 0x0001, the body byte 0, check 0x0047, end byte
    // 0x31; two-byte values have the high byte first.
    EXPECT_EQ(message, Bytes({0x13, 0x00, 0x46, 0x00, 0x01, 0x00, 0x00, 0x47, 0x31}));

    ScriptedDevice device;
    const uint8_t body = 0;
    ASSERT_EQ(SendRadioMessageOnHandle(&device, CMD_EXIT_PROGRAM, 1, &body), 0);
    ASSERT_EQ(device.written.size(), 1u);
    const QByteArray frame = device.written[0];
    ASSERT_EQ(frame.size(), 512);
    // The frame check 0x59 is 0x5B ^ 0x10 ^ 0x30 = 0x7B from the header, XORed with 0x22 from the
    // nine message bytes.
    EXPECT_EQ(frame.left(12), Bytes({0x5B, 0x10, 0x00, 0x30, 0, 0, 0, 0, 0, 0, 0x00, 0x59}));
    EXPECT_EQ(frame.mid(12, 9), message);
    EXPECT_EQ(frame.mid(21), QByteArray(491, '\0'));
}

TEST_F(LinkTest, BodiesAreCutIntoFramesWithCountdowns) {
    struct Case {
        int body;
        int frames;
    };
    // The message adds 8 bytes and a frame holds 500, so 492 is the largest body for one frame;
    // 493 needs a second, and 1024 (1032 with overhead) a third.
    for (const Case c : {Case{0, 1}, Case{492, 1}, Case{493, 2}, Case{1024, 3}}) {
        SCOPED_TRACE(c.body);
        ScriptedDevice device;
        const QByteArray body = Body(c.body);
        ASSERT_EQ(
            SendRadioMessageOnHandle(&device, CMD_WRITE_BLOCK, c.body,
                                     c.body ? reinterpret_cast<const uint8_t*>(body.constData()) : nullptr),
            0);
        ASSERT_EQ(static_cast<int>(device.written.size()), c.frames);
        QByteArray payload;
        for (int k = 0; k < c.frames; ++k) {
            const QByteArray& f = device.written[static_cast<size_t>(k)];
            // Byte 2 says how many frames still follow, 2, 1, 0 for a message of three, so the
            // first frame already gives the total.
            EXPECT_EQ(static_cast<uint8_t>(f[2]), c.frames - 1 - k);
            EXPECT_EQ(f.left(2), Bytes({0x5B, 0x10}));
            EXPECT_EQ(static_cast<uint8_t>(f[3]), 0x30);
            EXPECT_EQ(XorChecksum(reinterpret_cast<const uint8_t*>(f.constData()), 512), 0);
            payload += f.mid(12);
        }
        EXPECT_EQ(payload.left(c.body + 8), Message(CMD_WRITE_BLOCK, body));
        EXPECT_EQ(payload.mid(c.body + 8), QByteArray(c.frames * 500 - c.body - 8, '\0'));
    }
}

TEST_F(LinkTest, EmptyBodyMessageChecksTheCommandBytes) {
    // Both command bytes are non-zero, so a check that left out either would differ from 0x12.
    const QByteArray m = Message(0x0113, {});
    EXPECT_EQ(m, Bytes({0x13, 0x01, 0x13, 0x00, 0x00, 0x00, 0x01 ^ 0x13, 0x31}));
}

TEST_F(LinkTest, SendRefusesWhatItCannotBuild) {
    ScriptedDevice device;
    EXPECT_EQ(SendRadioMessageOnHandle(&device, CMD_WRITE_BLOCK, 4, nullptr), -1);
    // Longer bodies than the message buffer holds are refused instead of overrunning it.
    const QByteArray big = Body(kMaxRadioMessageBody + 1);
    EXPECT_EQ(SendRadioMessageOnHandle(&device, CMD_WRITE_BLOCK, static_cast<int>(big.size()),
                                       reinterpret_cast<const uint8_t*>(big.constData())),
              -1);
    EXPECT_EQ(device.writes, 0);
    // The length is cut to 16 bits: 65536 + 1 sends one byte.
    const uint8_t one = 9;
    ASSERT_EQ(SendRadioMessageOnHandle(&device, CMD_WRITE_BLOCK, 65537, &one), 0);
    EXPECT_EQ(device.written[0].mid(12, 9), Message(CMD_WRITE_BLOCK, Bytes({9})));
}

TEST_F(LinkTest, ReceiveRoundTripsBodiesUpToFourFrames) {
    // 1992 is the most that four frames carry, 4 * 500 less 8 bytes of overhead; 492 and 493 lie
    // on either side of the step from one frame to two.
    for (int n : {0, 1, 492, 493, 730, 1024, 1155, 4 * 500 - 8}) {
        SCOPED_TRACE(n);
        ScriptedDevice device;
        const QByteArray body = Body(n);
        Feed(device, Frames(Message(0x804B, body)));
        uint16_t cmd = 0, len = 0;
        // The pointer starts as a non-null dummy, so the null expected for an empty body must have
        // been stored by the call.
        const uint8_t* data = reinterpret_cast<const uint8_t*>(1);
        ASSERT_EQ(ReceiveRadioMessageOnHandle(&device, &cmd, &len, &data), 0);
        EXPECT_EQ(cmd, 0x804B);
        EXPECT_EQ(len, n);
        if (n == 0) {
            EXPECT_EQ(data, nullptr);
        } else {
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data), len), body);
        }
    }
}

TEST_F(LinkTest, ReceiveRefusesBrokenReplies) {
    using Spoil = std::function<void(std::vector<QByteArray>&)>;
    struct Case {
        const char* what;
        int body;
        Spoil spoil;
    };
    // Each entry damages a well-formed reply. The first two leave the frame check wrong, as that
    // is what they test; the others reseal the frame, because a wrong frame check would be enough
    // to refuse it and hide the damage meant.
    const Case cases[] = {
        {"frame check", 10, [](auto& f) { f[0][11] = static_cast<char>(f[0][11] ^ 1); }},
        {"continuation frame check", 600, [](auto& f) { f[1][300] = 1; }},
        {"first payload byte", 10,
         [](auto& f) {
             f[0][12] = 0x14;
             Reseal(f[0]);
         }},
        {"countdown", 1024,
         [](auto& f) {
             f[1][2] = 0;
             Reseal(f[1]);
         }},
        {"message check", 10,
         [](auto& f) {
             // After 12 bytes of frame header, 5 of message header and 10 of body comes the
             // two-byte message check; the added 1 picks its low byte, index 28.
             f[0][12 + 5 + 10 + 1] = static_cast<char>(f[0][12 + 5 + 10 + 1] ^ 0x40);
             Reseal(f[0]);
         }},
        // More frames announced than the message buffer holds: refused before anything is copied.
        {"five frames announced", 10,
         [](auto& f) {
             f[0][2] = 4;
             Reseal(f[0]);
             // The announced frames are really queued, with countdowns 3 to 0 and valid checks, so
             // the reply is not refused merely because the reads run dry.
             for (int k = 1; k < 5; ++k) {
                 QByteArray extra(512, 'B');
                 extra[2] = static_cast<char>(4 - k);
                 Reseal(extra);
                 f.push_back(extra);
             }
         }},
        {"256 frames announced", 10,
         [](auto& f) {
             f[0][2] = static_cast<char>(0xFF);
             Reseal(f[0]);
         }},
        // A length field that runs beyond the frames received.
        {"length beyond payload", 10,
         [](auto& f) {
             f[0][12 + 3] = 0x01; // 10 -> 266 bytes, more than one frame carries
             f[0][12 + 4] = 0x0A;
             Reseal(f[0]);
         }},
        {"length far beyond payload", 1200,
         [](auto& f) {
             f[0][12 + 3] = static_cast<char>(0xFF);
             f[0][12 + 4] = static_cast<char>(0xFF);
             Reseal(f[0]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDevice device;
        auto frames = Frames(Message(0x8046, Body(c.body)));
        c.spoil(frames);
        Feed(device, frames);
        uint16_t cmd = 0, len = 0;
        const uint8_t* data = nullptr;
        EXPECT_EQ(ReceiveRadioMessageOnHandle(&device, &cmd, &len, &data), -1);
    }
}

TEST_F(LinkTest, ReceiveNeedsItsOutArgumentsBeforeAnyTransfer) {
    ScriptedDevice device;
    uint16_t cmd = 0, len = 0;
    const uint8_t* data = nullptr;
    EXPECT_EQ(ReceiveRadioMessageOnHandle(&device, nullptr, &len, &data), -2);
    EXPECT_EQ(ReceiveRadioMessageOnHandle(&device, &cmd, nullptr, &data), -2);
    EXPECT_EQ(ReceiveRadioMessageOnHandle(&device, &cmd, &len, nullptr), -2);
    EXPECT_EQ(device.reads, 0);
}

TEST_F(LinkTest, ReceiveRetriesNotReadyAndScsiErrorsButNotDeviceFailures) {
    {
        ScriptedDevice device;
        // 0 means not ready and -2 a SCSI error; each costs one pause of 5 and another read, so
        // the frame arrives on the fourth.
        device.readSteps = {{0, {}}, {-2, {}}, {0, {}}};
        Feed(device, Frames(Message(0x8046, Bytes({0}))));
        uint16_t cmd = 0, len = 0;
        const uint8_t* data = nullptr;
        EXPECT_EQ(ReceiveRadioMessageOnHandle(&device, &cmd, &len, &data), 0);
        EXPECT_EQ(device.reads, 4);
        EXPECT_EQ(Pauses(), (std::vector<int>{5, 5, 5}));
    }
    {
        Pauses().clear();
        ScriptedDevice device;
        device.readSteps = {{0, {}}, {-1, {}}};
        uint16_t cmd = 0, len = 0;
        const uint8_t* data = nullptr;
        EXPECT_EQ(ReceiveRadioMessageOnHandle(&device, &cmd, &len, &data), -1);
        EXPECT_EQ(device.reads, 2);
    }
    {
        Pauses().clear();
        ScriptedDevice device; // never ready
        uint16_t cmd = 0, len = 0;
        const uint8_t* data = nullptr;
        EXPECT_EQ(ReceiveRadioMessageOnHandle(&device, &cmd, &len, &data), -1);
        // The limit is 300 reads, with a pause between reads but none after the last, hence 299.
        EXPECT_EQ(device.reads, 300);
        EXPECT_EQ(Pauses().size(), 299u);
    }
}

TEST_F(LinkTest, ShortFrameReadLeavesNoStaleBytes) {
    // A first frame read short (its bytes XOR to zero) is taken; the unread rest counts as zero, so a frame
    // that stops before its payload is refused for its missing start byte instead of using old bytes.
    ScriptedDevice device;
    // A good reply goes first, so that its frame, with the start byte 0x13 at offset 12, is what
    // left-over bytes would show when the short frame is read.
    Feed(device, Frames(Message(0x8046, Bytes({0}))));
    uint16_t cmd = 0, len = 0;
    const uint8_t* data = nullptr;
    ASSERT_EQ(ReceiveRadioMessageOnHandle(&device, &cmd, &len, &data), 0);
    QByteArray head = Bytes({0x5B, 0x10, 0x00, 0x30, 0, 0, 0, 0, 0, 0, 0, 0x5B ^ 0x10 ^ 0x30});
    device.readSteps.push_back({12, head});
    EXPECT_EQ(ReceiveRadioMessageOnHandle(&device, &cmd, &len, &data), -1);
}
