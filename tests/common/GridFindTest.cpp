/*
 * Exercises the search functions behind record grids and pick lists. Cells are fetched through a
 * callback by position and column, compared with normalized search texts, and the matches come
 * back as grid rows, list items or indexes of rows to remove. A record counts just when its number
 * column holds a number from 1 to the record count. The last test covers where the search edits
 * are placed above the columns.
 */
#include "common/GridFind.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Records as a view holds them: per position its cells; the number column holds the record number or is
// empty for a free position.
struct Records {
    std::vector<QStringList> rows;
    // The callback holds a pointer to this object, so the Records must outlive it and stay in
    // place. A column beyond the row reads as an empty text, while a position beyond the rows
    // throws.
    GridFind::CellCallback Callback() const {
        return [this](int p, int column) { return rows.at(static_cast<size_t>(p)).value(column); };
    }
};

std::vector<int> Numbers(const std::vector<GridFind::GridRow>& rows) {
    std::vector<int> out;
    for (const auto& r : rows) {
        out.push_back(r.record);
    }
    return out;
}

std::vector<int> ItemData(const std::vector<GridFind::ListItem>& items) {
    std::vector<int> out;
    for (const auto& i : items) {
        out.push_back(i.itemData);
    }
    return out;
}

} // namespace

TEST(GridFind, SearchTextMatching) {
    // Normalizing drops the blanks around the search text, and matching ignores case. Blanks
    // inside a cell still count, so "xa by" does not contain "ab". A search text of blanks matches
    // any cell, even an empty one.
    EXPECT_TRUE(GridFind::CellMatches("xaby", GridFind::NormalizeSearchText("AB ")));
    EXPECT_TRUE(GridFind::CellMatches("XABY", GridFind::NormalizeSearchText("ab")));
    EXPECT_TRUE(GridFind::CellMatches("", GridFind::NormalizeSearchText("  ")));
    EXPECT_FALSE(GridFind::CellMatches("xa by", GridFind::NormalizeSearchText("ab")));
    EXPECT_FALSE(GridFind::CellMatches("", GridFind::NormalizeSearchText("a")));
    EXPECT_TRUE(GridFind::CellMatches(QStringLiteral("频道Ä1"), GridFind::NormalizeSearchText(u"ä1"_qs)));
}

TEST(GridFind, RecordNumbers) {
    // 0 means no record: empty, not a number, below 1 or above the given count.
    EXPECT_EQ(GridFind::RecordNumber("", 5), 0);
    EXPECT_EQ(GridFind::RecordNumber("0", 5), 0);
    EXPECT_EQ(GridFind::RecordNumber("6", 5), 0);
    EXPECT_EQ(GridFind::RecordNumber("5", 5), 5);
    EXPECT_EQ(GridFind::RecordNumber("-1", 5), 0);
    EXPECT_EQ(GridFind::RecordNumber("x", 5), 0);
}

TEST(GridFind, GridShowsMatchingRecordsInPositionOrder) {
    // Columns: name, frequency, number (the last data column). Position 2 is free; position 3 names
    // record 9, beyond the record count.
    Records r{{{"Alpha", "400.125", "1"},
               {"Bravo", "410.000", "2"},
               {"", "", ""},
               {"Ghost", "1.0", "9"},
               {"alpine", "401.5", "5"},
               {"Charlie", "400.5", "4"}}};
    const int columns = 4; // grid column 0 holds the row numbers
    // 5 stands before 4 because rows follow their position and are not sorted by record number.
    EXPECT_EQ(Numbers(GridFind::FilterGrid(6, columns, r.Callback(), {"", "", ""})),
              (std::vector<int>{1, 2, 5, 4}));
    // Record 5 is at position 4.
    const auto alp = GridFind::FilterGrid(6, columns, r.Callback(), {" ALP", "", ""});
    ASSERT_EQ(Numbers(alp), (std::vector<int>{1, 5}));
    EXPECT_EQ(alp[1].cells, (QStringList{"alpine", "401.5", "5"}));
    // Fewer search texts than columns are allowed. "al" finds records 1 and 5, and "400" then
    // leaves just record 1, since record 5 has 401.5.
    EXPECT_EQ(Numbers(GridFind::FilterGrid(6, columns, r.Callback(), {"al", "400"})), (std::vector<int>{1}));
    EXPECT_TRUE(GridFind::FilterGrid(6, columns, r.Callback(), {"zulu"}).empty());
    EXPECT_TRUE(GridFind::FilterGrid(0, columns, r.Callback(), {}).empty()); // the in-place mode
}

TEST(GridFind, LaterColumnsAreNotAskedOnceOneFails) {
    std::map<int, int> asked;
    const GridFind::CellCallback cell = [&asked](int p, int column) {
        ++asked[column];
        // Column 2 is the number column here and yields 1 to 3, so that no position is passed over
        // as free before its name is compared.
        return column == 2 ? QString::number(p + 1) : QStringLiteral("x");
    };
    GridFind::FilterGrid(3, 4, cell, {"nomatch", "", ""});
    // The name is asked once per position, and its failure spares column 1. Reading a missing map
    // entry gives 0.
    EXPECT_EQ(asked[0], 3);
    EXPECT_EQ(asked[1], 0);
}

TEST(GridFind, ListLeavesOutChosenRecords) {
    Records r;
    for (int n = 1; n <= 1024; ++n) {
        r.rows.push_back({QStringLiteral("CH%1").arg(n), QString::number(n)});
    }
    const auto items = GridFind::FilterList(1024, r.Callback(), "ch102", {1021});
    // "ch102" is found in CH102 and in CH1020 to CH1024, and 1021 is left out as already chosen.
    EXPECT_EQ(ItemData(items), (std::vector<int>{102, 1020, 1022, 1023, 1024}));
    EXPECT_EQ(items[0].name, "CH102");
    EXPECT_EQ(GridFind::FilterList(1024, r.Callback(), "", {}).size(), 1024u);
}

TEST(GridFind, KindListOffersTrunkingEntriesOnlyForTrunkingRadios) {
    const GridFind::KindCellCallback cell = [](int kind, int p, int column) {
        if (column == 1) {
            return QString::number(p + 1);
        }
        return (kind == 1 ? QStringLiteral("Channel %1") : QStringLiteral("Trunk %1")).arg(p + 1);
    };
    // Three channels and two trunking entries; the third count turns up in none of the lists
    // below. Channels carry their plain number as item data, trunking entries 0x2000 plus theirs,
    // which keeps equal numbers apart in the chosen set.
    const int counts[3] = {3, 2, 4};
    // A trunking entry already chosen is not offered again; the channel of the same number is.
    const std::set<int> chosen = {0x2000 + 2};
    EXPECT_EQ(ItemData(GridFind::FilterKindList(counts, 0x12, cell, "", chosen)),
              (std::vector<int>{1, 2, 3, 0x2001}));
    EXPECT_EQ(ItemData(GridFind::FilterKindList(counts, 0x14, cell, "trunk", {})),
              (std::vector<int>{0x2001, 0x2002}));
    // With 0x02 and 0x13 the trunking entries are missing, whereas 0x12 and 0x14 above offer them.
    EXPECT_EQ(ItemData(GridFind::FilterKindList(counts, 0x02, cell, "", {})), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ItemData(GridFind::FilterKindList(counts, 0x13, cell, "", {})), (std::vector<int>{1, 2, 3}));
}

TEST(GridFind, RowsToRemoveInPlace) {
    const std::vector<QStringList> rows = {
        {"1", "Repeater A", "430"}, {"2", "Repeater B", "440"}, {"3", "Other", "430"}};
    // The search texts begin at column 1, as column 0 holds the row number. Row 1 fails on "440"
    // and row 2 on "Other"; the result gives indexes from 0, not the numbers shown.
    EXPECT_EQ(GridFind::RowsToRemove(rows, {"rep", "43"}), (std::vector<int>{1, 2}));
    EXPECT_EQ(GridFind::RowsToRemove(rows, {"", ""}), (std::vector<int>{}));
    EXPECT_EQ(GridFind::RowsToRemove(rows, {"zzz"}), (std::vector<int>{0, 1, 2}));
}

TEST(GridFind, SearchEditLayout) {
    EXPECT_EQ(GridFind::ColumnLeft({600, 1500, 900}, 0), 0);
    // 2100 / 14.919355 is about 140.76, and the fraction is cut off.
    EXPECT_EQ(GridFind::ColumnLeft({600, 1500, 900}, 2), 140); // 2100 twips / 14.919355
    const auto narrow = GridFind::SearchEditExtent(10, 300);   // 20 pixels count as 0: no usable edit
    EXPECT_LT(narrow.right, narrow.left);
    const auto wide = GridFind::SearchEditExtent(10, 1500); // 100 pixels, margin 1
    EXPECT_EQ(wide.left, 11);
    // Left edge 10 plus 100 pixels less the margin of 1.
    EXPECT_EQ(wide.right, 109);
    const auto huge = GridFind::SearchEditExtent(0, 15000); // margin at most 5
    EXPECT_EQ(huge.left, 5);
    EXPECT_EQ(huge.right, 1004 - 5);
}
