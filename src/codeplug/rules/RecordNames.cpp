/*
 * Reads and writes UTF-16 text slots in records and looks for duplicate names through callbacks,
 * independent of the table's layout.
 */
#include "codeplug/rules/RecordNames.h"

#include "codeplug/areas/AreaKit.h"

namespace recordnames {

QString SlotText(const uint8_t* slot, size_t bytes) {
    QString text;
    // An odd last byte is ignored, as it cannot form a unit.
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        const char16_t unit = static_cast<char16_t>(slot[i] | (slot[i + 1] << 8));
        if (unit == 0x0000 || unit == 0xFFFF) {
            break;
        }
        text.append(QChar(unit));
    }
    return text;
}

void SetSlotText(uint8_t* slot, size_t bytes, const QString& text, uint8_t filler) {
    if (bytes >= 2) {
        areakit::SetName(slot, bytes / 2, text, filler);
    }
}

int FindNameClash(int count, int edited, const QString& name, const std::function<bool(int)>& inUse,
                  const std::function<QString(int)>& nameOf) {
    for (int i = 0; i < count; ++i) {
        // Testing inUse first means nameOf is not asked about free records; an edited of -1
        // excludes none.
        if (i != edited && inUse(i) && nameOf(i) == name) {
            return i;
        }
    }
    return -1;
}

} // namespace recordnames
