#pragma once

// Little-endian words of stored records, images and files, read and written at any alignment.

#include <QtEndian>

#include <cstdint>

namespace le {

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

} // namespace le
