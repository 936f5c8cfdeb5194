/*
 * Holds the two fixed NAND layouts and the size arithmetic: rounding up to 4096 and reading a size
 * out of U-Boot's text.
 */
#include "repeater/loader/NandLayout.h"

#include <QByteArray>

const NandLayout g_NandLayoutOdd = {0xC0700000, 0x6000000, 0x10000000, 0xC0200000,
                                    0x16000000, 0x8000000, 0xC0000000, 0x1E000000};
const NandLayout g_NandLayoutEven = {0xC0700000, 0x2400000, 0x4000000,  0xC0200000,
                                     0x6400000,  0x2000000, 0xC0000000, 0x8400000};

uint64_t RoundUp4096(uint64_t n) {
    // Subtracting 1 first keeps exact multiples: 4096 stays 4096, while 4097 becomes 8192. Zero is
    // taken apart because n - 1 would wrap round.
    return n == 0 ? 0 : ((n - 1) / 4096 + 1) * 4096;
}

uint64_t ParseNandBytes(const QByteArray& text) {
    const qsizetype at = text.indexOf("NAND:");
    if (at < 0) {
        return 0;
    }
    qsizetype i = at + 5;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    uint64_t number = 0;
    qsizetype digits = 0;
    // At most nine digits are read, so that even the shift by 30 below fits into 64 bits.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 9) {
        number = number * 10 + uint64_t(text[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0) {
        return 0;
    }
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    const QByteArray unit = text.mid(i, 3);
    if (unit == "GiB" || unit.startsWith("GB")) {
        // "2 GiB" gives 2 << 30, which is 2147483648.
        return number << 30;
    }
    if (unit == "KiB" || unit.startsWith("KB") || unit.startsWith("kB")) {
        return number << 10;
    }
    return number << 20; // MiB, and a number without a unit as U-Boot's own default
}
