#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The list texts of the repeater's channel views (key-based repeater texts and literal ones), by the value
// each list index stands for.
namespace RepeaterTexts {

inline constexpr int kFirstChannelType = 6; // the window type of channel 0

// The power names "pow0".. of the band: 8 on exactly 400-470 MHz, else 9.
QStringList PowerNames();
// The name of power level 0..8 ("pow0".."pow8"); empty for another level.
QString PowerName(int level);
QStringList Bandwidths();     // "12.5", "20", "25" for band_width 0, 1, 2
QStringList SquelchLevels();  // sql 0, 1
QStringList TxSquelchKinds(); // css_type_tx 0..3
QStringList RxSquelchKinds(); // css_type_rx 0..3
QString KindName(int kind);   // digital, analog, mixed
// Whether the North American marker file is present (bandwidth fixed to 12.5 kHz).
bool NorthAmerica();

// A frequency in Hz shown in MHz, without trailing zeros ("400.0125").
QString MHz(uint32_t hz);
QString MHzValue(double mhz);
// Decimal MHz text ("400.00625") read exactly as whole Hz, digits beyond the Hz dropped; nothing for a text
// that is no such number or a value beyond 32 bits.
std::optional<uint32_t> HzOfMHz(const QString& text);

} // namespace RepeaterTexts
