#pragma once

#include "codeplug/AreaMap.h"

#include <cstddef>
#include <vector>

// The image areas a table rule changed. The view reloads the open pages that show any of them.
class CAreaSet {
public:
    CAreaSet() = default;
    CAreaSet(std::initializer_list<ImageArea> areas);

    void Add(const ImageArea& area);
    void Add(const CAreaSet& other);

    bool Empty() const { return m_areas.empty(); }
    size_t Size() const { return m_areas.size(); }
    bool Contains(const ImageArea& area) const;
    // True when one of the areas shares a byte with the image range [offset, offset + length).
    bool Overlaps(size_t offset, size_t length) const;
    const std::vector<ImageArea>& Areas() const { return m_areas; }

private:
    std::vector<ImageArea> m_areas; // each area once, in the order added
};
