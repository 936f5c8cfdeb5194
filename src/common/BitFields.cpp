/*
 * Reads and changes ranges of bits inside one byte or inside a hexadecimal text. The byte field
 * functions share ByteRange, which rejects bad arguments and cuts a range at bit 7. The
 * hexadecimal functions expand the text to one character per bit, with bit 0 as the last
 * character, work on that and pack it again. Arguments out of range give zero, an empty text or an
 * unchanged byte, but SetBitsOfHex clears the text it was given.
 */
#include "common/Base.h"
#include "common/StdConvert.h"

#include <algorithm>

namespace {

// Bits position .. position + length - 1 of a byte, cut at bit 7; an empty range for arguments outside
// 0..7 and 1..8.
struct BitRange {
    int position = 0;
    int length = 0;
    bool Empty() const { return length <= 0; }
    // Position 2 and length 3 give (8 - 1) << 2 = 0x1C, the bits 2 to 4.
    uint8_t Mask() const { return static_cast<uint8_t>(((1u << length) - 1u) << position); }
};

BitRange ByteRange(int position, int length) {
    if (position < 0 || position > 7 || length < 1 || length > 8) {
        return {};
    }
    // Position 6 with length 4 is cut to length 2, so a mask never reaches past the byte.
    return {position, std::min(length, 8 - position)};
}

} // namespace

int CBase::GetBit(uint8_t value, int position) {
    return TestBit(value, position);
}

int CBase::TestBit(uint8_t value, int position) {
    if (position < 0 || position > 7) {
        return 0;
    }
    return (value >> position) & 1;
}

uint8_t* CBase::SetBit(uint8_t* byte, int position, int flag) {
    if (position >= 0 && position <= 7) {
        const uint8_t mask = static_cast<uint8_t>(1u << position);
        *byte = flag != 0 ? static_cast<uint8_t>(*byte | mask) : static_cast<uint8_t>(*byte & ~mask);
    }
    return byte;
}

int CBase::GetBitField(const uint8_t* byte, int position, int length) {
    const BitRange r = ByteRange(position, length);
    if (r.Empty()) {
        return 0;
    }
    return (*byte & r.Mask()) >> r.position;
}

QString CBase::GetBitFieldText(const uint8_t* byte, int position, int length) {
    const BitRange r = ByteRange(position, length);
    if (r.Empty()) {
        return {};
    }
    // The width is the cut length, so a range shortened at bit 7 gives correspondingly fewer
    // digits.
    return IntToBinaryText(GetBitField(byte, position, length), r.length);
}

void CBase::SetBitField(uint8_t* byte, int position, int length, int value) {
    const BitRange r = ByteRange(position, length);
    if (r.Empty()) {
        return;
    }
    // The mask drops value bits that do not fit, which protects the neighbouring bits: 9 at
    // position 4, length 3 gives 0x90 & 0x70 = 0x10, so 1 is stored.
    const uint8_t bits = static_cast<uint8_t>((static_cast<unsigned>(value) << r.position) & r.Mask());
    *byte = static_cast<uint8_t>((*byte & ~r.Mask()) | bits);
}

QString CBase::HexToBinaryText(QStringView hex) {
    QString out;
    out.reserve(hex.size() * 4);
    for (QChar c : hex) {
        const int v = StdConvert::HexDigitValue(c);
        if (v < 0) {
            return {};
        }
        for (int bit = 3; bit >= 0; --bit) {
            out.append((v >> bit) & 1 ? u'1' : u'0');
        }
    }
    return out;
}

QString CBase::BinaryToHexText(QStringView binary) {
    // The outer remainder turns a padding of 4 into 0 for whole groups; five digits get three
    // leading zeros.
    const qsizetype pad = (4 - binary.size() % 4) % 4;
    const QString padded = QString(pad, u'0') + binary.toString();
    QString out;
    for (qsizetype i = 0; i < padded.size(); i += 4) {
        int v = 0;
        for (qsizetype k = 0; k < 4; ++k) {
            const QChar c = padded[i + k];
            if (c != u'0' && c != u'1') {
                return {};
            }
            v = v * 2 + (c == u'1' ? 1 : 0);
        }
        out.append(QChar(u"0123456789ABCDEF"[v]));
    }
    return out;
}

QString CBase::GetBitsOfHex(QStringView hex, int position, int length) {
    const QString b = HexToBinaryText(hex);
    const int n = static_cast<int>(b.size());
    // A text with a bad digit expands to nothing, so n is 0 and this test rejects every position.
    if (position < 0 || position > n - 1 || length < 1 || length > n) {
        return {};
    }
    // A range that runs past the leftmost digit gives the leftmost digits.
    const int start = std::max(0, n - position - length);
    return b.mid(start, length);
}

void CBase::SetBitsOfHex(QString& hex, int position, int length, QStringView binary) {
    QString b = HexToBinaryText(hex);
    const int n = static_cast<int>(b.size());
    if (position < 0 || position > n - 1 || length < 1 || length > n) {
        hex.clear();
        return;
    }
    // Copies from the lowest bit upwards: the last character of binary lands at position, missing
    // digits become 0 and surplus leading ones are ignored. "00" with position 2, length 3 and
    // "11" becomes 00001100, that is "0C". A copied character other than 0 or 1 makes the packing
    // below return an empty text.
    for (int k = 0; k < length && position + k < n; ++k) {
        const qsizetype from = binary.size() - 1 - k;
        b[n - 1 - (position + k)] = from >= 0 ? binary[from] : QChar(u'0');
    }
    hex = BinaryToHexText(b);
}

QString CBase::IntToBinaryText(int value, int width) {
    if (value < 0) {
        return {};
    }
    const QString digits = QString::number(value, 2);
    if (width < 0) {
        return digits;
    }
    if (width < digits.size()) {
        return {};
    }
    return RepeatText(u"0", static_cast<int>(width - digits.size())) + digits;
}

uint32_t CBase::BinaryTextToInt(QStringView binary) {
    return StdConvert::TextToULong(binary, 2);
}

QString CBase::RepeatText(QStringView text, int length) {
    if (length <= 0 || text.isEmpty()) {
        return {};
    }
    // Whole copies are added until the length is reached, then the surplus is cut: "ab" to length
    // 5 grows to "ababab" and ends as "ababa". The check for an empty text above keeps this loop
    // from running forever.
    QString out;
    while (out.size() < length) {
        out.append(text);
    }
    out.truncate(length);
    return out;
}
