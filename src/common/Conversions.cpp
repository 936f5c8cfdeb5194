/*
 * Converts between texts, numbers and raw bytes, and offers small text helpers. The functions keep
 * no state; those that fill a caller's buffer stop at its end and report how many bytes they
 * stored. Several signal bad input with an empty text, which a caller cannot tell from a result
 * that is itself empty.
 */
#include "common/Base.h"
#include "common/LittleEndian.h"
#include "common/StdConvert.h"

#include <QLocale>

#include <algorithm>

QString CBase::CodesToString(const void* codes, int byteCount) {
    QString out;
    if (codes == nullptr) {
        return out;
    }
    const auto* bytes = static_cast<const uint8_t*>(codes);
    // Whole code units only: an odd last byte is not read.
    for (int offset = 0; offset + 1 < byteCount; offset += 2) {
        const char16_t unit = static_cast<char16_t>(le::Get16(bytes + offset));
        if (unit == 0x0000 || unit == 0xFFFF) {
            break;
        }
        out.append(QChar(unit));
    }
    return out;
}

uint32_t CBase::HexTextToInt(QStringView text) {
    return StdConvert::TextToULong(text, 16);
}

int CBase::HexTextToBytes(std::span<uint8_t> dest, int offset, QStringView text) {
    // Must come before the cast to size_t, where a negative offset would turn into a huge index.
    if (offset < 0) {
        return 0;
    }
    int stored = 0;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const size_t at = static_cast<size_t>(offset) + static_cast<size_t>(i / 2);
        if (at >= dest.size()) {
            break;
        }
        // An odd last character is converted alone and still takes a byte, unlike in
        // HexTextToByteArray.
        dest[at] = static_cast<uint8_t>(StdConvert::TextToULong(text.mid(i, 2), 16));
        ++stored;
    }
    return stored;
}

int CBase::HexTextToByteArray(QStringView text, std::span<uint8_t> dest, int* count) {
    const size_t pairs = std::min(static_cast<size_t>(text.size() / 2), dest.size());
    for (size_t k = 0; k < pairs; ++k) {
        dest[k] =
            static_cast<uint8_t>(StdConvert::TextToULong(text.mid(static_cast<qsizetype>(k * 2), 2), 16));
    }
    if (count != nullptr) {
        *count = static_cast<int>(pairs);
    }
    return static_cast<int>(pairs);
}

QString CBase::BytesToHexText(std::span<const uint8_t> bytes) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size() * 2));
    for (uint8_t b : bytes) {
        out.append(QChar(kDigits[b >> 4]));
        out.append(QChar(kDigits[b & 0x0F]));
    }
    return out;
}

QString CBase::FormatHex(int value, int byteCount) {
    const int width = std::max(0, byteCount) * 2;
    // The unsigned cast gives negative values their 32-bit two's complement form: -1 has eight
    // digits, so it fits a byteCount of 4 as "FFFFFFFF" and gives an empty text for 2.
    const QString digits = QString::number(static_cast<uint32_t>(value), 16).toUpper();
    if (digits.size() > width) {
        return {};
    }
    return QString(width - digits.size(), u'0') + digits;
}

bool CBase::IsDigitsOnly(QStringView text) {
    // Without the first test an empty text would pass, as all_of is true for an empty range. Only
    // the ASCII digits count, not those of other scripts.
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString CBase::TrimText(QStringView text) {
    return text.trimmed().toString();
}

QString CBase::UniqueChars(QStringView text) {
    QString out;
    for (QChar c : text) {
        // The first occurrence decides the order: "ABCA" becomes "ABC".
        if (!out.contains(c)) {
            out.append(c);
        }
    }
    return out;
}

QString CBase::GetCsvField(QStringView text, int n) {
    if (n < 1) {
        return {};
    }
    int field = 1;
    qsizetype start = 0;
    // Skips n - 1 commas. In "a,,c" field 2 starts at index 2, where the next comma also stands,
    // so it is empty; field 4 runs out of commas and gives an empty text as well.
    while (field < n) {
        const qsizetype comma = text.indexOf(u',', start);
        if (comma < 0) {
            return {};
        }
        start = comma + 1;
        ++field;
    }
    const qsizetype end = text.indexOf(u',', start);
    // A length of -1 takes the rest of the text, for a last field with no comma after it.
    return text.mid(start, end < 0 ? -1 : end - start).toString();
}

QChar CBase::GetDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

int CBase::GetWindowsVersion() {
    return 0;
}
