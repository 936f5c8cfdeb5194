/*
 * Converts between whole hertz and MHz texts with six decimals.
 */
#include "pages/pdt/FrequencyCells.h"

#include "common/Base.h"

#include <cmath>

namespace frequencycells {

QString HertzText(uint32_t hertz) {
    // Padding to nine digits keeps three before the separator: 5000 gives 000005000 and so
    // 000.005000.
    const QString digits = QStringLiteral("%1").arg(hertz, 9, 10, QLatin1Char('0'));
    return digits.left(digits.size() - 6) + CBase::GetDecimalSeparator() + digits.right(6);
}

uint32_t HertzOf(const QString& text, bool* ok) {
    QString t = text.trimmed();
    t.replace(CBase::GetDecimalSeparator(), QLatin1Char('.'));
    bool number = false;
    const double mhz = t.toDouble(&number);
    // Below 4294 MHz the hertz value still fits 32 bits; other numbers are refused and give 0.
    number = number && mhz >= 0 && mhz < 4294.0;
    if (ok) {
        *ok = number;
    }
    return number ? static_cast<uint32_t>(std::llround(mhz * 1e6)) : 0;
}

QString MhzText(double mhz) {
    return QString::asprintf("%.6f", mhz);
}

} // namespace frequencycells
