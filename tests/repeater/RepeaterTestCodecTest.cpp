/*
 * Pins down the text protocol of the repeater test codec from both sides: the exact command and
 * query lines it builds, and the values it reads out of replies. Several tests run a table of
 * inputs and expected results through one function, so a new edge case is usually one more row.
 * Parsers of whole replies return an optional that is empty for damaged text, and some also report
 * through a pointer how many items were read. The bit error reader works differently: it takes
 * finished reports out of the caller's buffer and leaves the rest there, so its test calls must
 * run in the order written.
 */
#include "repeater/RepeaterTestCodec.h"

#include <gtest/gtest.h>

namespace codec = RepeaterTestCodec;

TEST(RepeaterTestCodec, CommandLinesHaveTheRepeatersForm) {
    // The whole line is compared, so the prefix, the semicolon and the closing CR LF are part of
    // the contract. With the first three arguments equal, the last one decides between DEV_LOW
    // (2048) and DEV_HIGH (65535) in the four-argument Deviation; the form with a leading bool is
    // told the side, and true gives DEV_HIGH even for 1536.
    const struct {
        QString line;
        const char* expected;
    } cases[] = {
        {codec::Mode(2), "TEST_OAM_TO_CHCU:MODE2;\r\n"},
        {codec::Param(1, 1), "TEST_OAM_TO_CHCU:PARAM1,1;\r\n"},
        {codec::Check(3), "TEST_OAM_TO_CHCU:CHECK3;\r\n"},
        {codec::Clock(2048), "TEST_OAM_TO_CHCU:CLOCK2048;\r\n"},
        {codec::Group(codec::kBpf, {3, 400012500, 1800}), "TEST_OAM_TO_CHCU:BPF3,400012500,1800;\r\n"},
        {codec::Group(codec::kPowHigh, {7, 470000000, 4095}),
         "TEST_OAM_TO_CHCU:POWHIGH7,470000000,4095;\r\n"},
        {codec::Sql(1, 0, 1, 1, 0, 410012500, 1200), "TEST_OAM_TO_CHCU:SQL1,0,1,1,0,410012500,1200;\r\n"},
        {codec::Deviation(0, 410012500, 30000, 2048), "TEST_OAM_TO_CHCU:DEV_LOW0,410012500,30000,2048;\r\n"},
        {codec::Deviation(0, 410012500, 30000, 65535),
         "TEST_OAM_TO_CHCU:DEV_HIGH0,410012500,30000,65535;\r\n"},
        {codec::Deviation(true, 2, 420000000, 100, 1536),
         "TEST_OAM_TO_CHCU:DEV_HIGH2,420000000,100,1536;\r\n"},
        {codec::Save(1), "TEST_OAM_TO_CHCU:SAVE1;\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.line, QLatin1String(c.expected));
    }
}

TEST(RepeaterTestCodec, QueriesAreNamedByKindAndOtherKindsSendNothing) {
    // Kinds 4 and 7 share the SQL query. Kind 8 lies between valid kinds yet has no query, so a
    // plain range check on the kind would not be enough.
    const struct {
        int kind;
        const char* line;
    } cases[] = {
        {0, "TEST_CHCU_TO_OAM:CLOCK=?\r\n"},
        {1, "TEST_CHCU_TO_OAM:BPF=?\r\n"},
        {2, "TEST_CHCU_TO_OAM:POWLOW=?\r\n"},
        {3, "TEST_CHCU_TO_OAM:POWHIGH=?\r\n"},
        {4, "TEST_CHCU_TO_OAM:SQL=?\r\n"},
        {7, "TEST_CHCU_TO_OAM:SQL=?\r\n"},
        {9, "TEST_CHCU_TO_OAM:DEV_LOW=?\r\n"},
        {10, "TEST_CHCU_TO_OAM:DEV_HIGH=?\r\n"},
        {8, ""},
        {11, ""},
        {-1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codec::Query(c.kind), QLatin1String(c.line)) << c.kind;
    }
}

TEST(RepeaterTestCodec, AClockReplyIsTheDigitsRightAfterTheName) {
    // Digits must start at the first byte, so a leading space or a sign is refused, while a
    // semicolon or line end may follow them. 4294967296 is one more than a uint32_t can hold and
    // must give no value rather than wrap to 0.
    const struct {
        const char* body;
        std::optional<uint32_t> clock;
    } cases[] = {
        {"2048", 2048u},         {"1424\r\n", 1424u},           {"0;", 0u},
        {" 2048", std::nullopt}, {"+5", std::nullopt},          {"", std::nullopt},
        {"12ab", std::nullopt},  {"99999999999", std::nullopt}, {"4294967296", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codec::ParseClock(c.body), c.clock) << c.body;
    }
}

TEST(RepeaterTestCodec, ValueGroupsFillTheirPointsAndLeaveTheRestZero) {
    int count = -1;
    const auto three =
        codec::ParseValueTriples("0,400025000,925;1,411675000,975;2,423325000,1025;\r\n", &count);
    // ASSERT leaves the test here if the reply was refused; the lines below dereference the
    // optional.
    ASSERT_TRUE(three);
    EXPECT_EQ(count, 3);
    EXPECT_EQ((*three)[0], (codec::ValueTriple{0, 400025000, 925}));
    EXPECT_EQ((*three)[2], (codec::ValueTriple{2, 423325000, 1025}));
    // Points that were not sent stay value-initialised, so only the count tells an unused point
    // from one sent as zeros.
    for (int k = 3; k < 8; ++k) {
        EXPECT_EQ((*three)[k], codec::ValueTriple{});
    }
    // Damaged groups and numbers wider than their fields are no reply.
    for (const char* bad : {"", "0,400025000;", "0,400025000,925", "0,400025000,70000;", "0,4000250000000,1;",
                            "x,1,2;", "0,1,2;junk", "0,1,2;1,2"}) {
        // One bad group refuses the whole reply, even after a good one as in "0,1,2;junk". The
        // closing semicolon is required, 70000 exceeds 16 bits and 4000250000000 exceeds 32. The
        // count pointer may be left out.
        EXPECT_FALSE(codec::ParseValueTriples(bad)) << bad;
    }
    // A ninth group is not read, and what follows it is no reply of this form.
    QByteArray nine;
    // Builds groups 0 to 8; after eight are read, "8,1,2;" is left over and counts as trailing
    // junk.
    for (int k = 0; k < 9; ++k) {
        nine += QByteArray::number(k) + ",1,2;";
    }
    EXPECT_FALSE(codec::ParseValueTriples(nine));
}

// A whole group reply puts each group at the point it names, whatever their order; a reply that names a point
// twice, or one beyond the eighth, lacks a point and is refused.
TEST(RepeaterTestCodec, AWholeGroupReplyIsPlacedByItsPointNumbers) {
    // Frequency and value are derived from the point number, so a group stored at the wrong point
    // shows up: point 7 becomes "7,400007000,907;".
    const auto reply = [](std::initializer_list<int> order) {
        QByteArray body;
        for (int k : order) {
            body += QByteArray::number(k) + ',' + QByteArray::number(400000000 + k * 1000) + ',' +
                    QByteArray::number(900 + k) + ';';
        }
        return body + "\r\n";
    };
    for (const auto& order : {std::initializer_list<int>{7, 6, 5, 4, 3, 2, 1, 0},
                              std::initializer_list<int>{3, 0, 7, 1, 6, 2, 5, 4}}) {
        const auto whole = codec::ParseWholeReply(codec::kBpf, reply(order));
        ASSERT_TRUE(whole);
        for (uint16_t k = 0; k < 8; ++k) {
            EXPECT_EQ(whole->points[k], (codec::ValueTriple{k, 400000000u + k * 1000u, uint16_t(900 + k)}))
                << k;
        }
    }
    // Each order still has eight well-formed groups, so counting them would not reveal the fault.
    // The first two repeat a point and lack 7; the last names 8 and lacks 0.
    for (const auto& order : {std::initializer_list<int>{0, 1, 2, 3, 4, 5, 6, 6},
                              std::initializer_list<int>{0, 0, 1, 2, 3, 4, 5, 6},
                              std::initializer_list<int>{1, 2, 3, 4, 5, 6, 7, 8}}) {
        for (int kind : {codec::kBpf, codec::kPowLow, codec::kPowHigh}) {
            EXPECT_FALSE(codec::ParseWholeReply(kind, reply(order)))
                << kind << ' ' << reply(order).constData();
        }
    }
}

TEST(RepeaterTestCodec, TheSquelchTableMapsItsNumbersToRowsAndPoints) {
    QByteArray body;
    // Each number equals its own index, so an entry read back shows directly whether it kept its
    // place.
    for (int i = 0; i < 64; ++i) {
        body += (i ? "," : "") + QByteArray::number(i);
    }
    int count = 0;
    const auto table = codec::ParseSqlTable(body, &count);
    ASSERT_TRUE(table);
    EXPECT_EQ(count, 64);
    EXPECT_EQ((*table)[63], 63);
    // number -> (row, point): item 4 is row 0, item 5 row 1, item 7 row 3, item 11 row 4.
    const struct {
        int number, row, point;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}, {4, 0, 1}, {5, 1, 1}, {32, 4, 0}, {33, 5, 0}, {63, 7, 7}};
    // The cases fit two halves of 32 numbers, each with four rows per point. Number 5 gives row 5
    // % 4 = 1 and point 5 / 4 = 1; number 63 is 31 into the second half, so row 4 + 31 % 4 = 7 and
    // point 31 / 4 = 7.
    for (const auto& c : cases) {
        EXPECT_EQ(codec::SqlRowOfNumber(c.number), c.row) << c.number;
        EXPECT_EQ(codec::SqlPointOfNumber(c.number), c.point) << c.number;
    }
    // A 65th number, an empty item or a number above 65535 refuses the table as a whole.
    EXPECT_FALSE(codec::ParseSqlTable(body + ",64"));
    EXPECT_FALSE(codec::ParseSqlTable("1,2,,4"));
    EXPECT_FALSE(codec::ParseSqlTable("1,70000"));
    // A short table is accepted, so a caller that needs all 64 numbers has to look at the count.
    const auto few = codec::ParseSqlTable("7,8,9\r\n", &count);
    ASSERT_TRUE(few);
    EXPECT_EQ(count, 3);
}

TEST(RepeaterTestCodec, DeviationGroupsCarryFrequencyValueAndOffset) {
    int count = 0;
    const auto groups = codec::ParseDevGroups("410012500,30000,2048;420012500,31000,2049;", &count);
    ASSERT_TRUE(groups);
    EXPECT_EQ(count, 2);
    EXPECT_EQ((*groups)[1].frequency, 420012500u);
    EXPECT_EQ((*groups)[1].value, 31000);
    EXPECT_EQ((*groups)[1].third, 2049);
    // The first group is sound, but the unfinished second one makes the whole reply invalid; no
    // partial result is returned.
    EXPECT_FALSE(codec::ParseDevGroups("410012500,30000,2048;420012500,31000"));
    EXPECT_FALSE(codec::ParseDevGroups("410012500,70000,2048;"));
}

TEST(RepeaterTestCodec, AChannelCheckReplyIsReadFieldByField) {
    // After the channel, error and name come the numbers, indexed from 0: 885 is the eighth, hence
    // fields[7]. This reply carries 15 of them and the long-name one below 13; both are accepted.
    const auto check = codec::ParseCheck("3,0,Base 4,3,410012500,420012500,8,7,5,1,885,0,0,2,0,19,0,0\r\n");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->channel, 3);
    EXPECT_EQ(check->error, 0);
    EXPECT_EQ(check->name, "Base 4");
    EXPECT_EQ(check->fields[0], 3u);
    EXPECT_EQ(check->fields[1], 410012500u);
    EXPECT_EQ(check->fields[7], 885u);
    EXPECT_EQ(check->fields[12], 19u);

    // With a nonzero error the reply may end after the empty name, whereas "3,0,name" with error 0
    // is refused below for lacking its numbers.
    const auto none = codec::ParseCheck("5,1,");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->error, 1);

    // An overlong name is cut to 63 bytes instead of failing the reply, and the numbers after it
    // must still be found.
    const QByteArray longName(80, 'N');
    const auto cut = codec::ParseCheck("0,0," + longName + ",2,1,1,0,0,0,0,0,0,0,0,0,0");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->name, QByteArray(63, 'N'));

    for (const char* bad :
         {"", "3", "3,0", "3,0,name", "3,0,name,1,2,3", "3,0,name,1,2,3,4,5,6,7,8,9,10,11,x,13"}) {
        EXPECT_FALSE(codec::ParseCheck(bad)) << bad;
    }
}

// A CHECK report answers the check of the channel it names first (a late report of another channel answers
// an earlier check); one that names none is damaged whichever check it answers.
TEST(RepeaterTestCodec, ACheckReportAnswersTheCheckOfTheChannelItNames) {
    // Channel numbers are compared whole, not as prefixes: 15 does not answer 1, nor 1 answer 15.
    const struct {
        const char* body;
        int channel;
        bool answers;
    } cases[] = {
        {"5,0,Hall,2", 5, true}, {"16,1,", 16, true}, {" 7,1,", 7, true},   {"3,0,Base 4,1", 5, false},
        {"15,1,", 1, false},     {"1,1,", 15, false}, {",0,name", 5, true}, {"", 5, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codec::AnswersCheck(c.body, c.channel), c.answers) << c.body << " for " << c.channel;
    }
}

TEST(RepeaterTestCodec, BitErrorReportsAreTakenWholeAndACutOneWaitsForTheNextRead) {
    QByteArray text =
        "TEST_CHCU_TO_OAM:BER1000,25,2\r\nTEST_CHCU_TO_OAM:BER1000,31,0\r\nTEST_CHCU_TO_OAM:BER99";
    QList<codec::BerReport> reports = codec::TakeBerReports(text);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].total, 1000u);
    EXPECT_EQ(reports[0].error, 25);
    EXPECT_EQ(reports[0].missed, 2u);
    EXPECT_EQ(reports[1].error, 31);
    // The unfinished tail must survive in the buffer, because the next bytes complete it: "BER99"
    // and "9,40,1" join to total 999, error 40, missed 1.
    EXPECT_TRUE(text.endsWith("BER99"));
    text += "9,40,1";
    EXPECT_TRUE(codec::TakeBerReports(text).isEmpty()); // the missed count may go on
    text += "\r\n";
    reports = codec::TakeBerReports(text);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].total, 999u);
    EXPECT_EQ(reports[0].error, 40);
    EXPECT_FALSE(text.contains("BER"));
    // A read that ends inside the name of the next report.
    text += "TEST_CHCU_TO_OAM:BER1000,5,0\r\nTEST_CHCU_TO_OAM:B";
    // The tail ending in "B" has to be kept although it is not yet recognisable as a report;
    // without it the "ER1000,6,0" that follows could not be matched.
    EXPECT_EQ(codec::TakeBerReports(text).size(), 1);
    text += "ER1000,6,0\r\n";
    reports = codec::TakeBerReports(text);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].error, 6);
    QByteArray noCommas = "BER1000 25 2\r\n";
    EXPECT_TRUE(codec::TakeBerReports(noCommas).isEmpty());
}

TEST(RepeaterTestCodec, SquelchReadingsAreTheNumbersAfterSql) {
    EXPECT_EQ(codec::SqlReadings("SQL900\r\nSQL850\r\nSQL870\r\n"), (QList<uint32_t>{900, 850, 870}));
    // An unusable item is skipped and the search goes on: 70000 is over 65535 and "SQLx" has no
    // digits, yet the last reading is still found.
    EXPECT_EQ(codec::SqlReadings("SQL70000 SQLx SQL65535"), (QList<uint32_t>{65535}));
    QByteArray many;
    for (int i = 0; i < 40; ++i) {
        many += "SQL" + QByteArray::number(i) + ";";
    }
    // At most 30 readings are returned, however many the text holds; here 40 were offered.
    EXPECT_EQ(codec::SqlReadings(many).size(), 30);
}

// The squelch table, come late to a query while a measurement runs, is no reading: its first number would
// pass for the lowest one.
TEST(RepeaterTestCodec, TheSquelchTableAmongTheReadingsIsNoReading) {
    // A comma after the number marks the table, which is dropped whole while the readings on both
    // sides of it are kept.
    EXPECT_EQ(codec::SqlReadings("TEST_CHCU_TO_OAM:SQL900\r\nTEST_CHCU_TO_OAM:SQL0,1,2,3,4\r\n"
                                 "TEST_CHCU_TO_OAM:SQL850\r\n"),
              (QList<uint32_t>{900, 850}));
    EXPECT_TRUE(codec::SqlReadings("TEST_CHCU_TO_OAM:SQL7, 8,9\r\n").isEmpty());
}

TEST(RepeaterTestCodec, DeviationAdjustmentScalesInWideArithmeticAndClamps) {
    // The result is value * target / measured, so 800 * 5000 / 4000 = 1000. 60000 would become
    // 75000 and is clamped to 65535, and 3 * 1 / 2 is truncated to 1. A zero target or measurement
    // gives no result. 65535 * 100000 already exceeds 32 bits, so the product needs a wider type
    // to come back as 65535.
    const struct {
        uint32_t value, target, measured;
        std::optional<uint32_t> result;
    } cases[] = {
        {800, 5000, 4000, 1000u},        {60000, 5000, 4000, 65535u},   {65535, 4000000000u, 1, 65535u},
        {1000, 5000, 0, std::nullopt},   {1000, 0, 4000, std::nullopt}, {3, 1, 2, 1u},
        {65535, 100000, 100000, 65535u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codec::AdjustDeviation(c.value, c.target, c.measured), c.result)
            << c.value << " " << c.target;
    }
}
