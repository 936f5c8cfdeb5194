/*
 * Drives a simulated radio through the link's own send and receive functions and checks both what
 * it answers and the state it is left in. Framed requests go through Ask, which returns the reply
 * code and body, while download bodies, length packets and status packets travel as raw transfers
 * between framed messages. The simulator keeps a session: block, tuning table, test and adjust
 * commands are answered normally only after the matching enter command, and otherwise get the
 * refused reply code. Tests therefore depend on their order of requests, since a mode, a selected
 * item or a status setting carries over to the next step. Many tests end by checking that the
 * simulator noted no violations, or exactly the one they provoked.
 */
#include "SimTestSupport.h"
#include "support/FileBytes.h"

#include <set>

namespace {

// The i / 256 term matters because i * 13 alone repeats every 256 bytes, so each 1024-byte block
// would look the same. With it, byte 0 is 0 and byte 1024 is 4, and a block served from the wrong
// offset shows up. The size must be at least 28 because bytes 24 to 27 are overwritten.
QByteArray PatternCodeplug(int size) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i) {
        b[i] = static_cast<char>(i * 13 + i / 256);
    }
    // The total size goes in low byte first: 2500 is 0x09C4, stored as C4 09 00 00.
    for (int i = 0; i < 4; ++i) {
        b[24 + i] = static_cast<char>(size >> (8 * i));
    }
    return b;
}

// The 17-byte password request: code, up to 8 UTF-16LE characters, 0xFF after them.
QByteArray PasswordRequest(uint8_t code, const QString& password) {
    QByteArray b(17, static_cast<char>(0xFF));
    b[0] = static_cast<char>(code);
    // Low byte first, so "8888" with code 1 becomes 01, then 38 00 four times, then eight bytes of
    // 0xFF. The limit of 8 characters keeps the last index at 16, the end of the 17 bytes; longer
    // passwords are cut.
    for (int i = 0; i < password.size() && i < 8; ++i) {
        b[1 + 2 * i] = static_cast<char>(password[i].unicode() & 0xFF);
        b[2 + 2 * i] = static_cast<char>(password[i].unicode() >> 8);
    }
    return b;
}

} // namespace

TEST(RadioSimIdentity, FieldsSitAtTheirOffsets) {
    RadioSimIdentity id;
    id.model = QStringLiteral("XM530H");
    id.version = QStringLiteral("V2.01.080.01");
    id.serial = QStringLiteral("AB1234567890");
    id.SetBand(2);
    id.options = 0xA4;
    id.hardware = 18;
    id.boardMarker = 0xA5;
    id.byte162 = 7;
    const QByteArray b = id.Build();
    ASSERT_EQ(b.size(), 168);
    EXPECT_EQ(Utf16At(b, 36, 16), QStringLiteral("XM530H"));
    // The firmware version text at 68, the serial number text at 100, as the program reads them.
    EXPECT_EQ(Utf16At(b, 68, 16), QStringLiteral("V2.01.080.01"));
    EXPECT_EQ(Utf16At(b, 100, 16), QStringLiteral("AB1234567890"));
    // Band limits are 16-bit values in MHz, low byte first: 450 is C2 01 and 520 is 08 02.
    EXPECT_EQ(static_cast<uint8_t>(b[148]) | static_cast<uint8_t>(b[149]) << 8, 450);
    EXPECT_EQ(static_cast<uint8_t>(b[150]) | static_cast<uint8_t>(b[151]) << 8, 520);
    EXPECT_EQ(static_cast<uint8_t>(b[152]), 0xA4);
    EXPECT_EQ(b.mid(156, 6), Bytes({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(static_cast<uint8_t>(b[162]), 7);
    EXPECT_EQ(static_cast<uint8_t>(b[166]), 18);
    EXPECT_EQ(static_cast<uint8_t>(b[167]), 0xA5);

    // The top of band 3 depends on the model, 370 for one and 400 for the other, so the model has
    // to be set before SetBand and SetBand called again after the model changes.
    RadioSimIdentity nb;
    nb.model = QStringLiteral("NB305D");
    nb.SetBand(3);
    EXPECT_EQ(nb.bandHighMHz, 370);
    nb.model = QStringLiteral("XR410");
    nb.SetBand(3);
    EXPECT_EQ(nb.bandHighMHz, 400);
}

TEST_F(SimTest, ReadSessionServesTheStoredCodeplugBlockByBlock) {
    const QByteArray stored = PatternCodeplug(2500);
    sim.SetStoredCodeplug(stored);
    sim.identity.model = QStringLiteral("XM560");
    const Reply enter = Ask(CMD_ENTER_PROGRAM, Bytes({0}));
    ASSERT_EQ(enter.rc, 0);
    EXPECT_EQ(enter.code, 0x8045);
    // An accepted entry answers with a status byte of 0, a 16-bit identity length and then the 168
    // identity bytes, which is why the identity starts at offset 3.
    EXPECT_EQ(static_cast<uint8_t>(enter.body[0]), 0);
    EXPECT_EQ(GetU16(enter.body, 1), 168u);
    EXPECT_EQ(enter.body.mid(3), sim.identity.Build());

    QByteArray got;
    std::vector<qsizetype> sizes;
    // A read request carries no offset; the simulator moves on by itself after each block. A
    // refusal has a different reply code, so the assertion ends the test instead of looping.
    while (got.size() < stored.size()) {
        const Reply block = Ask(CMD_READ_BLOCK);
        ASSERT_EQ(block.rc, 0);
        ASSERT_EQ(block.code, 0x804B);
        sizes.push_back(block.body.size());
        got += block.body;
    }
    EXPECT_EQ(got, stored);
    // Only the last block is short: 2500 - 2 * 1024 = 452.
    EXPECT_EQ(sizes, (std::vector<qsizetype>{1024, 1024, 452}));
    EXPECT_EQ(GetU32(got, 24), 2500u);
    EXPECT_EQ(Ask(CMD_READ_BLOCK).code, RadioSimulator::kRefusedReply); // past the end
    EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({0})).code, 0x8046);
    // -1 means that no programming session is open.
    EXPECT_EQ(sim.ProgrammingMode(), -1);
    EXPECT_TRUE(sim.Violations().isEmpty()) << qPrintable(sim.TranscriptText());
}

TEST_F(SimTest, WriteSessionStoresTheCodeplugOnlyAfterANormalEnd) {
    sim.SetStoredCodeplug(PatternCodeplug(100));
    // 2049 bytes split into 1024, 1024 and 1, so the last block is a single byte and a lost tail
    // would be noticed.
    const QByteArray image = PatternCodeplug(2049);
    QByteArray stored;
    sim.onCodeplugStored = [&](const QByteArray& b) { stored = b; };
    // A failed ASSERT inside this lambda returns from the lambda only; the test body carries on
    // with the checks after the call.
    auto write = [&](uint8_t endByte) {
        ASSERT_EQ(Ask(CMD_ENTER_PROGRAM, Bytes({2})).code, 0x8045);
        for (qsizetype at = 0; at < image.size(); at += 1024) {
            ASSERT_EQ(Ask(CMD_WRITE_BLOCK, image.mid(at, 1024)).code, 0x804C);
        }
        ASSERT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({endByte})).code, 0x8046);
    };
    // End byte 1 drops all the blocks received: the old 100-byte codeplug stays and the callback
    // does not run. End byte 0 in the next call stores the same blocks and runs it.
    write(1); // abort
    EXPECT_EQ(sim.StoredCodeplug(), PatternCodeplug(100));
    EXPECT_TRUE(stored.isEmpty());
    write(0);
    EXPECT_EQ(sim.StoredCodeplug(), image);
    EXPECT_EQ(stored, image);
    // Blocks outside a write session are refused.
    EXPECT_EQ(Ask(CMD_WRITE_BLOCK, Bytes({1, 2})).code, RadioSimulator::kRefusedReply);
}

TEST_F(SimTest, PasswordGuardsTheSession) {
    sim.password = QStringLiteral("8888");
    sim.SetStoredCodeplug(PatternCodeplug(300));
    // The plain one-byte request is answered with status 2, which asks for the password. No
    // session is open yet, so the block read that follows is refused.
    Reply r = Ask(CMD_ENTER_PROGRAM, Bytes({0}));
    EXPECT_EQ(static_cast<uint8_t>(r.body[0]), 2);
    EXPECT_EQ(Ask(CMD_READ_BLOCK).code, RadioSimulator::kRefusedReply);
    r = Ask(CMD_ENTER_PROGRAM, PasswordRequest(1, QStringLiteral("1234")));
    // Status 5 is a wrong password. The next attempt may follow directly, without another plain
    // request.
    EXPECT_EQ(static_cast<uint8_t>(r.body[0]), 5);
    r = Ask(CMD_ENTER_PROGRAM, PasswordRequest(1, QStringLiteral("8888")));
    EXPECT_EQ(static_cast<uint8_t>(r.body[0]), 0);
    EXPECT_EQ(r.body.mid(3), sim.identity.Build());
    // 300 bytes fit in one block, so a single read returns the whole codeplug.
    EXPECT_EQ(Ask(CMD_READ_BLOCK).body, PatternCodeplug(300));

    // A write asks with status 3 (code 3) or 4 (code 7).
    r = Ask(CMD_ENTER_PROGRAM, Bytes({2}));
    EXPECT_EQ(static_cast<uint8_t>(r.body[0]), 3);
    EXPECT_EQ(
        static_cast<uint8_t>(Ask(CMD_ENTER_PROGRAM, PasswordRequest(3, QStringLiteral("8888"))).body[0]), 0);
    // This setting stays at 4 for the rest of the test, which is what makes request code 3 wrong
    // at the end.
    sim.writePasswordStatus = 4;
    r = Ask(CMD_ENTER_PROGRAM, Bytes({2}));
    EXPECT_EQ(static_cast<uint8_t>(r.body[0]), 4);
    EXPECT_EQ(
        static_cast<uint8_t>(Ask(CMD_ENTER_PROGRAM, PasswordRequest(7, QStringLiteral("8888"))).body[0]), 0);
    EXPECT_TRUE(sim.Violations().isEmpty());
    // The wrong request code is noted and refused.
    Ask(CMD_ENTER_PROGRAM, Bytes({2}));
    // The password itself is right here, but status 4 calls for code 7, so code 3 gets the same
    // status 5 as a wrong password.
    EXPECT_EQ(
        static_cast<uint8_t>(Ask(CMD_ENTER_PROGRAM, PasswordRequest(3, QStringLiteral("8888"))).body[0]), 5);
    // The list was still empty before this step, so a wrong password alone is not a violation,
    // while a wrong request code is.
    EXPECT_EQ(sim.Violations().size(), 1);
}

TEST_F(SimTest, RadioThatRefusesReading) {
    sim.refuseRead = true;
    sim.SetStoredCodeplug(PatternCodeplug(300));
    // Status 4 in answer to a read entry is a refusal, whereas in answer to a write entry it asks
    // for a password, so the status has to be read together with the mode requested.
    EXPECT_EQ(static_cast<uint8_t>(Ask(CMD_ENTER_PROGRAM, Bytes({0})).body[0]), 4);
    EXPECT_EQ(Ask(CMD_READ_BLOCK).code, RadioSimulator::kRefusedReply);
}

TEST_F(SimTest, TuningTableReadAndWrite) {
    QByteArray values(704, '\0');
    for (int i = 0; i < 704; ++i) {
        values[i] = static_cast<char>(i);
    }
    sim.SetTuningValues(values);
    EXPECT_EQ(Ask(CMD_READ_PARAM).code, RadioSimulator::kRefusedReply);
    ASSERT_EQ(Ask(CMD_ENTER_PROGRAM, Bytes({4})).code, 0x8045);
    const Reply read = Ask(CMD_READ_PARAM);
    ASSERT_EQ(read.code, 0x8047);
    ASSERT_EQ(read.body.size(), 730);
    // The reply is a 26-byte header and 704 value bytes. The header holds the value length at 4
    // and the total, 26 + 704 = 730, at 24.
    EXPECT_EQ(GetU16(read.body, 4), 704u);
    EXPECT_EQ(GetU16(read.body, 24), 730u);
    EXPECT_EQ(read.body.mid(26), values);
    Ask(CMD_EXIT_PROGRAM, Bytes({0}));

    QByteArray table = read.body;
    // Offsets 26 and 729 are the first and last value bytes, so the comparison at the end covers
    // both edges of the table.
    table[26] = 0x55;
    table[729] = 0x66;
    ASSERT_EQ(Ask(CMD_ENTER_PROGRAM, Bytes({5})).code, 0x8045);
    // One byte short is refused, but the session stays open, so the full table is accepted right
    // after it.
    EXPECT_EQ(Ask(CMD_WRITE_TUNING, table.left(729)).code, RadioSimulator::kRefusedReply);
    EXPECT_EQ(Ask(CMD_WRITE_TUNING, table).code, 0x8048);
    EXPECT_EQ(sim.TuningValues(), table.mid(26));
}

TEST_F(SimTest, ATuningTableNotGivenHoldsTestPointsOfTheRadiosBand) {
    const struct {
        int band;
        uint32_t lowHz;
        uint32_t highHz;
    } cases[] = {{0, 136000000, 174000000},
                 {1, 400000000, 470000000},
                 {2, 450000000, 520000000},
                 {3, 350000000, 400000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band);
        // No table is ever set here, so the values follow the band chosen in each round.
        sim.identity.SetBand(c.band);
        ASSERT_EQ(Ask(CMD_ENTER_PROGRAM, Bytes({4})).code, 0x8045);
        const Reply read = Ask(CMD_READ_PARAM);
        ASSERT_EQ(read.body.size(), 730);
        std::set<uint32_t> points;
        // The frequencies are 32-bit, two words each, hence the step of 2. Word 320 lies at byte
        // 26 + 640 = 666, and the last one, at word 350, ends exactly at byte 730.
        for (int word = 320; word < 352; word += 2) { // 8 receive, then 8 transmit frequencies
            const uint32_t hz = GetU32(read.body, 26 + 2 * word);
            EXPECT_GT(hz, c.lowHz) << word;
            EXPECT_LT(hz, c.highHz) << word;
            EXPECT_EQ(hz % 12500, 0u) << word;
            points.insert(hz);
        }
        // Sixteen frequencies went into the set, so a size of eight means the receive and transmit
        // halves share their values.
        EXPECT_EQ(points.size(), 8u); // eight points across the band
        EXPECT_EQ(sim.TuningValues(), read.body.mid(26));
        Ask(CMD_EXIT_PROGRAM, Bytes({0}));
    }
}

TEST_F(SimTest, FirmwareDownloadWithLengthPacketBodyAndStatus) {
    sim.identity.boardMarker = 0xA5;
    const Reply r = Ask(CMD_LOAD_FIRMWARE, Bytes({0, 3}));
    ASSERT_EQ(r.code, 0x80C1);
    EXPECT_EQ(r.body.mid(3), sim.identity.Build());
    const QByteArray body(1000, 'F');
    // The length packet is sent raw, outside the message framing. Its last four bytes are the body
    // length, low byte first: 1000 is E8 03 00 00.
    const auto length = BuildLengthPacket(1000);
    ASSERT_TRUE(RawWriteRetry(length.data(), length.size()));
    ASSERT_TRUE(SendRaw(body));
    // Two status packets follow a complete body, in this order, and the third byte of each is the
    // error code, 0 for success.
    EXPECT_EQ(StatusPacket(), Bytes({0xC2, 0x80, 0x00}));
    EXPECT_EQ(StatusPacket(), Bytes({0xC5, 0x00, 0x00}));
    const auto downloads = sim.Downloads();
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].request, Bytes({0, 3}));
    EXPECT_EQ(downloads[0].lengthPacket, Bytes({0xC2, 0, 0xE8, 0x03, 0, 0}));
    EXPECT_EQ(downloads[0].body, body);
    EXPECT_TRUE(downloads[0].complete);
    // The body went out as a 512- and a 488-byte transfer.
    std::vector<uint32_t> raw;
    for (const auto& t : sim.Transfers()) {
        // Framed requests are 512-byte writes too, so skipping that length drops them along with
        // the first body chunk. What remains is the 6-byte length packet and the rest of the body,
        // 1000 - 512 = 488.
        if (t.write && t.length != 512) {
            raw.push_back(t.length);
        }
    }
    EXPECT_EQ(raw, (std::vector<uint32_t>{6, 488}));
    // The radio is back to framed messages.
    EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({0})).code, 0x8046);
    EXPECT_TRUE(sim.Violations().isEmpty()) << qPrintable(sim.TranscriptText());
}

TEST_F(SimTest, FirmwareDownloadAbortedAfterTheLengthPacket) {
    ASSERT_EQ(Ask(CMD_LOAD_FIRMWARE, Bytes({0, 3})).code, 0x80C1);
    const auto length = BuildLengthPacket(4096);
    ASSERT_TRUE(RawWriteRetry(length.data(), length.size()));
    const uint8_t abort = PKT_ABORT;
    // The abort that follows the length packet abandons the load: no body, and messages are taken again.
    ASSERT_TRUE(RawWriteRetry(&abort, 1));
    EXPECT_TRUE(sim.Downloads()[0].aborted);
    EXPECT_TRUE(sim.Downloads()[0].body.isEmpty());
    EXPECT_FALSE(sim.Downloads()[0].complete);
    EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({1})).code, 0x8046);
    EXPECT_TRUE(sim.Violations().isEmpty()) << qPrintable(sim.TranscriptText());

    // An abort in place of the length packet does the same.
    RadioSimulator fresh;
    // The fixture's device is closed before the global handle is replaced, and the new one is
    // closed at the end of the test, while the local simulator it came from still exists.
    CloseRadioDisk();
    g_hUsbDisk = fresh.MakeDevice();
    ASSERT_EQ(Ask(CMD_LOAD_FIRMWARE, Bytes({0, 3})).code, 0x80C1);
    ASSERT_TRUE(RawWriteRetry(&abort, 1));
    EXPECT_TRUE(fresh.Downloads()[0].aborted);
    EXPECT_EQ(Ask(CMD_EXIT_PROGRAM, Bytes({1})).code, 0x8046);
    CloseRadioDisk();
}

TEST_F(SimTest, EveryDownloadKindTakesItsBody) {
    struct Case {
        const char* what;
        uint16_t command;
        QByteArray request;
        // True when a raw length packet has to come before the body. Otherwise the size stands in
        // the request, except for the voice request, which states none and still has its 512000
        // bytes taken as complete.
        bool lengthPacket;
        int bodySize;
    };
    const Case cases[] = {
        {"language", CMD_LOAD_LANGUAGE, U32(1300), false, 1300},
        {"picture", CMD_LOAD_PICTURE, U16(40960), false, 40960},
        {"MPT1327", CMD_LOAD_MPT, Bytes({0, 9}), true, 700},
        {"strings", CMD_LOAD_STRINGS, U32(300), false, 300},
        {"voice", CMD_LOAD_VOICE, Bytes({4}), false, 512000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the transcript also drops the recorded downloads, so each round can expect
        // exactly one.
        sim.ClearTranscript();
        const Reply r = Ask(c.command, c.request);
        ASSERT_EQ(r.code, RadioReplyCode(c.command));
        if (c.lengthPacket) {
            const auto length = BuildLengthPacket(static_cast<uint32_t>(c.bodySize));
            ASSERT_TRUE(RawWriteRetry(length.data(), length.size()));
        }
        QByteArray body(c.bodySize, '\0');
        for (int i = 0; i < c.bodySize; ++i) {
            // A period of 251 does not divide the 512-byte chunk size: the second chunk starts
            // with 512 % 251 = 10, not 0, so swapped or repeated chunks change the comparison.
            body[i] = static_cast<char>(i % 251);
        }
        ASSERT_TRUE(SendRaw(body));
        EXPECT_EQ(StatusPacket(), Bytes({0xC2, 0x80, 0x00}));
        EXPECT_EQ(StatusPacket(), Bytes({0xC5, 0x00, 0x00}));
        ASSERT_EQ(sim.Downloads().size(), 1u);
        EXPECT_EQ(sim.Downloads()[0].body, body);
        EXPECT_TRUE(sim.Downloads()[0].complete);
        EXPECT_TRUE(sim.Violations().isEmpty()) << qPrintable(sim.TranscriptText());
    }
    EXPECT_EQ(Ask(CMD_CLEAR_LANGUAGE).code, 0x8053);
    EXPECT_EQ(sim.LanguageClears(), 1);
}

TEST_F(SimTest, DownloadStatusPacketsCarryTheRadiosErrorCode) {
    sim.firstStatusCode = 7;
    ASSERT_EQ(Ask(CMD_LOAD_LANGUAGE, U32(10)).code, 0x804D);
    ASSERT_TRUE(SendRaw(QByteArray(10, 'L')));
    EXPECT_EQ(StatusPacket(), Bytes({0xC2, 0x80, 0x07}));
    // Only the first status packet of the language download has been read so far; its second is
    // still waiting when the next request goes out.
    sim.firstStatusCode = 0;
    sim.secondStatusCode = 3;
    ASSERT_EQ(Ask(CMD_LOAD_STRINGS, U32(10)).code, 0x8052);
    ASSERT_TRUE(SendRaw(QByteArray(10, 'S')));
    // The unread second packet of the first download went with the new request.
    EXPECT_EQ(StatusPacket(), Bytes({0xC2, 0x80, 0x00}));
    EXPECT_EQ(StatusPacket(), Bytes({0xC5, 0x00, 0x03}));
}

TEST_F(SimTest, MoreBodyThanAnnouncedIsNoted) {
    ASSERT_EQ(Ask(CMD_LOAD_STRINGS, U32(100)).code, 0x8052);
    ASSERT_TRUE(SendRaw(QByteArray(120, 'S')));
    // The 20 bytes beyond the announced 100 are left out of the recorded body, and the excess
    // counts as one violation.
    EXPECT_EQ(sim.Downloads()[0].body.size(), 100);
    EXPECT_EQ(sim.Violations().size(), 1);
}

TEST_F(SimTest, TestModeCommands) {
    EXPECT_EQ(Ask(CMD_TEST_SET_CHANNEL, Bytes({2})).code, RadioSimulator::kRefusedReply);
    ASSERT_EQ(Ask(CMD_TEST_ENTER).body, Bytes({0}));

    const Reply channels = Ask(CMD_TEST_READ_CHANNELS);
    ASSERT_EQ(channels.code, 0x8102);
    // A status byte, a 16-bit length and 16 channel records of 72 bytes: 3 + 16 * 72 = 1155. The
    // length counts the whole body, itself and the status byte included.
    ASSERT_EQ(channels.body.size(), 1155);
    EXPECT_EQ(GetU16(channels.body, 1), 1155u);
    EXPECT_EQ(GetU32(channels.body, 3), 401000000u);          // channel 1 receive
    EXPECT_EQ(GetU32(channels.body, 3 + 72 + 4), 402500000u); // channel 2 transmit
    EXPECT_EQ(GetU16(channels.body, 3 + 15 * 72 + 34), 16u);
    const Reply tones = Ask(CMD_TEST_READ_TONES);
    ASSERT_EQ(tones.body.size(), 67);
    EXPECT_EQ(GetU16(tones.body, 1), 67u);
    EXPECT_EQ(GetU16(tones.body, 3), 670u);

    struct Set {
        uint16_t command;
        int value;
    };
    for (const Set s : {Set{CMD_TEST_SET_CHANNEL, 5}, Set{CMD_TEST_SET_SIGNALLING, 2},
                        Set{CMD_TEST_SET_MODE, 1}, Set{CMD_TEST_PTT, 1}, Set{CMD_TEST_SET_BANDWIDTH, 1},
                        Set{CMD_TEST_SET_SQUELCH, 9}, Set{CMD_TEST_SET_POWER, 0}}) {
        const Reply r = Ask(s.command, Bytes({s.value}));
        EXPECT_EQ(r.code, RadioReplyCode(s.command));
        EXPECT_EQ(r.body, Bytes({0})) << s.command;
    }
    const auto t = sim.Test();
    EXPECT_EQ(t.channel, 5);
    EXPECT_EQ(t.signalling, 2);
    EXPECT_EQ(t.mode, 1);
    EXPECT_TRUE(t.ptt);
    EXPECT_EQ(t.bandwidth, 1);
    EXPECT_EQ(t.squelch, 9);
    EXPECT_EQ(t.power, 0);
    // Inside test mode a bad value gets the normal reply code with status 1; the refused reply
    // code is for commands sent outside the mode.
    EXPECT_EQ(Ask(CMD_TEST_SET_CHANNEL, Bytes({9})).body, Bytes({1})); // out of range: status 1

    sim.bitErrorRate = 9000;
    const Reply ber = Ask(CMD_TEST_MEASURE, Bytes({2}));
    // The reply size depends on the item measured: item 2 returns the error rate as 32 bits, item
    // 7 a single byte.
    EXPECT_EQ(ber.body, Bytes({0}) + U32(9000));
    EXPECT_EQ(Ask(CMD_TEST_MEASURE, Bytes({7})).body, Bytes({0, 87}));

    const Reply exit = Ask(CMD_TEST_EXIT);
    EXPECT_EQ(exit.code, 0x810A);
    EXPECT_TRUE(exit.body.isEmpty());
    EXPECT_FALSE(sim.Test().entered);
}

TEST_F(SimTest, AdjustModeCommands) {
    Ask(CMD_TEST_ENTER);
    // Test mode alone is not enough for the adjust commands; they need their own enter command on
    // top of it.
    EXPECT_EQ(Ask(CMD_ADJUST_SELECT, Bytes({1})).code, RadioSimulator::kRefusedReply);
    ASSERT_EQ(Ask(CMD_ADJUST_ENTER).body, Bytes({0}));

    // Reply sizes: 8 points give 18 bytes, items 16 and 17 a u32, others one u16.
    const Reply eight = Ask(CMD_ADJUST_SELECT, Bytes({5}));
    ASSERT_EQ(eight.body.size(), 18);
    EXPECT_EQ(static_cast<uint8_t>(eight.body[1]), 5);
    EXPECT_EQ(GetU16(eight.body, 2 + 2 * 2), 1052u);
    EXPECT_EQ(Ask(CMD_ADJUST_SELECT, Bytes({0})).body.size(), 4);
    const Reply wide = Ask(CMD_ADJUST_SELECT, Bytes({17}));
    ASSERT_EQ(wide.body.size(), 6);
    EXPECT_EQ(GetU32(wide.body, 2), 131071u);

    // Item 5 is selected again because the last selection was item 17, and point selection and
    // writing act on the current item.
    ASSERT_EQ(Ask(CMD_ADJUST_SELECT, Bytes({5})).code, 0x810C);
    // Points are counted from 1 on the link and from 0 in the stored values, so point 3 is
    // values[5][2].
    const Reply point = Ask(CMD_ADJUST_SELECT_POINT, Bytes({3}));
    EXPECT_EQ(point.body, Bytes({0}) + U16(1052));
    const Reply echo = Ask(CMD_ADJUST_WRITE, U16(1250));
    EXPECT_EQ(echo.body, Bytes({0}) + U16(1250));
    EXPECT_EQ(sim.Test().values[5][2], 1250u);
    // Reading an item by number returns 1050, not the 1250 just written to the selected point.
    EXPECT_EQ(Ask(CMD_ADJUST_READ, Bytes({5})).body, Bytes({0, 5}) + U16(1050));

    ASSERT_EQ(Ask(CMD_ADJUST_SELECT, Bytes({16})).code, 0x810C);
    EXPECT_EQ(Ask(CMD_ADJUST_SELECT_POINT, Bytes({1})).body.size(), 5);
    // The rejected write leaves the item and point selected, so the 4-byte write goes through
    // without a new selection. 70000 would not fit in 16 bits.
    EXPECT_EQ(Ask(CMD_ADJUST_WRITE, U16(5)).body, Bytes({1})); // items 16 and 17 take 4 bytes
    EXPECT_EQ(Ask(CMD_ADJUST_WRITE, U32(70000)).body, Bytes({0}) + U32(70000));

    EXPECT_EQ(Ask(CMD_ADJUST_CONFIRM, Bytes({16})).body, Bytes({0}));
    // Cancel names its own item, so it works on 5 while 16 is still the selected one, and it does
    // not disturb the confirmed item.
    EXPECT_EQ(Ask(CMD_ADJUST_CANCEL, Bytes({5})).body, Bytes({0}));
    EXPECT_EQ(sim.Test().confirmedItem, 16);
    EXPECT_EQ(sim.Test().cancelledItem, 5);
    EXPECT_EQ(Ask(CMD_ADJUST_LEAVE, Bytes({0})).body, Bytes({0}));
    EXPECT_FALSE(sim.Test().adjusting);
    EXPECT_EQ(Ask(CMD_ADJUST_READ, Bytes({5})).code, RadioSimulator::kRefusedReply);
}

TEST_F(SimTest, TranscriptKeepsEveryTransferAndCommand) {
    Ask(CMD_EXIT_PROGRAM, Bytes({1}));
    const auto transfers = sim.Transfers();
    // One command takes two transfers, a 512-byte write carrying the request and a 512-byte read
    // fetching the reply.
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_TRUE(transfers[0].write);
    EXPECT_EQ(transfers[0].cdb0, 0x9A);
    EXPECT_EQ(transfers[0].length, 512u);
    EXPECT_EQ(transfers[0].data.mid(12, 9), Bytes({0x13, 0x00, 0x46, 0x00, 0x01, 0x01, 0x00, 0x46, 0x31}));
    EXPECT_FALSE(transfers[1].write);
    EXPECT_EQ(transfers[1].cdb0, 0x98);
    EXPECT_EQ(transfers[1].result, 512);
    const auto commands = sim.Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].body, Bytes({1}));
    EXPECT_EQ(commands[0].replyCode, 0x8046);
    EXPECT_TRUE(sim.TranscriptText().contains(QStringLiteral("S:0x0046 01 R:0x8046 00")));
}
