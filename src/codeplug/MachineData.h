#pragma once

#include "codeplug/AreaMap.h"
#include "common/TextTable.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// The codeplug image: the whole configuration of one radio as one contiguous block of fixed-size areas at
// fixed offsets. One object lives for the whole run behind g_pMachineData; pages edit its areas in place.
class CMachineData {
public:
    static constexpr size_t kImageSize = kCodeplugImageSize;

    CMachineData();

    uint8_t* Data() { return m_image.get(); }
    const uint8_t* Data() const { return m_image.get(); }
    static constexpr size_t Size() { return kImageSize; }

    // A record of type T at a byte offset of the image.
    template <class T>
    T* At(size_t offset) {
        return reinterpret_cast<T*>(m_image.get() + offset);
    }
    // The first byte of an area of the map.
    uint8_t* Area(const ImageArea& area) { return m_image.get() + area.offset; }
    const uint8_t* Area(const ImageArea& area) const { return m_image.get() + area.offset; }

    CTextTable m_csvTable; // the cells of a CSV file being imported

private:
    std::unique_ptr<uint8_t[]> m_image;
};
