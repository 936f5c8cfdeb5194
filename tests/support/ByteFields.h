#pragma once

// Little-endian words of a test's bytes: at a pointer, or at a byte offset of a buffer (a file, a record, a
// node).

#include "common/LittleEndian.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline uint16_t U16(const uint8_t* p) {
    return le::Get16(p);
}
inline uint32_t U32(const uint8_t* p) {
    return le::Get32(p);
}
inline uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return le::Get16(b.data() + at);
}
inline uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return le::Get32(b.data() + at);
}
inline void Set16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    le::Put16(b.data() + at, v);
}
inline void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    le::Put32(b.data() + at, v);
}
