/*
 * Compares the dial plan texts of theUf with formulas for each band, then turns such texts into
 * number lists and queries them. A key and a mode select a text such as "e20-26,28-31,38-49,",
 * ParseRangeList expands it into a word list, and the list is then searched, snapped to or asked
 * for its last value. The band formulas here are worked out apart from the lookup, so a wrong row
 * in it shows up as a mismatch.
 */
#include "common/UfApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using List = std::vector<uint16_t>;

// A range column as the plans write it: "lo-hi", "lo" or empty.
QString Range(int low, int high) {
    // A band of no width comes out as low above high, for example Range(20, 18) when a is 0, and
    // has to be an empty text.
    if (high < low) {
        return {};
    }
    return high == low ? QString::number(low) : QStringLiteral("%1-%2").arg(low).arg(high);
}

QString Key(int a, int b, int c) {
    // The three limits never fall, so once one is 10 the rest are 10 too and are left out: 4, 6,
    // 10 gives "4610", 7, 10, 10 gives "710" and 10, 10, 10 gives "10".
    if (a == 10) {
        return QStringLiteral("10");
    }
    if (b == 10) {
        return QString::number(a) + QStringLiteral("10");
    }
    return QString::number(a) + QString::number(b) + QString::number(c);
}

} // namespace

TEST(DialPlan, EveryRowAgreesWithTheBandFormulas) {
    int rows = 0;
    for (int a = 0; a <= 10; ++a) {
        // Starting each loop at the outer value keeps a <= b <= c. Three such picks from 11 values
        // make 11 * 12 * 13 / 6 = 286 rows, the count checked at the end.
        for (int b = a; b <= 10; ++b) {
            for (int c = b; c <= 10; ++c) {
                ++rows;
                const QString key = Key(a, b, c);
                // Limits 4, 6, 10 give 20-26, 20-27, 28-31 and 38-49. The fifth band would start
                // at 80, above 79, and is empty.
                const QString c1 = Range(20, 20 + 2 * a - 2);
                const QString c2 = Range(20, 20 + 2 * a - 1);
                const QString c3 = Range(20 + 2 * a, 20 + 2 * b - 1);
                const QString c4 = Range(20 + 3 * b, 20 + 3 * c - 1);
                const QString c5 = Range(20 + 6 * c, 79);
                // The e means every second number. It is added to a range that exists, so that an
                // empty band does not become a bare "e".
                const QString individual = c1.isEmpty() ? QString() : "e" + c1;
                SCOPED_TRACE(key.toStdString());
                EXPECT_EQ(theUf.GetMpt1343DialPlan(key, u"1s"), individual);
                EXPECT_EQ(theUf.GetMpt1343DialPlan(key, u"1g"), c2);
                EXPECT_EQ(theUf.GetMpt1343DialPlan(key, u"2"), c3);
                EXPECT_EQ(theUf.GetMpt1343DialPlan(key, u"3"), c4);
                EXPECT_EQ(theUf.GetMpt1343DialPlan(key, u"4"), c5);
                // Empty bands keep their commas, so each band stays in its own column: key 000
                // gives ",,,20-79".
                EXPECT_EQ(theUf.GetMpt1343DialPlan(key, u"0s"), individual + "," + c3 + "," + c4 + "," + c5);
                EXPECT_EQ(theUf.GetMpt1343DialPlan(key, u"0g"), c2 + "," + c3 + "," + c4 + "," + c5);
            }
        }
    }
    EXPECT_EQ(rows, 286);
}

TEST(DialPlan, TellingRowsAndUnknownKeys) {
    // A key has to match exactly: "11" is no row and a trailing blank spoils "4610 ". An unknown
    // key or mode gives an empty text without commas.
    struct Case {
        const char16_t* key;
        const char16_t* mode;
        const char* result;
    } cases[] = {
        {u"000", u"1s", ""},
        {u"000", u"0s", ",,,20-79"},
        {u"000", u"4", "20-79"},
        {u"111", u"1s", "e20"},
        {u"111", u"1g", "20-21"},
        {u"001", u"3", "20-22"},
        {u"0010", u"3", "20-49"},
        {u"010", u"2", "20-39"},
        {u"710", u"0g", "20-33,34-39,,"},
        {u"4610", u"0s", "e20-26,28-31,38-49,"},
        {u"4610", u"0g", "20-27,28-31,38-49,"},
        {u"10", u"0s", "e20-38,,,"},
        {u"10", u"0g", "20-39,,,"},
        {u"11", u"0s", ""},
        {u"4610", u"5", ""},
        {u"", u"0s", ""},
        {u"4610 ", u"0s", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CUfApp::GetMpt1343DialPlan(c.key, c.mode), c.result)
            << QString::fromUtf16(c.key).toStdString() << " " << QString::fromUtf16(c.mode).toStdString();
    }
}

TEST(RangeList, Parse) {
    // The 99 shows that parsing replaces the old content instead of adding to it.
    List list{99};
    CUfApp::ParseRangeList(u"e20-26,28-31,38-49,", list);
    // The e applies to its own range: 20-26 goes in steps of two, while the later ranges take each
    // number. That makes 4 + 4 + 12 = 20 entries.
    List expected{20, 22, 24, 26, 28, 29, 30, 31};
    for (uint16_t v = 38; v <= 49; ++v) {
        expected.push_back(v);
    }
    EXPECT_EQ(list, expected);
    EXPECT_EQ(list.size(), 20u);

    CUfApp::ParseRangeList(u"20-39,,,", list);
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(list.front(), 20);
    EXPECT_EQ(list.back(), 39);

    CUfApp::ParseRangeList(u"e20", list);
    EXPECT_EQ(list, List{20});
    CUfApp::ParseRangeList(u"e21", list); // a single number counts even when odd
    EXPECT_EQ(list, List{21});
    CUfApp::ParseRangeList(u"25", list);
    EXPECT_EQ(list, List{25});
    CUfApp::ParseRangeList(u"30-20,x,5", list); // a reversed range adds nothing; no digits read as 0
    EXPECT_EQ(list, (List{0, 5}));
    CUfApp::ParseRangeList(u"", list);
    EXPECT_TRUE(list.empty());
    CUfApp::ParseRangeList(u"0-2000000000", list); // cut at what 16 bits tell apart
    EXPECT_EQ(list.size(), 0x10000u);
}

TEST(RangeList, Queries) {
    List list;
    CUfApp::ParseRangeList(CUfApp::GetMpt1343DialPlan(u"4610", u"0s"), list);
    EXPECT_TRUE(CUfApp::IsInWordList(24, list));
    EXPECT_FALSE(CUfApp::IsInWordList(27, list));
    // A value between entries drops to the nearest entry below it, even when the next one is
    // closer: 37 gives 31, not 38. A value below the first entry gives the first.
    struct Snap {
        int value;
        uint16_t snapped;
    } snaps[] = {{27, 26}, {35, 31}, {10, 20}, {60, 49}, {20, 20}, {49, 49}, {37, 31}};
    for (const Snap& s : snaps) {
        EXPECT_EQ(CUfApp::SnapToWordList(s.value, list), s.snapped) << s.value;
    }
    EXPECT_EQ(CUfApp::GetLastWordListValue(list), 49);

    // Zeros at the end are filler and are passed over. A list of zeros gives 0, and -1 is kept for
    // a list without entries.
    EXPECT_EQ(CUfApp::GetLastWordListValue(List{5, 7, 0, 0}), 7);
    EXPECT_EQ(CUfApp::GetLastWordListValue(List{0, 0}), 0);
    EXPECT_EQ(CUfApp::GetLastWordListValue(List{0}), 0);
    EXPECT_EQ(CUfApp::GetLastWordListValue(List{}), -1);
    EXPECT_FALSE(CUfApp::IsInWordList(7, List{5, 0, 7})); // a 0 entry ends the list
    EXPECT_FALSE(CUfApp::IsInWordList(7, List{}));
    EXPECT_EQ(CUfApp::SnapToWordList(7, List{}), 0);
}
