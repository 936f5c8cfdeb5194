/*
 * Converts 16-bit tone codes to and from text and builds the entry lists of tone combo boxes. Bit
 * 15 picks the DCS form; without it the number is a frequency in tenths. The narrow-character
 * overloads go through the QString ones, so both follow the same rules.
 */
#include "common/ToneCodes.h"

#include "common/Globals.h"
#include "common/StdConvert.h"
#include "common/UfApp.h"

#include <algorithm>
#include <cstring>

using namespace ToneCodes;

namespace {

constexpr int kToneTextMax = 5; // the image keeps a tone text in 6 bytes with its terminator

// 670 becomes 67.0 and 1035 becomes 103.5. Fewer than three digits take the separator at the end,
// and five take it after the third.
QString CtcssText(uint16_t tenths, QChar separator) {
    QString digits = QString::number(tenths);
    if (digits.size() == 3 || digits.size() == 4) {
        digits.insert(digits.size() - 1, separator);
    } else if (digits.size() < 3) {
        digits.append(separator);
    } else {
        digits.insert(3, separator);
    }
    return digits;
}

QString DcsText(uint16_t code) {
    const bool inverted = (code & kDcsInverted) != 0;
    // Nine bits hold three octal digits: 19 is 023 octal, giving D023N.
    const int octal = code & 0x1FF;
    QString text = QStringLiteral("D");
    text.append(QChar(u'0' + ((octal >> 6) & 7)));
    text.append(QChar(u'0' + ((octal >> 3) & 7)));
    text.append(QChar(u'0' + (octal & 7)));
    text.append(inverted ? u'I' : u'N');
    return text;
}

// A position outside the text counts as 0. This covers a DCS text without digits, where the
// caller's last position is -1.
int OctalDigit(QStringView rest, qsizetype at) {
    if (at < 0 || at >= rest.size()) {
        return 0;
    }
    const char16_t c = rest[at].unicode();
    // 8 and 9 are no octal digits; they count as 7 so the code keeps its three digits.
    return c >= u'0' && c <= u'9' ? std::min(c - u'0', 7) : 0;
}

} // namespace

QString CUfApp::ToneCodeToText(uint16_t code, QChar separator) {
    // This test comes first because 0xFFFF also has both DCS bits set and would otherwise read as
    // D777I.
    if (code == kNoTone) {
        return {};
    }
    const QString text = (code & kDcsFlag) != 0 ? DcsText(code) : CtcssText(code, separator);
    return text.left(kToneTextMax);
}

void CUfApp::ToneCodeToText(uint16_t code, std::span<char> text) {
    if (text.empty()) {
        return;
    }
    const QByteArray narrow = ToneCodeToText(code).toLatin1();
    // One byte stays reserved for the terminator, so a longer text is cut.
    const size_t n = std::min(static_cast<size_t>(narrow.size()), text.size() - 1);
    std::memcpy(text.data(), narrow.constData(), n);
    text[n] = '\0';
}

uint16_t CUfApp::ToneTextToCode(QStringView text, QChar separator) {
    if (text.isEmpty()) {
        return kNoTone;
    }
    const QString upper = text.toString().toUpper();
    const bool dcs = upper.contains(u'D');
    const bool inverted = upper.contains(u'I');
    QString rest;
    // Dropping the letters and separators turns 67.0 into 670, which is already in tenths.
    for (QChar c : upper) {
        if (c != u'D' && c != u'N' && c != u'I' && c != u'.' && c != u',' && c != separator) {
            rest.append(c);
        }
    }
    uint16_t code = 0;
    if (!dcs) {
        // A CTCSS frequency stays within the 15 bits that do not mark a DCS code.
        const int32_t tenths = StdConvert::TextToLong(rest);
        code = static_cast<uint16_t>(std::clamp<int32_t>(tenths, 0, 0x7FFF));
    } else {
        const int first = OctalDigit(rest, 0);
        const int second = OctalDigit(rest, 1);
        const int third = OctalDigit(rest, rest.size() - 1);
        code = static_cast<uint16_t>(kDcsFlag | (first * 64 + second * 8 + third));
    }
    // D023I gives 0x8000 + 0x4000 + 19 = 0xC013.
    if (inverted) {
        code |= kDcsInverted;
    }
    return code;
}

uint16_t CUfApp::ToneTextToCode(std::string_view text) {
    return ToneTextToCode(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

QStringList CUfApp::GetToneComboTexts(int mode, QChar separator) {
    QStringList items{GetLangText(90025_txt)};
    const std::array<uint16_t, 51>* tones = nullptr;
    bool withDcs = false;
    switch (mode) {
    case 0:
        tones = &CtcssToneTable;
        break;
    case 1:
        withDcs = true;
        break;
    case 8:
        tones = &CtcssToneTableAlt;
        withDcs = true;
        break;
    case 9:
        tones = &CtcssToneTable;
        withDcs = true;
        break;
    default:
        break;
    }
    // Tones follow the no-tone entry, then the normal DCS texts, then the inverted ones. Mode 9
    // gives 1 + 51 + 2 * 83 = 218 entries.
    if (tones != nullptr) {
        for (uint16_t tenths : *tones) {
            items.append(CtcssText(tenths, separator));
        }
    }
    if (withDcs) {
        for (uint16_t flags : {kDcsFlag, static_cast<uint16_t>(kDcsFlag | kDcsInverted)}) {
            for (uint16_t octal : DcsCodeTable) {
                items.append(DcsText(static_cast<uint16_t>(flags | octal)));
            }
        }
    }
    return items;
}
