#include "common/TextSlot.h"

#include <algorithm>
#include <cstring>

namespace {

uint16_t UnitAt(const uint8_t* field, size_t i) {
    return static_cast<uint16_t>(field[2 * i] | (field[2 * i + 1] << 8));
}

// The filler of the field: what its table's load left behind its old text.
uint8_t Filler(const uint8_t* field, size_t units) {
    size_t end = 0;
    while (end < units && UnitAt(field, end) != 0x0000 && UnitAt(field, end) != 0xFFFF) {
        ++end;
    }
    return end + 1 < units && UnitAt(field, end + 1) == 0x0000 ? uint8_t{0x00} : uint8_t{0xFF};
}

} // namespace

void WriteTextSlot(uint8_t* field, size_t units, QStringView text, size_t maxChars) {
    if (units == 0) {
        return;
    }
    const uint8_t fill = Filler(field, units);
    const size_t n = std::min({static_cast<size_t>(text.size()), maxChars, units});
    for (size_t i = 0; i < n; ++i) {
        const char16_t unit = text[static_cast<qsizetype>(i)].unicode();
        field[2 * i] = static_cast<uint8_t>(unit & 0xFF);
        field[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
    }
    if (n < units) {
        field[2 * n] = 0;
        field[2 * n + 1] = 0;
        std::memset(field + 2 * (n + 1), fill, 2 * (units - n - 1));
    }
}
