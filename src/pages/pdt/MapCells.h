#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// What the dial map and dial table grids share: numeric cells of digits only brought into their range, the
// smallest value no other entry holds, and the table-wide check box.
namespace mapcells {

// The value of a numeric cell (digits only): its number clamped to 0..max, in decimal.
QString ClampedText(const QString& text, unsigned max);

// The smallest value from 1 upward that valueOf gives for none of the records in use (of count).
uint16_t LowestUnusedValue(int count, const std::function<bool(int)>& inUse,
                           const std::function<unsigned(int)>& valueOf);

// The first record in use (-1 for none).
int FirstInUse(int count, const std::function<bool(int)>& inUse);

} // namespace mapcells
