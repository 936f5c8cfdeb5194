/*
 * Helpers without state of their own; callers pass in how a record is tested and read.
 */
#include "pages/pdt/MapCells.h"

#include <algorithm>
#include <set>

namespace mapcells {

// With max 65535, 70000 gives 65535 and an empty text gives 0.
QString ClampedText(const QString& text, unsigned max) {
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    // Only digits reach a numeric cell: a number too long to read is above every range.
    const qulonglong clamped = ok ? std::min<qulonglong>(value, max) : (text.isEmpty() ? 0 : max);
    return QString::number(clamped);
}

// Used values 1, 2 and 4 give 3. At most count values are taken, so the search ends at count + 1
// at the latest.
uint16_t LowestUnusedValue(int count, const std::function<bool(int)>& inUse,
                           const std::function<unsigned(int)>& valueOf) {
    std::set<unsigned> used;
    for (int i = 0; i < count; ++i) {
        if (inUse(i)) {
            used.insert(valueOf(i));
        }
    }
    unsigned n = 1;
    while (used.count(n)) {
        ++n;
    }
    return static_cast<uint16_t>(n);
}

int FirstInUse(int count, const std::function<bool(int)>& inUse) {
    for (int i = 0; i < count; ++i) {
        if (inUse(i)) {
            return i;
        }
    }
    return -1;
}

} // namespace mapcells
