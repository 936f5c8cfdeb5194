#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"

#include <QString>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

// Small helpers the PDT and MPT families share: little-endian fields, UTF-16 texts of fixed fields,
// used-record bitmaps, and the pattern of a block stored byte for byte in one node.
namespace trunk {

inline uint16_t Get16(const uint8_t* p) {
    return qFromLittleEndian<uint16_t>(p);
}
inline uint32_t Get32(const uint8_t* p) {
    return qFromLittleEndian<uint32_t>(p);
}
inline void Put16(uint8_t* p, uint16_t v) {
    qToLittleEndian<uint16_t>(v, p);
}
inline void Put32(uint8_t* p, uint32_t v) {
    qToLittleEndian<uint32_t>(v, p);
}

// Writes a text as UTF-16LE with its 0x0000 terminator, cut to maxChars characters.
inline void PutText(uint8_t* p, const QString& text, int maxChars) {
    const QString cut = text.left(maxChars);
    for (qsizetype i = 0; i < cut.size(); ++i) {
        Put16(p + 2 * i, cut.at(i).unicode());
    }
    Put16(p + 2 * cut.size(), 0);
}

// Copies a stored UTF-16LE text: at most maxUnits units, up to the first 0x0000 or 0xFFFF unit, then a 0x0000
// terminator. dest must hold maxUnits + 1 units.
inline void CopyText(uint8_t* dest, const uint8_t* src, int maxUnits) {
    int n = 0;
    for (; n < maxUnits; ++n) {
        const uint16_t unit = Get16(src + 2 * n);
        if (unit == 0x0000 || unit == 0xFFFF) {
            break;
        }
        Put16(dest + 2 * n, unit);
    }
    Put16(dest + 2 * n, 0);
}

// The area's bytes of the image.
inline std::span<uint8_t> Bytes(CMachineData& data, const ImageArea& area) {
    return {data.Area(area), area.size};
}

// Creates a child of parent with the given id, length and value and writes the bytes; false when the node
// cannot be created or the bytes are not written in full.
inline bool WriteNode(RECFILE file, int32_t parent, uint16_t id, std::span<const uint8_t> bytes,
                      uint16_t value = 0) {
    const int32_t node =
        RecTreeCreateNode(file, parent, kRecTreeKindChild, id, static_cast<uint16_t>(bytes.size()), value);
    if (node == 0) {
        return false;
    }
    return RecTreeWriteData(file, node, bytes.data(), static_cast<int32_t>(bytes.size())) ==
           static_cast<int32_t>(bytes.size());
}

// The common loader of a block stored byte for byte: 1 when the node was read in full into dest, 0 when the
// node is missing (dest unchanged), -1 when it is shorter than dest (dest unchanged).
inline int ReadNode(RECFILE file, const std::string& path, std::span<uint8_t> dest) {
    const int32_t node = RecTreeFindPath(file, path.c_str());
    if (node == 0) {
        return 0;
    }
    std::vector<uint8_t> buffer(dest.size());
    if (RecTreeReadData(file, node, buffer.data(), static_cast<int32_t>(buffer.size())) !=
        static_cast<int32_t>(buffer.size())) {
        return -1;
    }
    std::memcpy(dest.data(), buffer.data(), buffer.size());
    return 1;
}

// A used-record bitmap: bit k mod 8 of byte k / 8 is set when used(k).
template <class Used>
std::vector<uint8_t> Bitmap(size_t records, Used used) {
    std::vector<uint8_t> bits((records + 7) / 8, 0);
    for (size_t k = 0; k < records; ++k) {
        if (used(k)) {
            bits[k / 8] = static_cast<uint8_t>(bits[k / 8] | (1u << (k % 8)));
        }
    }
    return bits;
}

} // namespace trunk
