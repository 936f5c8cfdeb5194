/*
 * Converts DTMF, packed BCD, five-tone and hexadecimal texts to the byte fields that hold them,
 * and some of them back. Each kind has its own code table or digit rule, and the converters limit
 * what they write to the span they are given. Unused room is marked differently by kind: 0x00
 * after one-byte DTMF digits, 0xFF in the five-tone, hexadecimal and DTMF BCD fields. The return
 * values differ too: a status, a success flag or a count.
 */
#include "common/UfApp.h"

#include "common/StdConvert.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// The code of a DTMF key in one byte, or -1 when one byte cannot hold it.
int DtmfDigitOf(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c == u'*') {
        return 0xA0;
    }
    if (c == u'#') {
        return 0xA1;
    }
    return -1;
}

// The nibble of a packed BCD digit, or -1.
int BcdNibbleOf(char c) {
    // Letters A to F count as digits here; DtmfTextToBcd depends on this for its two extra keys.
    return StdConvert::HexDigitValue(QLatin1Char(c));
}

// The tokens of the five-tone codes 0..30.
constexpr std::array<std::string_view, 31> kFiveToneTokens = {
    "0",    "1",    "2",    "3",    "4",    "5",    "6",    "7",    "8",    "9",    "A",
    "B",    "C",    "D",    "E",    "F",    "G",    "R",    "(T1)", "(T2)", "(A1)", "(A2)",
    "(A3)", "(A4)", "(A5)", "(A6)", "(A7)", "(A8)", "(S1)", "(S2)", "(S3)"};

uint8_t FiveToneCodeOf(std::string_view token) {
    for (size_t code = 0; code < kFiveToneTokens.size(); ++code) {
        // The position in the table is the code, so the order of the tokens must not change:
        // "(A1)" is 20. An unknown token gives 0xFF, the same value that fills unused positions.
        if (kFiveToneTokens[code] == token) {
            return static_cast<uint8_t>(code);
        }
    }
    return 0xFF;
}

// The narrow text of a buffer up to its terminator (or its end).
std::string_view TextOf(std::span<const char> buffer) {
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    return {buffer.data(), static_cast<size_t>(end - buffer.begin())};
}

} // namespace

int CUfApp::DtmfTextToDigits(std::string_view text, std::span<uint8_t> dest) {
    if (text.empty()) {
        return 0;
    }
    // The whole text is checked before anything is written, even the part beyond dest, so a result
    // of -1 leaves dest unchanged, as does 0 for an empty text.
    for (char c : text) {
        if (DtmfDigitOf(static_cast<unsigned char>(c)) < 0) {
            return -1;
        }
    }
    // The filler equals the code of the key 0, so dest alone does not show how many digits were
    // entered.
    std::fill(dest.begin(), dest.end(), uint8_t{0x00});
    const size_t n = std::min(text.size(), dest.size());
    for (size_t i = 0; i < n; ++i) {
        dest[i] = static_cast<uint8_t>(DtmfDigitOf(static_cast<unsigned char>(text[i])));
    }
    return 1;
}

bool CUfApp::IsDtmfDigitText(QStringView text) {
    // An empty text passes, as no character fails the test.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return DtmfDigitOf(c.unicode()) >= 0; });
}

int CUfApp::DtmfDigitsToText(std::span<const uint8_t> digits, std::span<char> text) {
    if (text.empty()) {
        return 0;
    }
    size_t length = 0;
    for (uint8_t b : digits) {
        char key = 0;
        if (b <= 0x09) {
            key = static_cast<char>('0' + b);
        } else if (b == 0xA0) {
            key = '*';
        } else if (b == 0xA1) {
            key = '#';
        } else {
            // Bytes that stand for no key are skipped rather than ending the text.
            continue;
        }
        // Keeps one place for the terminator, which the returned length leaves out.
        if (length + 1 >= text.size()) {
            break;
        }
        text[length++] = key;
    }
    text[length] = '\0';
    return static_cast<int>(length);
}

bool CUfApp::STR2BCD(std::string_view text, std::span<uint8_t> dest, int maxDigits) {
    if (text.empty() || maxDigits <= 0) {
        return false;
    }
    // At most the digits asked for, and no more than the destination holds.
    const size_t kept = std::min({text.size(), static_cast<size_t>(maxDigits), dest.size() * 2});
    std::string digits(text.substr(0, kept));
    // Only the digits kept are checked; a bad character after the cut goes unnoticed.
    if (std::any_of(digits.begin(), digits.end(), [](char c) { return BcdNibbleOf(c) < 0; })) {
        return false;
    }
    // An odd count is completed with 0, so "123" is packed as "1230".
    if (digits.size() % 2 != 0) {
        digits.push_back('0');
    }
    for (size_t k = 0; k * 2 < digits.size() && k < dest.size(); ++k) {
        // The first digit of a pair goes into the low nibble: "1230" becomes 0x21, 0x03.
        dest[k] = static_cast<uint8_t>(BcdNibbleOf(digits[2 * k]) | (BcdNibbleOf(digits[2 * k + 1]) << 4));
    }
    return !digits.empty();
}

bool CUfApp::DtmfTextToBcd(std::string_view text, std::span<uint8_t> dest, int maxDigits) {
    if (maxDigits < 0) {
        maxDigits = 0;
    }
    std::string keys(text.substr(0, static_cast<size_t>(maxDigits)));
    // The keys * and # travel as the digits E and F, which STR2BCD accepts. "1*5" becomes "1E5"
    // and is stored as 0xE1, 0x05. The letters E and F in the text give the same nibbles.
    for (char& c : keys) {
        if (c == '*') {
            c = 'E';
        } else if (c == '#') {
            c = 'F';
        } else if (BcdNibbleOf(c) < 0) {
            return false;
        }
    }
    // An odd maxDigits rounds up to a whole byte. Bytes past the packed digits keep 0xFF, but the
    // spare nibble of an odd text is 0.
    const size_t fill = std::min(static_cast<size_t>((maxDigits + 1) / 2), dest.size());
    std::fill_n(dest.begin(), fill, uint8_t{0xFF});
    // STR2BCD reports failure for an empty text; here it is valid and leaves the field filled with
    // 0xFF.
    if (keys.empty()) {
        return true;
    }
    return STR2BCD(keys, dest.first(fill), static_cast<int>(keys.size()));
}

int CUfApp::ConvertFiveToneCode(std::span<uint8_t> codes, int toCodes, int index, std::span<char> text,
                                int count) {
    // Has to precede subspan, which is undefined for an offset past the end. An index equal to the
    // size is allowed and gives an empty field.
    if (index < 0 || static_cast<size_t>(index) > codes.size()) {
        return 0;
    }
    // The code positions this call may touch: count positions from index, within the buffer.
    const std::span<uint8_t> field = codes.subspan(static_cast<size_t>(index))
                                         .first(std::min(codes.size() - static_cast<size_t>(index),
                                                         static_cast<size_t>(std::max(count, 0))));
    if (toCodes != 0) {
        const std::string_view source = TextOf(text);
        size_t written = 0;
        for (size_t i = 0; i < source.size() && written < field.size();) {
            // A bracket starts a token of four characters, or of what is left; anything else is
            // one character. "1(A1)5" gives the codes 1, 20, 5. An unknown token still takes a
            // position as 0xFF and is counted.
            const size_t length = source[i] == '(' ? std::min<size_t>(4, source.size() - i) : 1;
            field[written++] = FiveToneCodeOf(source.substr(i, length));
            i += length;
        }
        std::fill(field.begin() + static_cast<std::ptrdiff_t>(written), field.end(), uint8_t{0xFF});
        return static_cast<int>(written);
    }
    if (text.empty()) {
        return 0;
    }
    size_t length = 0;
    int converted = 0;
    for (uint8_t code : field) {
        // The filler 0xFF, like any other value above 30, ends the text.
        if (code >= kFiveToneTokens.size()) {
            break;
        }
        const std::string_view token = kFiveToneTokens[code];
        // A token is written whole or not at all, and the comparison leaves room for the
        // terminator.
        if (length + token.size() >= text.size()) {
            break;
        }
        std::memcpy(text.data() + length, token.data(), token.size());
        length += token.size();
        ++converted;
    }
    text[length] = '\0';
    return converted;
}

int CUfApp::HexTextToField(QStringView text, std::span<uint8_t> dest) {
    std::fill(dest.begin(), dest.end(), uint8_t{0xFF});
    QString padded = text.toString();
    // The odd digit keeps the high nibble: "123" is read as "123F" and stored as 0x12, 0x3F.
    if (padded.size() % 2 != 0) {
        padded.append(u'F');
    }
    size_t stored = 0;
    for (qsizetype i = 0; i + 1 < padded.size() && stored < dest.size(); i += 2) {
        // A pair is read up to its first character that is no hexadecimal digit: "G1" is 0, "1G" is 1.
        const int high = StdConvert::HexDigitValue(padded[i]);
        const int low = StdConvert::HexDigitValue(padded[i + 1]);
        dest[stored++] = static_cast<uint8_t>(high < 0 ? 0 : (low < 0 ? high : high * 16 + low));
    }
    return static_cast<int>(stored);
}

QString CUfApp::FieldToHexText(std::span<const uint8_t> bytes) {
    QString out;
    for (uint8_t b : bytes) {
        // The filler ends the field, so bytes after a first 0xFF are not shown. The F added to an
        // odd text does come back: 0x12, 0x3F reads as "123F".
        if (b == 0xFF) {
            break;
        }
        out.append(BytesToHexText(std::span(&b, 1)));
    }
    return out;
}
