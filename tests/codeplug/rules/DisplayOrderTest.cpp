// The display-order list of the grid pages, in its two widths: adding, deleting, the row limit, and the
// repair of a broken stored list that is written back only when asked.
#include "codeplug/rules/DisplayOrder.h"
#include "codeplug/MachineData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Variant {
    const char* name;
    ImageArea area;
    int width;
};
const Variant kVariants[] = {
    {"u16", TWO_TONE_CONTACT_ORDER, 2},
    {"u8", PRIVACY_KEY_ORDER, 1},
};

class DisplayOrderTest : public ::testing::TestWithParam<Variant> {
protected:
    DisplayOrderTest() { image->FillArea(GetParam().area, 0xFF); }

    unsigned Free() const { return GetParam().width == 1 ? 0xFFu : 0xFFFFu; }
    unsigned Stored(int i) const {
        const uint8_t* p = image->Area(GetParam().area) + i * GetParam().width;
        return GetParam().width == 1 ? p[0] : static_cast<unsigned>(p[0] | (p[1] << 8));
    }
    void SetStored(int i, unsigned v) {
        uint8_t* p = image->Area(GetParam().area) + i * GetParam().width;
        p[0] = static_cast<uint8_t>(v);
        if (GetParam().width == 2) {
            p[1] = static_cast<uint8_t>(v >> 8);
        }
    }
    // A list whose records in use have the given rows, stored and loaded.
    CDisplayOrder Loaded(const std::vector<std::pair<int, unsigned>>& rows, int limit = 128) {
        std::vector<bool> inUse(128, false);
        for (auto [index, row] : rows) {
            inUse[static_cast<size_t>(index)] = true;
            SetStored(index, row);
        }
        CDisplayOrder order(GetParam().area, GetParam().width, limit);
        order.Load(*image, inUse);
        return order;
    }

    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();
};

} // namespace

TEST_P(DisplayOrderTest, AddTakesTheLowestFreeRecordIntoTheLastRow) {
    CDisplayOrder order = Loaded({{0, 1}, {1, 2}, {3, 3}}); // records 1, 2 and 4

    const int index = order.LowestFree();
    ASSERT_EQ(index, 2); // record 3
    ASSERT_TRUE(order.Add(index));
    order.Store(*image);

    EXPECT_EQ(order.RowOf(2), 4);
    EXPECT_EQ(order.RecordAt(4), 2);
    EXPECT_EQ(Stored(2), 4u);
    EXPECT_EQ(order.Count(), 4);
}

TEST_P(DisplayOrderTest, DeleteRenumbersTheRowsBelowWithoutGaps) {
    // Rows 1..4 hold records 5, 2, 7, 0.
    CDisplayOrder order = Loaded({{5, 1}, {2, 2}, {7, 3}, {0, 4}});

    ASSERT_TRUE(order.Remove(order.RecordAt(2)));
    order.Store(*image);

    EXPECT_EQ(Stored(2), Free());
    EXPECT_EQ(Stored(5), 1u);
    EXPECT_EQ(Stored(7), 2u);
    EXPECT_EQ(Stored(0), 3u);
    EXPECT_EQ(order.RecordsInRowOrder(), (std::vector<int>{5, 7, 0}));
    EXPECT_FALSE(order.Remove(2)); // already gone
}

TEST_P(DisplayOrderTest, BrokenStoredOrderIsShownRepairedAndWrittenOnlyOnStore) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, unsigned>> stored;
        std::vector<int> expectedRowOrder;
    };
    const Case cases[] = {
        {"duplicate rows: by stored row, then record index", {{4, 2}, {1, 1}, {3, 2}}, {1, 3, 4}},
        {"gaps and rows beyond the count", {{0, 9}, {6, 3}, {2, 40}}, {6, 0, 2}},
        {"records in use without a row go last", {{1, 0}, {5, 0xFFFF}, {3, 1}}, {3, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image->FillArea(GetParam().area, 0xFF);
        SetStored(10, 1); // a free record with a row: dropped
        CDisplayOrder order = Loaded(c.stored);

        EXPECT_EQ(order.RecordsInRowOrder(), c.expectedRowOrder);
        EXPECT_TRUE(order.DiffersFrom(*image));
        EXPECT_EQ(Stored(10), 1u); // nothing written yet

        order.Store(*image);
        EXPECT_FALSE(order.DiffersFrom(*image));
        EXPECT_EQ(Stored(10), Free());
        for (size_t row = 0; row < c.expectedRowOrder.size(); ++row) {
            EXPECT_EQ(Stored(c.expectedRowOrder[row]), row + 1);
        }
    }
}

TEST_P(DisplayOrderTest, ASoundStoredOrderIsKept) {
    CDisplayOrder order = Loaded({{0, 2}, {1, 1}});
    EXPECT_FALSE(order.DiffersFrom(*image));
    EXPECT_EQ(order.RecordsInRowOrder(), (std::vector<int>{1, 0}));
}

TEST_P(DisplayOrderTest, ARowBeyondTheLimitIsRefused) {
    CDisplayOrder order = Loaded({{0, 1}, {1, 2}, {2, 3}}, 3);

    EXPECT_TRUE(order.IsFull());
    EXPECT_EQ(order.LowestFree(), -1);
    EXPECT_FALSE(order.Add(3));
    order.Store(*image);
    EXPECT_EQ(Stored(3), Free());
    EXPECT_EQ(order.Count(), 3);

    CDisplayOrder roomy = Loaded({{0, 1}}, 3);
    EXPECT_FALSE(roomy.Add(3)); // a record beyond the limit
    EXPECT_FALSE(roomy.Add(0)); // a record already shown
}

INSTANTIATE_TEST_SUITE_P(Widths, DisplayOrderTest, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows kept in a member of each record of a shared table: the list reads and writes only the records it
// lists, so the rows of the other kind's records and the bytes of free records stay as they are.
TEST(DisplayOrderInRecords, RepairsAndStoresOnlyTheRowsOfItsOwnRecords) {
    auto image = std::make_unique<CMachineData>();
    image->FillArea(CHANNEL_TABLE, 0xFF);
    constexpr size_t kRowMember = 0x76;
    auto row = [&](int i) {
        return image->Data() + CHANNEL_TABLE.Record(static_cast<size_t>(i)) + kRowMember;
    };
    auto stored = [&](int i) { return static_cast<unsigned>(row(i)[0] | (row(i)[1] << 8)); };
    auto set = [&](int i, unsigned v) {
        row(i)[0] = static_cast<uint8_t>(v);
        row(i)[1] = static_cast<uint8_t>(v >> 8);
    };
    set(0, 2);
    set(1, 7); // another list's record
    set(2, 2); // a duplicate row
    set(5, 1);
    std::vector<bool> inUse(CHANNEL_TABLE.Count(), false);
    inUse[0] = inUse[2] = inUse[5] = true;

    CDisplayOrder order = CDisplayOrder::InRecords(CHANNEL_TABLE, kRowMember);
    order.Load(*image, inUse);
    EXPECT_EQ(order.RecordsInRowOrder(), (std::vector<int>{5, 0, 2}));
    EXPECT_TRUE(order.DiffersFrom(*image));
    ASSERT_TRUE(order.Remove(5));
    ASSERT_TRUE(order.Add(9));
    order.Store(*image);
    EXPECT_EQ(stored(0), 1u);
    EXPECT_EQ(stored(2), 2u);
    EXPECT_EQ(stored(9), 3u);
    EXPECT_EQ(stored(1), 7u);      // not its record
    EXPECT_EQ(stored(5), 1u);      // taken out: the caller frees the record
    EXPECT_EQ(stored(3), 0xFFFFu); // free
    EXPECT_FALSE(order.DiffersFrom(*image));
}

// The lists whose broken order gives way to slot order as a whole, and the tables shown in slot order only.
TEST(DisplayOrderModes, BrokenListsGiveWayToSlotOrderAndSlotListsAreNotRead) {
    auto image = std::make_unique<CMachineData>();
    const ImageArea area = TWO_TONE_CONTACT_ORDER;
    const auto store = [&](std::vector<unsigned> rows) {
        image->FillArea(area, 0xFF);
        for (size_t i = 0; i < rows.size(); ++i) {
            image->Area(area)[2 * i] = static_cast<uint8_t>(rows[i]);
            image->Area(area)[2 * i + 1] = static_cast<uint8_t>(rows[i] >> 8);
        }
    };
    const std::vector<bool> inUse{true, true, true, true};
    struct Case {
        std::vector<unsigned> stored;
        CDisplayOrder::Mode mode;
        std::vector<int> rows; // of records 0..3
    };
    const Case cases[] = {
        {{4, 2, 3, 1}, CDisplayOrder::Mode::StoredOrSlots, {4, 2, 3, 1}},
        {{4, 2, 2, 1}, CDisplayOrder::Mode::StoredOrSlots, {1, 2, 3, 4}},
        {{5, 2, 3, 1}, CDisplayOrder::Mode::StoredOrSlots, {1, 2, 3, 4}},
        {{4, 2, 0, 1}, CDisplayOrder::Mode::StoredOrSlots, {1, 2, 3, 4}},
        {{4, 2, 2, 1}, CDisplayOrder::Mode::Stored, {4, 2, 3, 1}},
        {{4, 2, 3, 1}, CDisplayOrder::Mode::Slots, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        store(c.stored);
        CDisplayOrder order(area, 2, 16, c.mode);
        order.Load(*image, inUse);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(order.RowOf(i), c.rows[static_cast<size_t>(i)]) << i;
        }
    }
}
