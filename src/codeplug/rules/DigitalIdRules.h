#pragma once

#include "codeplug/rules/AreaSet.h"

#include <QString>

#include <cstdint>

class CMachineData;

// The radio's own digital ID on trunking radios: an eight-digit PDT number that the digital signalling
// options and the PDT dial plan hold alike.
namespace tablerules {

// The dial mode of the PDT dial plan whose numbers run 570..581 in their first three digits.
inline constexpr uint8_t kPdtDialModeExtended = 11;

// The dial mode byte of the PDT dial plan.
uint8_t PdtDialMode(const CMachineData& data);

// True when text is an eight-digit PDT number (AAAMMRRR) valid under the dial mode: for the extended mode
// A 570..581 with M below 30, M 30 with R at most 19, or M one of 90, 95, 97, 98, 99; for every other mode
// A 328..806, M at most 89 and R 200..899 (200..549 from M 42). Anything but eight decimal digits is refused.
bool IsValidPdtNumber(const QString& text, uint8_t dialMode);

// Stores the own ID in the digital signalling options and as the radio ID of the PDT dial plan.
CAreaSet SetPdtOwnId(CMachineData& data, uint32_t id);

} // namespace tablerules
