#pragma once

// Small helpers shared by the area families: list nodes and their children, names, bitmaps and the bit
// packing of stored records. Header only, so that the folder holds one source per family.

#include "codeplug/RecordTree.h"
#include "common/Base.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

static_assert(std::endian::native == std::endian::little, "records are kept in little-endian order");

namespace arearec {

// ---- nodes ------------------------------------------------------------------------------------------------

// A node with no data (a list or group node) under parent; 0 on failure.
inline int32_t CreateGroupNode(RECFILE file, int32_t parent, uint16_t id, uint16_t value) {
    return RecTreeCreateNode(file, parent, kRecTreeKindChild, id, 0, value);
}

// A node with data under parent, written in full; false when the creation or the write fails.
inline bool WriteDataNode(RECFILE file, int32_t parent, uint16_t id, const void* data, uint16_t length,
                          uint16_t value = 0) {
    const int32_t node = RecTreeCreateNode(file, parent, kRecTreeKindChild, id, length, value);
    return node != 0 && RecTreeWriteData(file, node, data, length) == length;
}

// Reads exactly length bytes of a node's data; false when the node holds fewer.
inline bool ReadExact(RECFILE file, int32_t node, void* buffer, int32_t length) {
    return RecTreeReadData(file, node, buffer, length) == length;
}

// The children of a node that hold data, in link order, at most maxCount.
inline std::vector<int32_t> DataChildren(RECFILE file, int32_t node, size_t maxCount) {
    return RecTreeChildren(file, node, RECTREE_WANT_DATA, maxCount);
}

// Writes one child per record, ids 1, 2, 3, ... under a new list node whose value is the record count. The
// builder fills a 0xFF buffer of recordSize bytes for each index in the list.
template <class Build>
bool WriteListNode(RECFILE file, int32_t parent, uint16_t id, const std::vector<size_t>& records,
                   uint16_t recordSize, Build build) {
    const int32_t list = CreateGroupNode(file, parent, id, static_cast<uint16_t>(records.size()));
    if (list == 0) {
        return false;
    }
    std::vector<uint8_t> buffer(recordSize);
    uint16_t childId = 1;
    for (size_t index : records) {
        std::fill(buffer.begin(), buffer.end(), uint8_t{0xFF});
        build(index, buffer.data());
        if (!WriteDataNode(file, list, childId++, buffer.data(), recordSize)) {
            return false;
        }
    }
    return true;
}

// ---- little-endian fields of stored records ---------------------------------------------------------------

inline uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// ---- bits -------------------------------------------------------------------------------------------------

// Sets bit position of *byte to 1 when value is non-zero, else to 0.
inline void PutFlag(uint8_t* byte, int position, uint8_t value) {
    CBase::SetBit(byte, position, value != 0 ? 1 : 0);
}
inline uint8_t GetFlag(uint8_t byte, int position) {
    return static_cast<uint8_t>(CBase::GetBit(byte, position));
}
// The low length bits of value into bits position.. of *byte.
inline void PutField(uint8_t* byte, int position, int length, uint8_t value) {
    CBase::SetBitField(byte, position, length, value & ((1 << length) - 1));
}
inline uint8_t GetField(uint8_t byte, int position, int length) {
    return static_cast<uint8_t>(CBase::GetBitField(&byte, position, length));
}

// Used-entry bitmap: bit i mod 8 of byte i / 8.
inline void MarkBitmap(uint8_t* bitmap, size_t i) {
    bitmap[i / 8] = static_cast<uint8_t>(bitmap[i / 8] | (1u << (i % 8)));
}

// ---- names and texts --------------------------------------------------------------------------------------

// A UTF-16LE text of at most units - 1 code units and its 0x0000 terminator at the start of a field of units
// code units; the rest of the field is left as it is.
inline void SetName(uint8_t* field, size_t units, std::u16string_view text) {
    const size_t n = std::min(text.size(), units - 1);
    for (size_t i = 0; i < n; ++i) {
        Put16(field + 2 * i, text[i]);
    }
    Put16(field + 2 * n, 0);
}

// The code units of a stored name up to the first 0x0000 or 0xFFFF, then a terminator when the field has
// room for it; the rest of the field is left as it is. The field holds units code units.
inline void LoadName(uint8_t* field, size_t units, const uint8_t* stored, size_t storedBytes) {
    size_t n = 0;
    for (; 2 * n + 1 < storedBytes && n < units; ++n) {
        const uint16_t unit = Get16(stored + 2 * n);
        if (unit == 0x0000 || unit == 0xFFFF) {
            break;
        }
        Put16(field + 2 * n, unit);
    }
    if (n < units) {
        Put16(field + 2 * n, 0);
    }
}

// ---- in-use lists -----------------------------------------------------------------------------------------

// The indexes 0..count-1 for which pred holds.
template <class Pred>
std::vector<size_t> IndexesWhere(size_t count, Pred pred) {
    std::vector<size_t> out;
    for (size_t i = 0; i < count; ++i) {
        if (pred(i)) {
            out.push_back(i);
        }
    }
    return out;
}

// Gives every position whose record holds an entry the next row number from 1 (set(i, row)); other positions
// keep their entry. Used to rebuild display-order lists of files older than the stored order lists.
template <class Holds, class Set>
void RenumberRows(size_t count, Holds holds, Set set) {
    uint16_t row = 1;
    for (size_t i = 0; i < count; ++i) {
        if (holds(i)) {
            set(i, row++);
        }
    }
}

} // namespace arearec
