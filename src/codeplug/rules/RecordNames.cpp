#include "codeplug/rules/RecordNames.h"

namespace recordnames {

QString SlotText(const uint8_t* slot, size_t bytes) {
    QString text;
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        const char16_t unit = static_cast<char16_t>(slot[i] | (slot[i + 1] << 8));
        if (unit == 0x0000 || unit == 0xFFFF) {
            break;
        }
        text.append(QChar(unit));
    }
    return text;
}

void SetSlotText(uint8_t* slot, size_t bytes, const QString& text) {
    const size_t units = bytes / 2;
    if (units == 0) {
        return;
    }
    const size_t n = std::min<size_t>(static_cast<size_t>(text.size()), units - 1);
    for (size_t i = 0; i < n; ++i) {
        const char16_t unit = text.at(static_cast<qsizetype>(i)).unicode();
        slot[2 * i] = static_cast<uint8_t>(unit);
        slot[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
    }
    slot[2 * n] = 0;
    slot[2 * n + 1] = 0;
}

int FindNameClash(int count, int edited, const QString& name, const std::function<bool(int)>& inUse,
                  const std::function<QString(int)>& nameOf) {
    for (int i = 0; i < count; ++i) {
        if (i != edited && inUse(i) && nameOf(i) == name) {
            return i;
        }
    }
    return -1;
}

} // namespace recordnames
