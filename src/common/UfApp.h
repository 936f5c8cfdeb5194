#pragma once

#include "common/Base.h"

#include <QStringList>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The one helper object through which the program calls the common services.
class CUfApp : public CBase {
public:
    CUfApp();

    // ---- Squelch tone codes (ToneCodes.cpp) ----
    // A tone code is 0xFFFF for no tone, a CTCSS frequency in 0.1 Hz, or a DCS code (bit 15, bit 14 for
    // inverted, three octal digits in bits 0..8). Its text is empty, "67.0" or "D023N"/"D023I".
    // The image and the CSV files always write the CTCSS text with "."; a view may show another separator.
    static QString ToneCodeToText(uint16_t code, QChar separator = u'.');
    // The image form: at most 5 characters and the terminator, cut to the buffer (normally 6 bytes).
    static void ToneCodeToText(uint16_t code, std::span<char> text);
    // Reads "." and "," (and the given separator) alike; the empty text gives 0xFFFF.
    static uint16_t ToneTextToCode(QStringView text, QChar separator = u'.');
    static uint16_t ToneTextToCode(std::string_view text);
    // The entries of a tone combo box of the given mode (0, 1, 8, 9): the no-tone entry, the tones and the
    // DCS texts; any other mode gives the no-tone entry alone.
    static QStringList GetToneComboTexts(int mode, QChar separator = u'.');

    // ---- Digit encodings (DigitCodes.cpp) ----
    // One byte per DTMF key (0x00..0x09, 0xA0 "*", 0xA1 "#"). The destination is filled with 0x00 first.
    // Returns 1; 0 for an empty text; -1 (destination untouched) for a key the encoding cannot hold (A-D or
    // any other character). Keys beyond the destination are left out.
    static int DtmfTextToDigits(std::string_view text, std::span<uint8_t> dest);
    // Whether every character is a key one DTMF byte can hold: 0-9, "*", "#".
    static bool IsDtmfDigitText(QStringView text);
    // The keys of the bytes (unknown bytes add nothing), cut to the buffer with its terminator; returns the
    // length of the text.
    static int DtmfDigitsToText(std::span<const uint8_t> digits, std::span<char> text);
    // Packed BCD, first digit of a pair in the low nibble; an odd count gets a final 0. Only 0-9, A-F
    // (either case) are digits. False, destination untouched, for an empty text or any other character;
    // the caller then shows kStr2BcdErrorText. Digits beyond the destination are left out.
    static bool STR2BCD(std::string_view text, std::span<uint8_t> dest, int maxDigits);
    static constexpr const char* kStr2BcdErrorText = "STR2BCD Error!";
    // Fills (maxDigits + 1) / 2 bytes with 0xFF, then packs at most maxDigits keys ("*" as E, "#" as F).
    // False, destination untouched, for a key packed BCD cannot hold.
    static bool DtmfTextToBcd(std::string_view text, std::span<uint8_t> dest, int maxDigits);
    // Five-tone codes 0..30. toCodes != 0: the text (up to its terminator) becomes one code per token in
    // codes[index ...], unknown tokens as 0xFF, the rest of the count positions 0xFF; returns the number of
    // tokens stored. toCodes == 0: codes[index ...] up to a byte above 30 become the text (with terminator);
    // returns the number of codes converted. Nothing is read or written beyond either buffer.
    static int ConvertFiveToneCode(std::span<uint8_t> codes, int toCodes, int index, std::span<char> text,
                                   int count);
    // Raw bytes as hexadecimal text: the destination is filled with 0xFF, an odd text gets a final "F".
    // Returns the number of bytes stored.
    static int HexTextToField(QStringView text, std::span<uint8_t> dest);
    // "%02X" per byte up to the first 0xFF byte.
    static QString FieldToHexText(std::span<const uint8_t> bytes);

    // ---- MPT1343 dial plan and number-range lists (DialPlan.cpp) ----
    // The range list of a plan key ("4610") for a mode ("1s", "1g", "2", "3", "4", "0s", "0g"); empty when
    // the key or the mode is unknown.
    static QString GetMpt1343DialPlan(QStringView key, QStringView mode);
    // "e20-26,28-31,38-49," -> 20, 22, 24, 26, 28, ..., 49 (an "e" range keeps the even numbers only).
    static void ParseRangeList(QStringView text, std::vector<uint16_t>& list);
    // A 0 entry ends the list.
    static bool IsInWordList(int value, const std::vector<uint16_t>& list);
    // The listed value to put in place of an unlisted one; 0 for an empty list.
    static uint16_t SnapToWordList(int value, const std::vector<uint16_t>& list);
    // The last value of the list (a 0 entry ends it); -1 for an empty list.
    static int GetLastWordListValue(const std::vector<uint16_t>& list);

    // The widget helpers are CUfAppUi (common/controls/UfAppUi.h); the model checks and the radio identity
    // are CModelChecks (codeplug/ModelChecks.h).

    // ---- Radio link (PipeHandles.cpp) ----
    // Closes the radio link's pipe handles (the control handle too when asked) and marks them closed.
    static void ClosePipeHandles(bool closeControl);

    // ---- State ----
    // The first character of the user's decimal separator, read once at construction.
    QChar m_chDecimalSeparator;
};

extern CUfApp theUf;
