#pragma once

#include <QChar>
#include <QStringView>

#include <cstdint>

// The standard text-to-number rules the program's file formats were written with: leading blanks skipped, an
// optional sign, conversion up to the first character that does not fit, 0 when nothing converts. Integers
// are 32 bits wide and saturate. Decimal numbers always use '.', whatever the user's locale.
namespace StdConvert {

int32_t TextToLong(QStringView text, int base = 10);
uint32_t TextToULong(QStringView text, int base = 10);
double TextToDouble(QStringView text);

// The value of one hexadecimal digit (0-9, A-F, a-f); -1 for any other character.
int HexDigitValue(QChar c);

} // namespace StdConvert
