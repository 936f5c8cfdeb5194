#pragma once

#include <cstdint>

class QByteArray;

// The layout of the repeater's NAND by U-Boot version: where U-Boot loads each image in RAM and where it
// goes in NAND.
struct NandLayout {
    uint32_t kernelRam;
    uint32_t kernelOffset;
    uint32_t kernelEraseBase; // the erase covers half of it
    uint32_t fpgaRam;
    uint32_t fpgaOffset;
    uint32_t fpgaEraseLength;
    uint32_t jffs2Ram;
    uint32_t jffs2Offset; // the erase runs from here to the end of the NAND
};
extern const NandLayout g_NandLayoutOdd;
extern const NandLayout g_NandLayoutEven;

// ((n - 1) / 4096 + 1) * 4096, and 0 for 0.
uint64_t RoundUp4096(uint64_t n);
// The NAND size in a U-Boot banner line such as "NAND:  512 MiB" or "NAND:  2 GiB", in bytes; 0 when the
// text after "NAND:" holds no number.
uint64_t ParseNandBytes(const QByteArray& text);
