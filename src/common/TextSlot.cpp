/*
 * Stores text in a fixed field, low byte before high byte whatever the host's byte order.
 */
#include "common/TextSlot.h"

#include <algorithm>
#include <cstring>

void WriteTextSlot(uint8_t* field, size_t units, QStringView text, size_t maxChars, uint8_t filler) {
    if (units == 0) {
        return;
    }
    const size_t n = std::min({static_cast<size_t>(text.size()), maxChars, units});
    for (size_t i = 0; i < n; ++i) {
        const char16_t unit = text[static_cast<qsizetype>(i)].unicode();
        field[2 * i] = static_cast<uint8_t>(unit & 0xFF);
        field[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
    }
    // With units 8 and n 3, bytes 6 and 7 are the terminator and 8 to 15 the filler.
    if (n < units) {
        field[2 * n] = 0;
        field[2 * n + 1] = 0;
        std::memset(field + 2 * (n + 1), filler, 2 * (units - n - 1));
    }
}
