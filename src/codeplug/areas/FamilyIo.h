#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>

static_assert(std::endian::native == std::endian::little, "the image records are little-endian");

// Small helpers shared by the area families: little-endian fields of stored records, node look-ups, node
// writes and the UTF-16 name slots.
namespace familyio {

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

// Bit i of a byte: 1 when flag is non-zero.
inline void PutFlag(uint8_t& byte, int bit, int flag) {
    byte = static_cast<uint8_t>(flag != 0 ? byte | (1u << bit) : byte & ~(1u << bit));
}
inline uint8_t GetFlag(uint8_t byte, int bit) {
    return static_cast<uint8_t>((byte >> bit) & 1u);
}
// A field of width bits at bit position: the low bits of value.
inline void PutBits(uint8_t& byte, int position, int width, int value) {
    const unsigned mask = ((1u << width) - 1u) << position;
    byte = static_cast<uint8_t>((byte & ~mask) | ((static_cast<unsigned>(value) << position) & mask));
}
inline uint8_t GetBits(uint8_t byte, int position, int width) {
    return static_cast<uint8_t>((byte >> position) & ((1u << width) - 1u));
}

// Record i (0-based) of an image area as a record type.
template <class T>
T* RecordAt(CMachineData& data, const ImageArea& area, size_t i) {
    return reinterpret_cast<T*>(data.Area(area) + i * area.recordSize);
}
template <class T>
const T* RecordAt(const CMachineData& data, const ImageArea& area, size_t i) {
    return reinterpret_cast<const T*>(data.Area(area) + i * area.recordSize);
}
// Sets every byte of an area (0xFF erases it).
inline void FillArea(CMachineData& data, const ImageArea& area, uint8_t value) {
    std::memset(data.Area(area), value, area.size);
}

// The handle of a node by its ids ({12, 1} names /12/1); 0 when it is not in the file.
inline int32_t FindNode(RECFILE file, std::initializer_list<int> ids) {
    return RecTreeFindPath(file, RecTreePath(ids).c_str());
}

// Reads count bytes from the start of a node's data; false when fewer arrive.
inline bool ReadExact(RECFILE file, int32_t node, void* buffer, int32_t count) {
    return RecTreeReadData(file, node, buffer, count) == count;
}

// Creates a node as the last child of parent; 0 on failure.
inline int32_t CreateChild(RECFILE file, int32_t parent, uint16_t id, uint16_t length, uint16_t value) {
    if (parent == 0) {
        return 0;
    }
    return RecTreeCreateNode(file, parent, kRecTreeKindChild, id, length, value);
}

// Creates a data node under parent and writes the whole buffer into it; false when either step fails.
inline bool WriteChild(RECFILE file, int32_t parent, uint16_t id, std::span<const uint8_t> data,
                       uint16_t value = 0) {
    const int32_t node = CreateChild(file, parent, id, static_cast<uint16_t>(data.size()), value);
    return node != 0 && RecTreeWriteData(file, node, data.data(), static_cast<int32_t>(data.size())) ==
                            static_cast<int32_t>(data.size());
}

inline bool IsTextEnd(const uint8_t* unit) {
    const uint16_t u = Get16(unit);
    return u == 0x0000 || u == 0xFFFF;
}

// Loads a stored text slot of slotBytes bytes into an image text field of fieldUnits UTF-16 code units: the
// slot's bytes are taken as they stand, the text ends at its first 0x0000 or 0xFFFF unit, which becomes
// 0x0000, and a text that fills the slot gets its terminator in the unit behind it. Units of the field beyond
// the slot are erased (0xFFFF) unless they hold that terminator.
inline void LoadTextSlot(uint8_t* field, int fieldUnits, const uint8_t* slot, int slotBytes) {
    const int slotUnits = std::min(slotBytes / 2, fieldUnits);
    std::memcpy(field, slot, static_cast<size_t>(slotUnits) * 2);
    std::memset(field + slotUnits * 2, 0xFF, static_cast<size_t>(fieldUnits - slotUnits) * 2);
    int end = 0;
    while (end < slotUnits && !IsTextEnd(field + end * 2)) {
        ++end;
    }
    if (end < fieldUnits) {
        Put16(field + end * 2, 0x0000);
    } else {
        Put16(field + (fieldUnits - 1) * 2, 0x0000); // a full field keeps its last unit for the terminator
    }
}

// Writes a text into an image text field of fieldUnits units: at most fieldUnits - 1 characters, the 0x0000
// terminator, and 0xFFFF in every unit behind it.
inline void SetImageText(uint8_t* field, int fieldUnits, const QString& text) {
    const int n = std::min<int>(static_cast<int>(text.size()), fieldUnits - 1);
    for (int i = 0; i < n; ++i) {
        Put16(field + i * 2, text.at(i).unicode());
    }
    Put16(field + n * 2, 0x0000);
    std::memset(field + (n + 1) * 2, 0xFF, static_cast<size_t>(fieldUnits - n - 1) * 2);
}

// The text of an image text field: its units up to the first 0x0000 or 0xFFFF.
inline QString ImageText(const uint8_t* field, int fieldUnits) {
    QString text;
    for (int i = 0; i < fieldUnits && !IsTextEnd(field + i * 2); ++i) {
        text.append(QChar(Get16(field + i * 2)));
    }
    return text;
}

// Whether the current model is one of the given names.
inline bool ModelIsOneOf(const QString& model, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (model == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

// Channel and test-channel frequencies: MHz in the image, Hz rounded to 10 Hz in the file. A frequency that
// is not a finite number, is negative or does not fit an unsigned 32-bit count of Hz is stored as 0 Hz.
inline uint32_t FrequencyToHz(double mhz) {
    if (!std::isfinite(mhz) || mhz < 0.0) {
        return 0;
    }
    const double hz = mhz * 1000000.0;
    if (!(hz < 4294967296.0)) {
        return 0;
    }
    const auto h = static_cast<uint32_t>(hz); // truncated toward zero
    const double rounded = std::floor(h / 10.0 + 0.5) * 10.0;
    return rounded > 4294967295.0 ? 0 : static_cast<uint32_t>(rounded);
}
inline double HzToFrequency(uint32_t hz) {
    return hz / 1000000.0;
}

} // namespace familyio
