/*
 * Describes the adjust items in code instead of a data table: Of gives an item's limits and
 * handling, ListFor the display order for a model, and Deviation a new value kept within an item's
 * limits. The functions share no state.
 */
#include "link/AdjustItems.h"

#include <algorithm>

namespace AdjustItems {

Item Of(int number) {
    Item it;
    it.number = number;
    auto set = [&](int32_t lo, int32_t hi, int width, int points, Kind kind) {
        it.minimum = lo;
        it.maximum = hi;
        it.width = width;
        it.points = points;
        it.kind = kind;
    };
    switch (number) {
    case 0:
        set(0, 4095, 2, 1, Kind::Editable);
        break;
    case 1:
    case 2:
    case 3:
    case 10:
        set(0, 4095, 2, 8, Kind::Editable);
        break;
    case 4:
        set(0, 65535, 2, 1, Kind::Editable);
        break;
    case 5:
    case 6:
        set(0, 65535, 2, 8, Kind::Editable);
        it.deviation = true;
        break;
    case 8:
    case 9:
    case 18:
    case 19:
        set(0, 65535, 2, 1, Kind::Polled);
        break;
    case 12:
    case 13:
    case 14:
    case 15:
    case 21:
    case 22:
    case 23:
    case 24:
        set(0, 512, 2, 8, Kind::Polled);
        break;
    case 16:
    case 17:
        set(0, 131071, 4, 1, Kind::Polled);
        break;
    // The automatic item carries no value, hence the empty range and the width of 0.
    case 20:
        set(0, 0, 0, 1, Kind::Automatic);
        break;
    // Numbers 7 and 11 also land here; ListFor never lists them.
    default:
        set(0, 65535, 2, 1, Kind::Editable);
        break;
    }
    return it;
}

std::vector<int> ListFor(const QString& model) {
    static const char* const kWithItemTwo[] = {"XM530", "YM520",   "XM530H", "YM520H",
                                               "XM560", "VKM2160", "VLM2160"};
    const bool itemTwo = std::any_of(std::begin(kWithItemTwo), std::end(kWithItemTwo),
                                     [&](const char* m) { return model == QLatin1String(m); });
    std::vector<int> out;
    for (int item : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 21, 22, 23, 24, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
        // Exactly one of items 2 and 18 is dropped, so each model gets 22 of the 23 entries; the
        // model name must match exactly, including case.
        if ((item == 2 && !itemTwo) || (item == 18 && itemTwo)) {
            continue;
        }
        out.push_back(item);
    }
    return out;
}

int CaptionText(int number) {
    return number <= 20 ? 5201 + number : 5222 + (number - 21);
}

std::optional<int64_t> Deviation(int32_t value, int32_t target, int32_t measured, const Item& item) {
    if (measured <= 0) {
        return std::nullopt;
    }
    // Multiplying before dividing keeps the precision: value 1000, target 500 and measured 300
    // give 500000 / 300 = 1666, the fraction cut off.
    const int64_t result = static_cast<int64_t>(target) * value / measured;
    return std::clamp<int64_t>(result, item.minimum, item.maximum);
}

} // namespace AdjustItems
