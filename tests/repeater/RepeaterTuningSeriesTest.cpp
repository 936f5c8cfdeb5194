#include "repeater/RepeaterTuningSeries.h"
#include "repeater/RepeaterLines.h"
#include "repeater/RepeaterLink.h"
#include "repeater/RepeaterTestCodec.h"
#include "support/WaitUntil.h"

#include "repeatersim/RepeaterSim.h"
#include "repeatersim/RepeaterSimBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A repeater on the bench with its link up.
struct Bench {
    std::shared_ptr<RepeaterSimBench> bench = std::make_shared<RepeaterSimBench>();
    RepeaterSim sim;
    RepeaterLink link;
    Bench() {
        sim.SetBench(bench);
        // A still clock holds every heartbeat back: the transcript holds only the series' lines.
        link.SetClock([] { return int64_t{1000000}; });
        link.SetTarget(QStringLiteral("127.0.0.1"), true, sim.Port());
    }
    // The lines the repeater received, heartbeats left out.
    QList<QByteArray> Lines() const {
        QList<QByteArray> lines;
        for (const QByteArray& line : sim.Lines()) {
            if (!line.contains("HEARTBEAT")) {
                lines.append(line);
            }
        }
        return lines;
    }
};

RepeaterSimBench::Values SampleValues() {
    RepeaterSimBench::Values v;
    v.clock = 1424;
    for (uint32_t k = 0; k < 8; ++k) {
        v.bpf[k] = {k, 400080000 + k * 12000000, 925 + 50 * k};
        v.powLow[k] = {k, 400012500 + k * 12000000, 2000 + k};
        v.powHigh[k] = {k, 1, 3000 + k};
        v.devLow[k] = {1536, 400012500 + k * 12000000, 30000 + k};
        v.devHigh[k] = {0, 400012500 + k * 12000000, 40000 + k};
    }
    for (uint32_t i = 0; i < 64; ++i) {
        v.sql[i] = 100 + i;
    }
    return v;
}

// The repeater holds the sample values; record gets every group read whole.
void ReadSample(Bench& b, ChcuTuningRecord& record) {
    b.bench->SetValues(SampleValues());
    ASSERT_TRUE(WaitUntil([&] { return b.link.IsConnected(); }));
    for (int group : RepeaterTuningSeries::kReadGroups) {
        ASSERT_EQ(RepeaterTuningSeries::QueryGroup(b.link, group, record),
                  RepeaterTuningSeries::QueryResult::Ok);
    }
}

} // namespace

TEST(RepeaterTuningSeries, AReadAsksEachGroupAndStoresTheReplies) {
    Bench b;
    b.bench->SetValues(SampleValues());
    ASSERT_TRUE(WaitUntil([&] { return b.link.IsConnected(); }));
    ChcuTuningRecord record;
    for (int group : RepeaterTuningSeries::kReadGroups) {
        EXPECT_EQ(RepeaterTuningSeries::QueryGroup(b.link, group, record),
                  RepeaterTuningSeries::QueryResult::Ok)
            << group;
    }
    const QList<QByteArray> expected = {
        "TEST_CHCU_TO_OAM:CLOCK=?",    "TEST_CHCU_TO_OAM:BPF=?", "TEST_CHCU_TO_OAM:POWLOW=?",
        "TEST_CHCU_TO_OAM:POWHIGH=?",  "TEST_CHCU_TO_OAM:SQL=?", "TEST_CHCU_TO_OAM:DEV_LOW=?",
        "TEST_CHCU_TO_OAM:DEV_HIGH=?",
    };
    EXPECT_EQ(b.Lines(), expected);
    EXPECT_EQ(record.clock, 1424u);
    EXPECT_EQ(record.rxFrequency[1], 412080000u);
    EXPECT_EQ(record.bpf[7], 925 + 350);
    EXPECT_EQ(record.txFrequency[2], 424012500u); // from POWLOW, then DEV_LOW with the same
    EXPECT_EQ(record.powHigh[3], 3003);
    // SQL value 5 is row 1 at F2, value 33 row 5 at F1.
    EXPECT_EQ(record.sql[1][1], 105);
    EXPECT_EQ(record.sql[5][0], 133);
    EXPECT_EQ(record.devLow[4], 30004);
    EXPECT_EQ(record.dcOffset[4], 1536);
    EXPECT_EQ(record.devHigh[6], 40006);
}

TEST(RepeaterTuningSeries, ADamagedOrMissingReplyFailsTheQueryAndKeepsTheValues) {
    Bench b;
    b.bench->SetValues(SampleValues());
    b.bench->SetRawReply("BPF", "TEST_CHCU_TO_OAM:BPF0,400080000;1,2,3;\r\n");
    b.bench->SetRawReply("CLOCK", "TEST_CHCU_TO_OAM:CLOCK +1424\r\n");
    ASSERT_TRUE(WaitUntil([&] { return b.link.IsConnected(); }));
    ChcuTuningRecord record;
    record.clock = 7;
    record.bpf[0] = 11;
    record.rxFrequency[0] = 99;
    const ChcuTuningRecord before = record;
    using R = RepeaterTuningSeries::QueryResult;
    EXPECT_EQ(RepeaterTuningSeries::QueryGroup(b.link, 0, record), R::Malformed);
    EXPECT_EQ(RepeaterTuningSeries::QueryGroup(b.link, 1, record), R::Malformed);
    EXPECT_EQ(record, before);
    EXPECT_EQ(RepeaterTuningSeries::QueryGroup(b.link, 8, record), R::NoReply); // no group: nothing sent
    EXPECT_EQ(b.Lines().size(), 2);
    b.link.SetTarget(QStringLiteral("127.0.0.1"), false, b.sim.Port());
    ASSERT_TRUE(WaitUntil([&] { return !b.link.IsConnected(); }));
    EXPECT_EQ(RepeaterTuningSeries::QueryGroup(b.link, 2, record), R::NoLink);
}

TEST(RepeaterTuningSeries, AWriteSendsTheGroupsInOrderWithTheirSavesAndAdvancesTheProgress) {
    Bench b;
    ASSERT_TRUE(WaitUntil([&] { return b.link.IsConnected(); }));
    ChcuTuningRecord record;
    record.clock = 1424;
    for (int k = 0; k < 8; ++k) {
        record.rxFrequency[k] = 400080000 + k * 12000000;
        record.txFrequency[k] = 400012500 + k * 12000000;
        record.bpf[k] = static_cast<uint16_t>(925 + k);
        record.powLow[k] = static_cast<uint16_t>(2000 + k);
        record.powHigh[k] = static_cast<uint16_t>(3000 + k);
        record.devLow[k] = static_cast<uint16_t>(30000 + k);
        record.dcOffset[k] = 1536;
        record.devHigh[k] = static_cast<uint16_t>(40000 + k);
        for (int row = 0; row < 8; ++row) {
            record.sql[row][k] = static_cast<uint16_t>(row * 100 + k);
        }
    }
    QList<int> positions;
    QList<int> waits;
    const auto result = RepeaterTuningSeries::Write(
        b.link, record, {[&](int ms) { waits.append(ms); }, [&](int p) { positions.append(p); }});
    EXPECT_EQ(result, RepeaterTuningSeries::WriteResult::Done);
    EXPECT_EQ(positions, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    ASSERT_TRUE(WaitUntil([&] { return b.Lines().size() == 113; }));
    const QList<QByteArray> lines = b.Lines();
    const QByteArray p = "TEST_OAM_TO_CHCU:";
    EXPECT_EQ(lines[0], p + "CLOCK1424;");
    EXPECT_EQ(lines[1], p + "SAVE0;");
    EXPECT_EQ(lines[2], p + "BPF0,400080000,925;");
    EXPECT_EQ(lines[9], p + "BPF7,484080000,932;");
    EXPECT_EQ(lines[10], p + "SAVE1;");
    EXPECT_EQ(lines[11], p + "POWLOW0,400012500,2000;");
    EXPECT_EQ(lines[19], p + "SAVE2;");
    EXPECT_EQ(lines[20], p + "POWHIGH0,400012500,3000;");
    EXPECT_EQ(lines[28], p + "SAVE3;");
    EXPECT_EQ(lines[29], p + "DEV_LOW0,400012500,30000,1536;");
    EXPECT_EQ(lines[37], p + "SAVE9;");
    EXPECT_EQ(lines[38], p + "DEV_HIGH0,400012500,40000,1536;");
    EXPECT_EQ(lines[46], p + "SAVE10;");
    // Row 0 (set 1, even, level 1), row 3 (set 1, odd, level 9), row 6 (set 2, even, level 9).
    EXPECT_EQ(lines[47], p + "SQL0,0,1,1,0,400080000,0;");
    EXPECT_EQ(lines[47 + 3 * 8 + 2], p + "SQL0,0,0,9,2,424080000,302;");
    EXPECT_EQ(lines[47 + 6 * 8 + 7], p + "SQL0,1,1,9,7,484080000,607;");
    EXPECT_EQ(lines[111], p + "SAVE4;");
    EXPECT_EQ(lines[112], p + "MODE0;");
    // The pacing the repeater needs between the lines.
    EXPECT_EQ(waits.count(400), 16);
    EXPECT_EQ(waits.count(300), 3);
    EXPECT_EQ(b.bench->Saves(), (QList<int>{0, 1, 2, 3, 9, 10, 4}));
}

TEST(RepeaterTuningSeries, ALinkLostInTheMiddleEndsTheWriteBeforeTheNextGroup) {
    Bench b;
    ASSERT_TRUE(WaitUntil([&] { return b.link.IsConnected(); }));
    int waitsSeen = 0;
    QList<int> positions;
    const auto result = RepeaterTuningSeries::Write(b.link, ChcuTuningRecord{},
                                                    {[&](int) {
                                                         // After SAVE 1 and its wait (the 11th wait) the
                                                         // network button is released.
                                                         if (++waitsSeen == 11) {
                                                             b.link.SetTarget(QStringLiteral("127.0.0.1"),
                                                                              false, b.sim.Port());
                                                             WaitUntil([&] { return !b.link.IsConnected(); });
                                                         }
                                                     },
                                                     [&](int position) { positions.append(position); }});
    EXPECT_EQ(result, RepeaterTuningSeries::WriteResult::LinkLost) << "lines had gone out";
    EXPECT_EQ(positions, (QList<int>{1, 2}));
    const QList<QByteArray> lines = b.Lines();
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.last(), "TEST_OAM_TO_CHCU:SAVE1;");
}

// A group answered in part is no reading of the group: the points (or squelch numbers) it does not carry are
// not taken as zeros, and the record keeps every value it had.
TEST(RepeaterTuningSeries, AGroupAnsweredInPartIsUnreadableAndKeepsTheRecord) {
    const struct {
        int group;
        QByteArray name;
        int carried; // points carried by the reply (SQL: numbers)
    } cases[] = {
        {1, "BPF", 4},     {1, "BPF", 7},     {1, "BPF", 1},       {2, "POWLOW", 4},
        {3, "POWHIGH", 5}, {4, "SQL", 63},    {4, "SQL", 32},      {4, "SQL", 1},
        {9, "DEV_LOW", 7}, {9, "DEV_LOW", 3}, {10, "DEV_HIGH", 4},
    };
    Bench b;
    ChcuTuningRecord read;
    ASSERT_NO_FATAL_FAILURE(ReadSample(b, read));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " with " + std::to_string(c.carried));
        ASSERT_TRUE(b.bench->SetCut(c.name, c.carried));
        ChcuTuningRecord record = read;
        // One squelch number alone is what a running measurement's reading looks like: it answers no query.
        const auto refused = c.name == "SQL" && c.carried == 1 ? RepeaterTuningSeries::QueryResult::NoReply
                                                               : RepeaterTuningSeries::QueryResult::Malformed;
        EXPECT_EQ(RepeaterTuningSeries::QueryGroup(b.link, c.group, record), refused);
        EXPECT_EQ(record, read);
        ASSERT_TRUE(b.bench->SetCut(c.name, c.name == "SQL" ? 64 : 8));
        EXPECT_EQ(RepeaterTuningSeries::QueryGroup(b.link, c.group, record),
                  RepeaterTuningSeries::QueryResult::Ok);
        EXPECT_EQ(record, read) << "the whole reply is the same values";
    }
}

// A group is read by the point numbers it carries: listed in another order it gives the same record; with a
// point named twice (and another left out) it is no reading of the group and the record keeps its values.
TEST(RepeaterTuningSeries, AGroupIsPlacedByItsPointNumbers) {
    Bench b;
    ChcuTuningRecord read;
    ASSERT_NO_FATAL_FAILURE(ReadSample(b, read));
    const struct {
        int group;
        QByteArray name;
        QList<int> order;
        RepeaterTuningSeries::QueryResult result;
    } cases[] = {
        {1, "BPF", {7, 6, 5, 4, 3, 2, 1, 0}, RepeaterTuningSeries::QueryResult::Ok},
        {2, "POWLOW", {3, 0, 7, 1, 6, 2, 5, 4}, RepeaterTuningSeries::QueryResult::Ok},
        {1, "BPF", {0, 1, 2, 3, 4, 5, 7, 7}, RepeaterTuningSeries::QueryResult::Malformed},
        {3, "POWHIGH", {1, 1, 2, 3, 4, 5, 6, 7}, RepeaterTuningSeries::QueryResult::Malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(b.bench->SetOrder(c.name, c.order));
        ChcuTuningRecord record = read;
        EXPECT_EQ(RepeaterTuningSeries::QueryGroup(b.link, c.group, record), c.result);
        EXPECT_EQ(record, read);
        ASSERT_TRUE(b.bench->SetOrder(c.name, {0, 1, 2, 3, 4, 5, 6, 7}));
    }
}

// A repeater that goes away in the middle of a write never leaves it "done", wherever the break falls: in a
// value group, in the squelch lines (which go out last) or after them, before the last SAVE. The repeater
// takes each line in the pause after it, as the pauses give it time to, and goes away in the pause the case
// names, whatever the load: the next line the program sends meets a connection that is closed.
TEST(RepeaterTuningSeries, AConnectionClosedByTheRepeaterFailsTheWriteWhereverItBreaks) {
    const struct {
        int pause;        // the pause in which the repeater goes away (1: the one after the first line)
        QList<int> saves; // the groups it saved by then
    } cases[] = {
        {12, {0, 1}},               // after POWLOW's first point
        {58, {0, 1, 2, 3, 9, 10}},  // in the squelch lines
        {109, {0, 1, 2, 3, 9, 10}}, // after the last squelch line, before SAVE 4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pause);
        Bench b;
        ASSERT_TRUE(WaitUntil([&] { return b.link.IsConnected(); }));
        int pauses = 0;
        const auto pause = [&](int) {
            // Every pause follows a line, so the repeater has taken at least as many lines as pauses.
            ++pauses;
            EXPECT_TRUE(WaitUntil([&] { return b.Lines().size() >= pauses; }));
            if (pauses == c.pause) {
                b.sim.DropConnection(); // back once the end of the connection has reached the program
            }
        };
        const auto result = RepeaterTuningSeries::Write(b.link, ChcuTuningRecord{}, {pause, {}});
        EXPECT_TRUE(result == RepeaterTuningSeries::WriteResult::SendFailed ||
                    result == RepeaterTuningSeries::WriteResult::LinkLost)
            << static_cast<int>(result);
        EXPECT_EQ(pauses, c.pause) << "the write went on after the break";
        EXPECT_GE(b.Lines().size(), c.pause);
        EXPECT_EQ(b.bench->Saves(), c.saves);
    }
}

// A reply whose line end never comes is taken once it parses whole, all its points there (a group's each
// closed by its ";"), and its end is closed or the wait has run out with nothing more come: a clock of "14"
// or a squelch table ending in a number, at the wait's end, as much as one ended by ";". A reply cut inside
// its last group, or one lacking a point, is not read; the values stay.
TEST(RepeaterTuningSeries, AReplyWithoutItsLineEndCountsOnceItParsesWhole) {
    QByteArray bpf;
    for (int k = 0; k < 8; ++k) {
        bpf += QByteArray::number(k) + ',' + QByteArray::number(400080000 + k * 12000000) + ',' +
               QByteArray::number(925 + k) + ';';
    }
    QByteArray sql;
    for (int i = 0; i < 64; ++i) {
        sql += (i ? "," : "") + QByteArray::number(100 + i);
    }
    using R = RepeaterTuningSeries::QueryResult;
    const struct {
        int group;
        QByteArray name;
        QByteArray body; // what follows the name, without a line end
        R result;
    } cases[] = {
        {0, "CLOCK", "14", R::Ok},
        {0, "CLOCK", "1401\r", R::Ok},
        {0, "CLOCK", "1401;", R::Ok},
        {1, "BPF", bpf, R::Ok},
        {1, "BPF", bpf.chopped(2), R::NoReply},                                     // the last value cut
        {1, "BPF", bpf.left(bpf.lastIndexOf(';', bpf.size() - 2) + 1), R::NoReply}, // 7 points
        {4, "SQL", sql, R::Ok},
        {4, "SQL", sql + ';', R::Ok},
    };
    Bench b;
    ASSERT_TRUE(WaitUntil([&] { return b.link.IsConnected(); }));
    for (const auto& c : cases) {
        SCOPED_TRACE((c.name + c.body).toStdString());
        b.bench->SetRawReply(c.name, "TEST_CHCU_TO_OAM:" + c.name + c.body);
        ChcuTuningRecord record;
        record.clock = 7;
        record.bpf[7] = 11;
        record.sql[7][7] = 12;
        ChcuTuningRecord expected = record;
        if (c.result == R::Ok) {
            ASSERT_TRUE(RepeaterTuningSeries::ApplyReply(c.group, c.body, expected));
            ASSERT_NE(expected, record);
        }
        EXPECT_EQ(RepeaterTuningSeries::QueryGroup(b.link, c.group, record, 500), c.result);
        EXPECT_EQ(record, expected);
    }
}

// A pause of any length within the wait, wherever it falls in a tuning reply, never cuts a value: the clock
// cut after "CLOCK14" or "CLOCK140" and the squelch table cut inside its last number (541, which has no ";"
// after it) are read whole once their line ends, and a bare reply once the wait has run out with nothing
// more come, never sooner.
TEST(RepeaterTuningSeries, AValueCutByAPauseIsReadWhole) {
    constexpr int kPauseMs = 800;
    constexpr int kWaitMs = 1000; // three of them in all
    namespace codec = RepeaterTestCodec;
    RepeaterSimBench::Values values = SampleValues();
    values.clock = 1401;
    values.sql[63] = 541;
    Bench b;
    b.bench->SetValues(values);
    QByteArray sqlReply;
    ASSERT_TRUE(b.bench->Take("TEST_CHCU_TO_OAM:SQL=?", &sqlReply));
    ASSERT_TRUE(sqlReply.endsWith(",541\r\n"));
    const QByteArray sql = sqlReply.mid(qstrlen("TEST_CHCU_TO_OAM:SQL")).chopped(2);
    const int sqlCut = static_cast<int>(sqlReply.size() - qstrlen("41\r\n")); // after its last "5"
    const int clockCut = static_cast<int>(qstrlen("TEST_CHCU_TO_OAM:CLOCK14"));
    const struct {
        int kind;
        QByteArray name;
        int pauseAt;
        bool bare;
        QByteArray body;
    } cases[] = {
        {codec::kClock, "CLOCK", clockCut, false, "1401"},
        {codec::kClock, "CLOCK", clockCut + 1, false, "1401"},
        {codec::kSql, "SQL", sqlCut, false, sql},
        {codec::kClock, "CLOCK", clockCut, true, "1401"},
        {codec::kSql, "SQL", sqlCut, true, sql},
    };
    ASSERT_TRUE(WaitUntil([&] { return b.link.IsConnected(); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.name.toStdString() << (c.bare ? " bare" : " ended") << ", paused at " << c.pauseAt);
        RepeaterSim::Script script;
        script.pauses.insert(c.name, {c.pauseAt, kPauseMs});
        b.sim.SetScript(script);
        if (c.bare) {
            b.bench->SetRawReply(c.name, "TEST_CHCU_TO_OAM:" + c.name + c.body);
        } else {
            b.bench->ClearRawReply(c.name);
        }
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(RepeaterTuningSeries::RequestValues(b.link, c.kind, kWaitMs), c.body);
        if (c.bare) {
            EXPECT_GE(elapsed.elapsed(), 3 * kWaitMs) << "taken before the wait's end";
        }
    }
}

// A bare value the repeater follows by closing the connection is whole: nothing more can come. It is taken
// then, long before the wait would have run out.
TEST(RepeaterTuningSeries, ABareValueEndedByTheRepeaterClosingTheConnectionIsTaken) {
    constexpr int kLongWaitMs = 20000; // three of them in all
    Bench b;
    RepeaterSim::Script script;
    script.closeAfterLines = 1; // the query; the still clock sends no heartbeat
    b.sim.SetScript(script);
    b.bench->SetRawReply("CLOCK", "TEST_CHCU_TO_OAM:CLOCK1401");
    ASSERT_TRUE(WaitUntil([&] { return b.link.IsConnected(); }));
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(RepeaterTuningSeries::RequestValues(b.link, RepeaterTestCodec::kClock, kLongWaitMs), "1401");
    EXPECT_LT(elapsed.elapsed(), kLongWaitMs);
}
