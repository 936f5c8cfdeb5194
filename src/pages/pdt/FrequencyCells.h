#pragma once

#include <QString>

#include <cstdint>

// Channel frequencies in the PDT channel grids: hertz shown as MHz with six decimals and the user's decimal
// separator, and the texts read back as whole hertz.
namespace frequencycells {

// "410.012500" (the separator of the user's locale); frequencies are below 1000 MHz.
QString HertzText(uint32_t hertz);
// The whole hertz a MHz text denotes ("." or the user's separator); ok false when it holds no number.
uint32_t HertzOf(const QString& text, bool* ok = nullptr);
// A MHz value as "%.6f".
QString MhzText(double mhz);

} // namespace frequencycells
