// The tuning table's bytes: the cells as a technician sees and types them, the defaults of a new table, the
// radio's data file and the 730 bytes that cross the link.
#include "link/TuningTable.h"

#include <gtest/gtest.h>

namespace {

TEST(TuningTable, ACellIsClampedToItsRowsRange) {
    // Rows differ in how they treat bad input. Row 2 turns both -1 and 5000 into 4095, and row 12
    // wraps to signed 16 bits, 40000 - 65536 = -25536. Row 1 reads the leading number of "  42x"
    // and takes 0 for text without one, while rows 5 and 30 keep these entries as typed.
    const struct {
        int row;
        const char* typed;
        const char* kept;
    } cases[] = {
        {2, "-1", "4095"},  {2, "5000", "4095"},  {1, "  42x", "42"},      {8, "7", "5"},
        {8, "-9", "-5"},    {8, "3", "3"},        {12, "40000", "-25536"}, {17, "200000", "131071"},
        {13, "600", "512"}, {21, "-3", "512"},    {5, "99999", "99999"},   {30, "abc", "abc"},
        {1, "abc", "0"},    {11, "4096", "4095"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTuningTable::NormalizeCell(QString::fromLatin1(c.typed), c.row),
                  QString::fromLatin1(c.kept))
            << "row " << c.row << " typed " << c.typed;
    }
}

TEST(TuningTable, CellsAreStoredByTheirRowsForm) {
    CTuningTable t;
    t.SetCell(5, 0, QStringLiteral("99999"));
    // A cell normalized to 99999 is cut to 16 bits only when stored: 99999 - 65536 = 34463.
    EXPECT_EQ(t.Word(25), 34463);
    // Row 2 shows its word divided by 16, so 0x8000 (32768) reads 2048, and typing 2048 back
    // restores the same word.
    t.SetWord(1, 0x8000);
    EXPECT_EQ(t.CellText(2, 0), QStringLiteral("2048"));
    t.SetCell(2, 0, t.CellText(2, 0));
    EXPECT_EQ(t.Word(1), 0x8000);
    t.SetCell(8, 3, QStringLiteral("-5"));
    EXPECT_EQ(t.Word(45), 0xFFFB);
    EXPECT_EQ(t.CellText(8, 3), QStringLiteral("-5"));
    t.SetCell(17, 0, QStringLiteral("131071"));
    // A 32-bit cell takes two words, low word first: 131071 is 0x1FFFF, giving 0xFFFF and then 1.
    EXPECT_EQ(t.Word(100), 0xFFFF);
    EXPECT_EQ(t.Word(101), 1);
    EXPECT_EQ(t.CellText(17, 0), QStringLiteral("131071"));
    EXPECT_EQ(t.CellText(17, 1), QString()); // a one-value row has no second cell
}

TEST(TuningTable, FrequencyPointsOfABand) {
    CTuningTable::Points p;
    ASSERT_TRUE(CTuningTable::PointsOf(71, p)); // 400..470 MHz
    // Points are laid out eight to a row: 71 is 8 full rows and 7 more. For 80 the remainder is 0,
    // which means that the last of the 10 rows is full.
    EXPECT_EQ(p.rows, 9);
    EXPECT_EQ(p.lastRow, 7);
    ASSERT_TRUE(CTuningTable::PointsOf(80, p));
    EXPECT_EQ(p.rows, 10);
    EXPECT_EQ(p.lastRow, 0);
    EXPECT_FALSE(CTuningTable::PointsOf(0, p));
    EXPECT_FALSE(CTuningTable::PointsOf(81, p));
}

TEST(TuningTable, InitializeGivesTheDefaultsOfANewTable) {
    CTuningTable t;
    t.Initialize();
    EXPECT_EQ(t.Word(0), 2048);
    EXPECT_EQ(t.CellText(3, 7), QStringLiteral("2048"));
    EXPECT_EQ(t.Word(45), 0);
    EXPECT_EQ(t.Word(50), 0x8000);
    EXPECT_EQ(t.Word(55), 2048);
    EXPECT_EQ(t.Word(99), 60);
    // Long joins two neighbouring words, low word first, so 65536 is word 100 = 0 and word 101 =
    // 1.
    EXPECT_EQ(t.Long(100), 65536u);
    EXPECT_EQ(t.Long(102), 65536u);
    EXPECT_EQ(t.Word(CTuningTable::kBlock2 + 79), 0x8000);
    EXPECT_EQ(t.Word(297), 60);
    EXPECT_EQ(t.Word(298), 0xFFFF);
    EXPECT_FALSE(t.HasTestFrequencies());
}

TEST(TuningTable, ADataFileRoundTrips) {
    CTuningTable t;
    t.Initialize();
    t.SetTestFrequency(0, 400.05, 400.0);
    t.SetTestFrequency(7, 469.999996, 470.0);
    const QByteArray file = t.FileBytes(71, CTuningTable::kValueBytes);
    // A two-byte point count, low byte first, precedes the 704 value bytes, so 71 starts the file
    // as 47 00.
    ASSERT_EQ(file.size(), 706);
    EXPECT_EQ(static_cast<uint8_t>(file[0]), 0x47);
    EXPECT_EQ(static_cast<uint8_t>(file[1]), 0x00);
    EXPECT_EQ(static_cast<uint8_t>(file[2]), 0x00); // word 0 = 2048
    EXPECT_EQ(static_cast<uint8_t>(file[3]), 0x08);

    CTuningTable back;
    int n = 0;
    int valueBytes = 0;
    ASSERT_TRUE(back.LoadFile(file, n, valueBytes));
    EXPECT_EQ(n, 71);
    EXPECT_EQ(valueBytes, 704);
    EXPECT_EQ(back.FileBytes(n, valueBytes), file);
    EXPECT_TRUE(back.HasTestFrequencies());
    EXPECT_EQ(back.Long(CTuningTable::kTestRx), 400050000u);
    // Each frequency takes two words, so point 7 lies 14 words after point 0. Cutting 469999996
    // down to 10 Hz instead of rounding would give 469999990.
    EXPECT_EQ(back.Long(CTuningTable::kTestRx + 14), 470000000u); // rounded to 10 Hz
}

TEST(TuningTable, ADataFileOfTheWrongSizeOrPointCountIsRefused) {
    QByteArray good(706, '\0');
    good[0] = 71;
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"one byte", QByteArray(1, '\x10')},
        {"too long", good + QByteArray(1, '\0')},
        {"no points", QByteArray(706, '\0')},
        {"81 points",
         [&] {
             QByteArray f = good;
             f[0] = 81;
             return f;
         }()},
    };
    for (const auto& c : cases) {
        // A refused load must change nothing, neither the table nor the caller's point count, so
        // both start with recognizable contents.
        CTuningTable t;
        t.Initialize();
        const QByteArray before = t.Request();
        int n = 5;
        int valueBytes = 7;
        EXPECT_FALSE(t.LoadFile(c.file, n, valueBytes)) << c.what;
        EXPECT_EQ(t.Request(), before) << c.what;
        EXPECT_EQ(n, 5);
    }
    CTuningTable t;
    int n = 0;
    int valueBytes = 0;
    // A file shorter than 706 bytes is still accepted: 10 bytes are the count, 8, and 8 value
    // bytes. Saving with the returned valueBytes gives back the same short file.
    QByteArray shortFile(10, '\x01');
    shortFile[0] = 8;
    shortFile[1] = 0;
    ASSERT_TRUE(t.LoadFile(shortFile, n, valueBytes));
    EXPECT_EQ(valueBytes, 8);
    EXPECT_EQ(t.FileBytes(n, valueBytes), shortFile);
}

TEST(TuningTable, TheRequestRebuildsTheHeaderAndAReplyGivesOnlyItsValues) {
    CTuningTable t;
    t.Initialize();
    // The header bytes of this reply are 0x55 as well, so the check fails if they are kept. The
    // rebuilt header holds 704 (C0 02) at 4 and 730 (DA 02) at 24.
    QByteArray reply(730, '\x55');
    ASSERT_TRUE(t.TakeReply(reply));
    const QByteArray request = t.Request();
    ASSERT_EQ(request.size(), 730);
    const QByteArray header = QByteArray::fromHex("00000000c002000000000000000000000000000000000000da02");
    EXPECT_EQ(request.left(26), header);
    EXPECT_EQ(request.mid(26), QByteArray(704, '\x55'));
    EXPECT_FALSE(t.TakeReply(QByteArray(729, '\x11')));
    // The reply that was one byte short was turned down whole; the earlier values are still there.
    EXPECT_EQ(t.Word(0), 0x5555);
}

} // namespace
