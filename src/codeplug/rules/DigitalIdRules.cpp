/*
 * Checks eight-digit PDT numbers against the dial mode and stores the radio's own ID in both
 * places that hold it. The setter writes the ID as given, so range checking rests with
 * IsValidPdtNumber, called separately with the mode from PdtDialMode.
 */
#include "codeplug/rules/DigitalIdRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/SignallingOptions.h"

namespace tablerules {

namespace {
constexpr int kPdtDigits = 8;
constexpr size_t kDialModeAt = 10; // the dial mode byte of the dial plan; the radio ID is its first u32
} // namespace

uint8_t PdtDialMode(const CMachineData& data) {
    return data.Area(PDT_DIAL_MODE_SETTINGS)[kDialModeAt];
}

bool IsValidPdtNumber(const QString& text, uint8_t dialMode) {
    if (text.size() != kPdtDigits) {
        return false;
    }
    for (QChar c : text) {
        // Only ASCII digits pass, so the toInt calls below cannot fail.
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    const int a = text.mid(0, 3).toInt();
    const int m = text.mid(3, 2).toInt();
    const int r = text.mid(5, 3).toInt();
    if (dialMode == kPdtDialModeExtended) {
        if (a < 570 || a > 581) {
            return false;
        }
        return m < 30 || (m == 30 && r <= 19) || m == 90 || m == 95 || m == 97 || m == 98 || m == 99;
    }
    if (a < 328 || a > 806 || m > 89) {
        return false;
    }
    // 32841550 passes because M 41 allows R up to 899; 32842550 fails because M 42 stops at 549.
    return r >= 200 && r <= (m < 42 ? 899 : 549);
}

CAreaSet SetPdtOwnId(CMachineData& data, uint32_t id) {
    DigitalSignalling(data).ownId = id;
    uint8_t* p = data.Area(PDT_DIAL_MODE_SETTINGS);
    // Low byte first: 12345678 (0x00BC614E) is stored as 4E 61 BC 00.
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(id >> (8 * i));
    }
    return {SIGNALLING_DIGITAL_SETTINGS, PDT_DIAL_MODE_SETTINGS};
}

} // namespace tablerules
