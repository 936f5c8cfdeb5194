#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// DTMF digit texts of the DTMF records: 8-bit text over "0123456789*#" ended by a 0 byte, with its character
// count in a byte of its own.
namespace DtmfDigits {

inline constexpr char kAllowed[] = "0123456789*#";

// The text of a field: up to its 0 byte, never beyond the field's end.
QString Read(const char* field, size_t size);
// Stores text (cut to the field with room for the 0 byte, the rest of the field zeroed) and its length. A
// text equal to the stored one writes nothing, so a record shown and saved unchanged keeps every byte (its
// length byte too). True when a byte changed.
bool Write(char* field, size_t size, uint8_t& length, const QString& text);

} // namespace DtmfDigits
