/*
 * Gathers areas without repeats by searching before each insertion; two areas are the same only
 * when offset and size both match, so overlapping ones stay separate.
 */
#include "codeplug/rules/AreaSet.h"

CAreaSet::CAreaSet(std::initializer_list<ImageArea> areas) {
    for (const ImageArea& area : areas) {
        Add(area);
    }
}

void CAreaSet::Add(const ImageArea& area) {
    if (!Contains(area)) {
        m_areas.push_back(area);
    }
}

void CAreaSet::Add(const CAreaSet& other) {
    for (const ImageArea& area : other.m_areas) {
        Add(area);
    }
}

bool CAreaSet::Contains(const ImageArea& area) const {
    for (const ImageArea& a : m_areas) {
        if (a.offset == area.offset && a.size == area.size) {
            return true;
        }
    }
    return false;
}

bool CAreaSet::Overlaps(size_t offset, size_t length) const {
    for (const ImageArea& a : m_areas) {
        // Half-open ranges: an area from 10 with End() 20 misses offset 20.
        if (offset < a.End() && a.offset < offset + length) {
            return true;
        }
    }
    return false;
}
