// The body of a download and the radio's status packets, sent by the job against the simulated radio.
#include "link/DownloadJob.h"
#include "SimTestSupport.h"
#include "support/WaitUntil.h"

#include <QTest>

namespace {

// AcceptLanguage brings the radio to the point where it expects a body and notes how many
// transfers it has seen by then. The helpers below look just at what follows that mark, so the
// request's own exchange is not counted.
class DownloadJobTest : public SimTest {
protected:
    // The radio takes a language file of the given length.
    void AcceptLanguage(uint32_t length) {
        QByteArray body;
        // The length goes out as four bytes, lowest first: 1000 is 0x3E8, sent as E8 03 00 00.
        for (int i = 0; i < 4; ++i) {
            body.append(static_cast<char>(length >> (8 * i)));
        }
        ASSERT_EQ(Ask(CMD_LOAD_LANGUAGE, body).code, 0x804D);
        m_mark = sim.Transfers().size(); // the transfers of the body come after this
        // Drops what the request itself may have paused, so that the list later shows the job's
        // pauses alone.
        Pauses().clear();
    }
    static QByteArray Body(int length) {
        QByteArray body(length, '\0');
        for (int i = 0; i < length; ++i) {
            body[i] = static_cast<char>(i * 7);
        }
        return body;
    }
    size_t m_mark = 0;

    std::vector<RadioSimulator::Transfer> BodyTransfers() const {
        const auto all = sim.Transfers();
        return {all.begin() + static_cast<std::ptrdiff_t>(m_mark), all.end()};
    }
    std::vector<uint32_t> WriteLengths() const {
        std::vector<uint32_t> out;
        for (const auto& t : BodyTransfers()) {
            if (t.write) {
                out.push_back(t.length);
            }
        }
        return out;
    }
    int Reads() const {
        int n = 0;
        for (const auto& t : BodyTransfers()) {
            n += t.write ? 0 : 1;
        }
        return n;
    }
};

} // namespace

TEST_F(DownloadJobTest, BodyGoesOutInChunksOf512AndBothStatusPacketsAreRead) {
    AcceptLanguage(1000);
    CDownloadJob job;
    std::vector<int> texts;
    std::vector<int> progress;
    QObject::connect(&job, &CDownloadJob::TextStateChanged, [&](int s) { texts.push_back(s); });
    QObject::connect(&job, &CDownloadJob::Progress, [&](int p) { progress.push_back(p); });
    const CDownloadJob::Result r = job.Run(nullptr, Body(1000), {});
    EXPECT_EQ(r.outcome, CDownloadJob::Outcome::Done);
    EXPECT_EQ(WriteLengths(), (std::vector<uint32_t>{512, 488}));
    EXPECT_EQ(Reads(), 2);
    ASSERT_FALSE(sim.Downloads().empty());
    EXPECT_EQ(sim.Downloads().back().body, Body(1000));
    EXPECT_TRUE(sim.Downloads().back().complete);
    EXPECT_TRUE(sim.Violations().isEmpty()) << sim.Violations().join(u'\n').toStdString();
    // steps = 1: after the first chunk the text switches, the bar stays until the status came.
    EXPECT_EQ(texts, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(progress, (std::vector<int>{0, 1}));
    EXPECT_EQ(Pauses(), (std::vector<int>{500, 100}));
}

TEST_F(DownloadJobTest, AFirmwareBodyOfTwoStepsSwitchesTheTextOnlyAtTheStatus) {
    AcceptLanguage(1024);
    CDownloadJob job;
    std::vector<int> texts;
    QObject::connect(&job, &CDownloadJob::TextStateChanged, [&](int s) { texts.push_back(s); });
    CDownloadJob::Options firmware;
    firmware.statusPauseMs = 0;
    // The run with default options reports 0, 1, 1; this one has reported just the first 0 by the
    // time Run returns.
    firmware.lateTextSwitch = true;
    EXPECT_EQ(job.Run(nullptr, Body(1024), firmware).outcome, CDownloadJob::Outcome::Done);
    EXPECT_EQ(texts, (std::vector<int>{0}));
}

TEST_F(DownloadJobTest, ABadStatusPacketFailsWithItsCode) {
    struct Case {
        uint8_t first;
        uint8_t second;
        int reads;
        uint8_t code;
    };
    // Code 0 lets a packet pass. With 7 in the first, one read is made and 7 is reported; with 0
    // and then 9, both are read and 9 is reported.
    const Case cases[] = {{7, 0, 1, 7}, {0, 9, 2, 9}};
    for (const Case& c : cases) {
        sim.firstStatusCode = c.first;
        sim.secondStatusCode = c.second;
        // Asked anew in each round, which moves the mark, so Reads() leaves out the packets of the
        // round before.
        AcceptLanguage(600);
        CDownloadJob job;
        const CDownloadJob::Result r = job.Run(nullptr, Body(600), {});
        EXPECT_EQ(r.outcome, CDownloadJob::Outcome::StatusFailed);
        EXPECT_TRUE(r.packetRead);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(Reads(), c.reads); // the second packet is not read after a wrong first one
    }
}

TEST_F(DownloadJobTest, AnUnpluggedRadioFailsTheBodyWithoutStatusReads) {
    AcceptLanguage(4096);
    // The count includes the transfers made before the body, hence the mark. 4096 bytes need 8
    // chunks, so the radio goes away amid the writes, before a status packet is due.
    sim.UnplugAtTransfer(static_cast<int>(m_mark) + 3);
    CDownloadJob job;
    const CDownloadJob::Result r = job.Run(nullptr, Body(4096), {});
    EXPECT_EQ(r.outcome, CDownloadJob::Outcome::WriteFailed);
    EXPECT_FALSE(r.packetRead);
    EXPECT_EQ(Reads(), 0);
}

TEST_F(DownloadJobTest, StopEndsBeforeTheNextChunkUnlessTheJobIgnoresIt) {
    for (bool honours : {true, false}) {
        sim.Replug(); // the radio left waiting for the rest of a stopped body starts afresh
        // 131072 bytes make 256 chunks, so a stop at the twentieth transfer leaves most of the
        // body unsent.
        AcceptLanguage(256 * 512);
        CDownloadJob job;
        // The radio holds the body's twentieth transfer until the stop has been asked.
        auto hold = sim.HoldTransfers(sim.TransferCount() + 20);
        // Atomic because the lambda is connected without a receiver object and so runs on the
        // thread that emits Finished, while this thread polls; -1 stands for not finished yet.
        std::atomic<int> outcome{-1};
        QObject::connect(&job, &CDownloadJob::Finished,
                         [&](CDownloadJob::Result r) { outcome = static_cast<int>(r.outcome); });
        CDownloadJob::Options options;
        options.honoursStop = honours;
        ASSERT_TRUE(job.Start(nullptr, Body(256 * 512), options));
        EXPECT_FALSE(job.Start(nullptr, Body(1), options));    // one worker at a time
        ASSERT_TRUE(WaitUntil([&] { return sim.Holding(); })); // under way
        // Stop comes before Release: the other way round the worker could send more chunks, or the
        // whole body, before it is asked to stop.
        job.Stop();
        hold.Release();
        ASSERT_TRUE(WaitUntil([&] { return outcome >= 0; }));
        // The outcome is set while the worker may still be running; joining ends its use of job
        // and outcome before both go out of scope.
        job.Join();
        if (honours) {
            EXPECT_EQ(outcome, static_cast<int>(CDownloadJob::Outcome::Stopped));
            EXPECT_LT(sim.Downloads().back().body.size(), 256 * 512);
            // With the body cut short there is no status to fetch, so no read is made.
            EXPECT_EQ(Reads(), 0);
        } else {
            EXPECT_EQ(outcome, static_cast<int>(CDownloadJob::Outcome::Done));
            EXPECT_EQ(sim.Downloads().back().body.size(), 256 * 512);
        }
    }
}
