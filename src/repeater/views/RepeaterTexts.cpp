/*
 * Turns channel setting values into the texts the repeater views show, and converts frequencies
 * between whole Hz and MHz text. The lists are built anew on each call, and an entry's position is
 * the stored value it stands for, so reordering entries would change what a selection means. The
 * power list also depends on the global receive band limits.
 */
#include "repeater/views/RepeaterTexts.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"

#include <QRegularExpression>

#include <cmath>
#include <initializer_list>
#include <iterator>

namespace RepeaterTexts {

namespace {

QStringList Texts(std::initializer_list<LangKey> keys) {
    QStringList texts;
    for (const LangKey key : keys) {
        texts << LangText(key);
    }
    return texts;
}

} // namespace

QStringList PowerNames() {
    // The limits are doubles in MHz, so they are rounded to whole Hz before the exact comparison.
    const bool band400 =
        std::llround(g_dMinRxFreq * 1e6) == 400000000 && std::llround(g_dMaxRxFreq * 1e6) == 470000000;
    QStringList names;
    for (int n = 0; n < (band400 ? 8 : 9); ++n) {
        names << PowerName(n);
    }
    return names;
}

QString PowerName(int level) {
    static constexpr LangKey kPowerKeys[] = {"pow0"_key, "pow1"_key, "pow2"_key, "pow3"_key, "pow4"_key,
                                             "pow5"_key, "pow6"_key, "pow7"_key, "pow8"_key};
    return level >= 0 && level < static_cast<int>(std::size(kPowerKeys)) ? LangText(kPowerKeys[level])
                                                                         : QString();
}

QStringList Bandwidths() {
    return {QStringLiteral("12.5"), QStringLiteral("20"), QStringLiteral("25")};
}

QStringList SquelchLevels() {
    return Texts({"sql0"_key, "sql1"_key});
}

QStringList TxSquelchKinds() {
    return Texts({"none"_key, "ctcss"_key, "cdcss"_key, "rcdcss"_key});
}

QStringList RxSquelchKinds() {
    return Texts({"csq"_key, "ctcss"_key, "cdcss"_key, "rcdcss"_key});
}

QString KindName(int kind) {
    // Any kind other than 1 or 2 gets the mixed name.
    return LangText(kind == 2 ? "analogchn"_key : kind == 1 ? "digitalchn"_key : "mixedchn"_key);
}

bool NorthAmerica() {
    return CBase::FileExists(g_strAppDir + QStringLiteral("/NAmerica.txt"));
}

QString MHz(uint32_t hz) {
    return MHzValue(hz / 1e6);
}

std::optional<uint32_t> HzOfMHz(const QString& text) {
    constexpr int kHzDigits = 6;
    const QString trimmed = text.trimmed();
    const qsizetype point = trimmed.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? trimmed : trimmed.left(point);
    const QString fraction = point < 0 ? QString() : trimmed.mid(point + 1);
    // One side of the point may be missing: ".5" gives 500000 and "5." gives 5000000, but "."
    // alone is refused.
    if (whole.isEmpty() && fraction.isEmpty()) {
        return std::nullopt;
    }
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    uint64_t hz = 0;
    for (QChar c : whole) {
        // Checking before the multiplication keeps hz small enough that neither this step nor the
        // later scaling by 1000000 can overflow 64 bits.
        if (!digit(c) || hz > UINT32_MAX) {
            return std::nullopt;
        }
        hz = hz * 10 + static_cast<uint64_t>(c.digitValue());
    }
    uint64_t part = 0;
    for (int i = 0; i < fraction.size(); ++i) {
        // Digits past the sixth are dropped but must still be digits.
        if (!digit(fraction[i])) {
            return std::nullopt;
        }
        if (i < kHzDigits) {
            part = part * 10 + static_cast<uint64_t>(fraction[i].digitValue());
        }
    }
    // Pads to six places: "00625" reads as 625 and becomes 6250, so "400.00625" yields 400006250.
    for (qsizetype i = fraction.size(); i < kHzDigits; ++i) {
        part *= 10;
    }
    hz = hz * 1000000 + part;
    if (hz > UINT32_MAX) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(hz);
}

QString MHzValue(double mhz) {
    // The six fixed decimals guarantee a point, so zeros of the whole part survive: "400.000000"
    // becomes "400".
    return QString::number(mhz, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace RepeaterTexts
