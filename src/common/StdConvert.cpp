/*
 * Converts text to numbers by narrowing it to bytes and handing these to the C library, then
 * fitting integers into 32 bits. TextToULong reads the sign itself so that it can saturate the
 * magnitude before negating.
 */
#include "common/StdConvert.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <locale.h>

namespace StdConvert {
namespace {

// Only the characters a number can hold matter; anything else ends the conversion anyway.
QByteArray Narrow(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        // The substitute byte fits no number, so conversion stops there as it would at the
        // original character.
        out.append(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '\x01');
    }
    return out;
}

locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

int HexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    return -1;
}

int32_t TextToLong(QStringView text, int base) {
    const QByteArray bytes = Narrow(text);
    errno = 0;
    const long long v = std::strtoll(bytes.constData(), nullptr, base);
    // Input beyond 64 bits is already clamped by strtoll and so ends at the same limits.
    if (v > INT32_MAX) {
        return INT32_MAX;
    }
    if (v < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(v);
}

uint32_t TextToULong(QStringView text, int base) {
    const QByteArray bytes = Narrow(text);
    const char* p = bytes.constData();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // strtoull would accept a sign of its own here and convert "+-5".
    if (*p == '+' || *p == '-') {
        return 0; // a second sign converts nothing
    }
    // strtoull leaves errno alone on success, so an old ERANGE would otherwise force saturation.
    errno = 0;
    const unsigned long long magnitude = std::strtoull(p, nullptr, base);
    if (errno == ERANGE || magnitude > UINT32_MAX) {
        return UINT32_MAX;
    }
    const uint32_t m = static_cast<uint32_t>(magnitude);
    // Negation wraps modulo 2^32: "-1" gives 4294967295.
    return negative ? static_cast<uint32_t>(0u - m) : m;
}

double TextToDouble(QStringView text) {
    const QByteArray bytes = Narrow(text);
    return strtod_l(bytes.constData(), nullptr, CLocale());
}

} // namespace StdConvert
