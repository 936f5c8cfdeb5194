#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The adjust items of the test mode: what the dialog knows of each (its range, how wide its value is on the
// link, how many frequency points it has and how it is worked), and the order of the adjust list.
namespace AdjustItems {

enum class Kind : uint8_t { Editable, Polled, Automatic };

struct Item {
    int number = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int width = 2;  // bytes of the value in a write; 0 for none
    int points = 1; // 1 or 8 (F1..F8)
    Kind kind = Kind::Editable;
    bool deviation = false; // offers the deviation calculator
};

// The item's description; a default item for a number not in the table.
Item Of(int number);
// The adjust list of a model, in its order: item 2 only for the models that have it, item 18 for the others.
std::vector<int> ListFor(const QString& model);
// The caption's language text number of an item.
int CaptionText(int number);

// The deviation calculator: target x value / measured on 32-bit inputs in 64-bit signed arithmetic (no
// overflow), clamped to the item's range; nothing for a measured deviation of 0 or less.
std::optional<int64_t> Deviation(int32_t value, int32_t target, int32_t measured, const Item& item);

} // namespace AdjustItems
