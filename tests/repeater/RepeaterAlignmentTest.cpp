/*
 * Checks the alignment rules as plain functions over a State value, with no connection involved.
 * BandFromLimits turns limits in MHz into a band in Hz, and Repair uses that band to replace point
 * frequencies lying outside it. ApplyReply parses the text of one reply into both the current and
 * the programmed values and records its kind in the read mask. Unread then tells which replies an
 * item still lacks, and TakeReadings reduces a series of readings to one value.
 */
#include "repeater/RepeaterAlignment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ra = RepeaterAlignment;

// Limits are in MHz, the band and its step in Hz. The band need not equal the limits: 100 to 120
// gives the same band as 136 to 174, while 100 to 800 keeps its own edges.
TEST(RepeaterAlignment, TheBandComesFromTheReceiveLimits) {
    const struct {
        double low, high;
        uint32_t bandLow, bandHigh, step;
    } cases[] = {
        {100, 120, 136000000, 174000000, 5700000},
        {400, 470, 400000000, 470000000, 10000000},
        {136, 174, 136000000, 174000000, 5700000},
        {100, 800, 100000000, 800000000, 10000000},
    };
    for (const auto& c : cases) {
        const ra::Band band = ra::BandFromLimits(c.low, c.high);
        EXPECT_EQ(band.low, c.bandLow);
        EXPECT_EQ(band.high, c.bandHigh);
        EXPECT_EQ(band.step, c.step);
    }
}

// The 400 to 470 band has two halves of four points, 11.65 MHz apart and 25 kHz inside each half's
// edges: 400.025 up to 434.975, then 435.025 up to 469.975. The other two bands here count up from
// the lower edge in 10 MHz steps and stop at the upper edge, so 300 to 320 repeats 320 from the
// third point on.
TEST(RepeaterAlignment, EnteringWithoutFrequenciesGivesThePointsDefaults) {
    const struct {
        double low, high;
        uint32_t points[8];
    } cases[] = {
        {400, 470, {400025000, 411675000, 423325000, 434975000, 435025000, 446675000, 458325000, 469975000}},
        {100, 800, {100000000, 110000000, 120000000, 130000000, 140000000, 150000000, 160000000, 170000000}},
        {300, 320, {300000000, 310000000, 320000000, 320000000, 320000000, 320000000, 320000000, 320000000}},
    };
    for (const auto& c : cases) {
        const ra::Band band = ra::BandFromLimits(c.low, c.high);
        ra::State state;
        state.current.bpf[3].frequency = 999999999; // outside the band
        state.current.powLow[6].value = 1234;
        ra::Repair(band, state);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(state.current.bpf[k].frequency, c.points[k]) << k;
            EXPECT_EQ(state.current.powLow[k].frequency, c.points[k]) << k;
            EXPECT_EQ(state.current.powHigh[k].frequency, c.points[k]) << k;
        }
        // The value was set in current alone, so finding it here shows that Repair also brings
        // programmed into line with current.
        EXPECT_EQ(state.programmed.powLow[6].value, 1234);
    }
    // A frequency inside the band stays, even in the wrong half.
    ra::State state;
    state.current.bpf[0].frequency = 460000000;
    ra::Repair(ra::BandFromLimits(400, 470), state);
    EXPECT_EQ(state.current.bpf[0].frequency, 460000000u);
}

TEST(RepeaterAlignment, RepliesGoWhereTheirItemsKeepThem) {
    ra::State state;
    // A marker no reply below contains, so a later check can tell whether the power reply touched
    // the frequencies.
    state.current.powLow[0].frequency = 777;
    QByteArray sql;
    // Each number equals its position, so a stored value shows where it came from: positions 0 to
    // 3 go to codes 4 to 7 in turn, position 4 is the second value of code 4, and code 11 starts
    // at 32.
    for (int i = 0; i < 64; ++i) {
        sql += (i ? "," : "") + QByteArray::number(i);
    }
    ASSERT_TRUE(ra::ApplyReply(4, sql, state));
    EXPECT_EQ(state.current.sql[ra::SqlSlot(4)][0], 0);
    EXPECT_EQ(state.current.sql[ra::SqlSlot(5)][0], 1);
    EXPECT_EQ(state.current.sql[ra::SqlSlot(7)][0], 3);
    EXPECT_EQ(state.current.sql[ra::SqlSlot(4)][1], 4);
    EXPECT_EQ(state.current.sql[ra::SqlSlot(11)][0], 32);
    EXPECT_EQ(state.programmed.sql[ra::SqlSlot(11)][0], 32);

    // Replies of every point (a group "index,frequency,value;" or "frequency,value,offset;" per point).
    const auto groups = [](auto group) {
        QByteArray body;
        for (int k = 0; k < 8; ++k) {
            body += group(k);
        }
        return body;
    };
    const QByteArray powLow = groups(
        [](int k) { return QByteArray::number(k) + ",400012500," + QByteArray::number(1000 + k) + ';'; });
    const QByteArray devLow =
        groups([](int k) { return QByteArray::number(410012500 + k) + ",30000,2048;"; });
    ASSERT_TRUE(ra::ApplyReply(2, powLow, state));
    EXPECT_EQ(state.current.powLow[1].value, 1001);
    EXPECT_EQ(state.current.powLow[0].frequency, 777u); // a power reply keeps the frequencies
    // One reply of kind 9 sets the point frequencies of both power tables: point 7 of powHigh gets
    // 410012500 + 7.
    ASSERT_TRUE(ra::ApplyReply(9, devLow, state));
    EXPECT_EQ(state.current.powLow[0].frequency, 410012500u);
    EXPECT_EQ(state.current.powHigh[7].frequency, 410012507u);
    EXPECT_EQ(state.current.devLow[0], 30000);
    EXPECT_EQ(state.programmed.dcOffset[0], 2048);
    EXPECT_EQ(state.read, ra::Kinds({4, 2, 9}));

    // A damaged reply, and one that lacks a point (or a squelch number), store nothing and leave the kind
    // unread.
    const ra::State before = state;
    // The search from size() - 2 passes over the closing ';' and finds the one before it, so the
    // cut keeps seven whole groups.
    const struct {
        int kind;
        QByteArray body;
    } refused[] = {
        {9, "410012500,30000;"},
        {0, ""},
        {1, powLow.left(powLow.lastIndexOf(';', powLow.size() - 2) + 1)}, // 7 points
        {3, "0,400012500,1000;1,411675000,1001;"},
        {4, sql.left(sql.lastIndexOf(','))}, // 63 numbers
        {10, devLow.left(devLow.indexOf(';') + 1)},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(ra::ApplyReply(r.kind, r.body, state)) << r.kind << ' ' << r.body.constData();
    }
    EXPECT_EQ(state.current, before.current);
    EXPECT_EQ(state.programmed, before.programmed);
    // Kinds 4 and 9 were read earlier, so their bits must survive a refused reply just as the bits
    // of 0, 1, 3 and 10 must stay clear.
    EXPECT_EQ(state.read, before.read);
}

// An item may be adjusted only when every reply it takes values from was read whole: its own, and the one its
// point frequencies come from (DEV_LOW for the power items and DEV_HIGH, BPF for the squelch items).
TEST(RepeaterAlignment, AnItemIsAdjustableOnlyWhenEveryReplyItTakesValuesFromWasReadWhole) {
    const struct {
        std::initializer_list<int> codes;
        std::initializer_list<int> reads;
    } items[] = {
        {{0}, {0}}, {{1}, {1}},      {{4, 5, 6, 7, 11, 12, 13, 14}, {4, 1}}, {{2}, {2, 9}}, {{3}, {3, 9}},
        {{9}, {9}}, {{10}, {10, 9}},
    };
    const uint32_t all = ra::Kinds({0, 1, 2, 3, 4, 9, 10});
    for (const auto& item : items) {
        for (int code : item.codes) {
            ra::State state;
            state.read = all;
            EXPECT_EQ(state.Unread(code), 0u) << code;
            // One kind is taken out at a time. Without 9, code 3 reports exactly 9; without 0 it
            // reports nothing, because it takes no value from that reply.
            for (int kind : {0, 1, 2, 3, 4, 9, 10}) {
                state.read = all & ~ra::Kinds({kind});
                const bool reads = std::find(item.reads.begin(), item.reads.end(), kind) != item.reads.end();
                EXPECT_EQ(state.Unread(code), reads ? ra::Kinds({kind}) : 0u) << code << " without " << kind;
            }
        }
    }
}

TEST(RepeaterAlignment, AMeasurementKeepsTheLowestOrTheHighestReading) {
    // The 65535 must not count as a reading: otherwise the highest would be 65535 and not 900.
    const QList<uint32_t> readings = {900, 850, 870, 65535};
    EXPECT_EQ(ra::TakeReadings(4, ra::kLowestStart, readings), 850u);
    EXPECT_EQ(ra::TakeReadings(5, ra::kHighestStart, readings), 900u);
    // The start value takes part in the comparison, so 800 stays because every reading is above
    // it.
    EXPECT_EQ(ra::TakeReadings(11, 800, readings), 800u);
    EXPECT_EQ(ra::FindItem(12)->save, 5);
    EXPECT_EQ(ra::SqlOf(12).bandwidth, 1u);
    EXPECT_EQ(ra::SqlOf(12).flag, 0u);
    EXPECT_EQ(ra::SqlOf(13).level, 9u);
}
