#include "SimTestSupport.h"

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

// A reply later still, after the next request has gone out, answers that request with another code: the
// link is out of step again, and the request after it gets its own reply.
TEST_F(BackInStepTest, AReplyWithAnotherCodeLeavesTheNextRequestItsOwnReply) {
    ASSERT_EQ(Ask(CMD_TEST_ENTER).rc, 0);
    sim.rssi = 11;
    sim.lateReplyReads = 2000; // later than the wait for it and than the next request's getting back in step
    sim.FaultNextReply(RadioSimulator::ReplyFault::Late);
    EXPECT_EQ(Ask(CMD_TEST_MEASURE, Bytes({7})).rc, -1);
    const Reply channels = Ask(CMD_TEST_READ_CHANNELS);
    EXPECT_EQ(channels.rc, 0);
    EXPECT_EQ(channels.code, RadioReplyCode(CMD_TEST_MEASURE)); // the measure's reply, with its code
    ExpectEachMeasureItsOwn({22, 33});
    EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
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

} // namespace

// Radios worked on at once, each by a thread of its own that opens it anew for every operation (as the batch
// download's workers and the dialogs do): what an operation left on a radio is read away by the next
// operation on that radio.
TEST(RadioLinkMarks, EachRadioKeepsWhatItsLastOperationLeftWhicheverThreadOpensItNext) {
    constexpr int kRadios = 4;
    std::vector<std::unique_ptr<RadioSimulator>> radios;
    for (int n = 0; n < kRadios; ++n) {
        radios.push_back(std::make_unique<RadioSimulator>());
    }
    SetLinkSleepFunction(&NoPause);
    SetRadioDeviceOpener([&radios](const QString& path) -> std::unique_ptr<RadioDevice> {
        const int n = path.mid(QStringLiteral("/dev/sg").size()).toInt();
        return radios[static_cast<size_t>(n)]->MakeDevice();
    });
    std::atomic<int> wrong{0};
    const auto ask = [](RadioDevice* device, uint16_t command, const QByteArray& body, QByteArray* reply) {
        if (SendRadioMessageOnHandle(device, command, static_cast<int>(body.size()),
                                     reinterpret_cast<const uint8_t*>(body.constData())) != 0) {
            return false;
        }
        uint16_t code = 0;
        uint16_t length = 0;
        const uint8_t* data = nullptr;
        if (ReceiveRadioMessageOnHandle(device, &code, &length, &data) != 0 ||
            code != RadioReplyCode(command)) {
            return false;
        }
        *reply = data ? QByteArray(reinterpret_cast<const char*>(data), length) : QByteArray();
        return true;
    };
    std::vector<std::thread> threads;
    for (int n = 0; n < kRadios; ++n) {
        threads.emplace_back([&, n] {
            RadioSimulator& radio = *radios[static_cast<size_t>(n)];
            const QString path = QStringLiteral("/dev/sg%1").arg(n);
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
