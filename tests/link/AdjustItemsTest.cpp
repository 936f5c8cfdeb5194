// The adjust items: the list per model and the deviation calculator.
#include "link/AdjustItems.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

bool Has(const std::vector<int>& list, int item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(AdjustItems, TheModelDecidesItemTwoAgainstItemEighteen) {
    const std::vector<int> xm560 = AdjustItems::ListFor(QStringLiteral("XM560"));
    EXPECT_TRUE(Has(xm560, 2));
    EXPECT_FALSE(Has(xm560, 18));
    const std::vector<int> xr410 = AdjustItems::ListFor(QStringLiteral("XR410"));
    EXPECT_FALSE(Has(xr410, 2));
    EXPECT_TRUE(Has(xr410, 18));
    // The whole list is compared, so the order counts as well as the membership: items 21 to 24
    // stand between 10 and 12, and 2, 7 and 11 are absent.
    EXPECT_EQ(xr410, (std::vector<int>{0,  1,  3,  4,  5,  6,  8,  9,  10, 21, 22,
                                       23, 24, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    // The caption follows the item number, not its place in a list: item 20 stands last in the
    // XR410 list, yet its text is 5201 + 20 = 5221.
    EXPECT_EQ(AdjustItems::CaptionText(0), 5201);
    EXPECT_EQ(AdjustItems::CaptionText(20), 5221);
    EXPECT_EQ(AdjustItems::CaptionText(24), 5225);
}

// The expected result is value * target / measured, held within the item's range: 1000 * 5000 /
// 4000 = 1250, while a target of -5000 gives -1250 and so 0. In the last row two negative factors
// make a positive product, which ends at the upper limit.
TEST(AdjustItems, TheDeviationCalculatorScalesClampsAndIgnoresNoMeasurement) {
    // The rows below hold references to these two items, so both must outlive the table.
    const AdjustItems::Item item5 = AdjustItems::Of(5);
    const AdjustItems::Item item16 = AdjustItems::Of(16);
    const struct {
        int32_t value, target, measured;
        const AdjustItems::Item& item;
        std::optional<int64_t> result;
    } cases[] = {
        {1000, 5000, 4000, item5, 1250},
        {1000, 5000, 0, item5, std::nullopt},
        {1000, 5000, -4000, item5, std::nullopt}, // no measurement below zero either
        {65535, 2147483647, 1, item5, 65535},     // the product needs 64 bits; clamped to the range
        {65535, 2147483647, 3, item16, 131071},
        {1000, -5000, 4000, item5, 0}, // below the range
        {-2147483647 - 1, -2147483647 - 1, 1, item16, 131071},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AdjustItems::Deviation(c.value, c.target, c.measured, c.item), c.result)
            << c.value << " " << c.target << " " << c.measured;
    }
}

} // namespace
