#pragma once

#include "common/Base.h"

#include <QStringList>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QWidget;
class CMSHFlexGrid;
class CSubSpin;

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

    // Widget helpers. They are declared here so that every caller writes theUf.Helper(...), and are defined
    // in the controls library (common/controls/UfAppUi.cpp and GridHelpers.cpp): this library neither
    // includes nor links Qt Widgets, and code that calls them links vorl_controls.

    // Combo and list boxes (item data is the integer of Qt::UserRole).
    static void SetComboByItemData(QComboBox* combo, int value);
    static int GetComboItemData(QComboBox* combo);
    static void DeleteComboItemByData(QComboBox* combo, int value);
    static void DeleteListItemByData(QListWidget* list, int value);
    static void FillComboNumbers(QComboBox* combo, int leadText, bool withLead, int count, int base);
    static void FillComboNumberedNames(QComboBox* combo, int leadText, bool withLead, int prefixText,
                                       int count, int base);
    static void FillComboFromLangText(QComboBox* combo, int text);

    // The user-interface font.
    static double GetUiFontSize(int unused = 0);
    static QString GetUiFontName();
    static void ApplyUiFont(QWidget* window);

    // Help, messages, texts.
    static void ShowHelpTopic(const QString& topic);
    static QString HelpFilePath();
    static void ShowMessage(const QString& text);
    static QString GetBoolText(int value);

    // Edit validation against a spin control.
    static void ValidateEditBySpin(QLineEdit* edit, CSubSpin* spin, int snapMode);
    static void ClampEditInt(QLineEdit* edit, int minimum, int maximum, int step);
    static void ClampEditDecimal(QLineEdit* edit, double minimum, double maximum, double step);

    // Grid rows and cells.
    static int TabToNextGridCell(QKeyEvent* event, CMSHFlexGrid* grid);
    static int GetGridCellLeft(CMSHFlexGrid* grid, int unused, int level);
    static int GetGridCellTop(CMSHFlexGrid* grid, int unused, int level);
    static bool AppendGridRow(CMSHFlexGrid* grid, int maxRows);
    static bool InsertGridRowAtCurrent(CMSHFlexGrid* grid, int maxRows);
    static bool InsertGridRowAt(CMSHFlexGrid* grid, int maxRows, int row);
    static void RenumberGridRowsBelow(CMSHFlexGrid* grid);
    static int FindUnusedGridNumber(CMSHFlexGrid* grid, int column, int first);

    // Tone combo boxes: the no-tone entry, then the tones and DCS texts of the mode (9 on the channel pages).
    static void FillToneCombo(QComboBox* combo, int mode);

    // ---- Model checks and radio identity (codeplug/ModelChecks.cpp) ----
    // The identity record a radio returns (at least kIdentitySize bytes, little-endian, UTF-16LE texts): +36
    // model name (32 bytes), +68 firmware text (32), +100 serial text (32), +132 hardware text (16), +148 and
    // +150 band edges in MHz, +152 option word, +156 six bytes of radio data, +162 a byte, +166 hardware
    // code, +167 board marker. These methods are defined with the codeplug, whose model globals two of them
    // use.
    static constexpr size_t kIdentitySize = 168;
    // Fills the outputs and g_nIdentityNumber; the band index is written only when a band rule matches.
    // False, nothing changed, for a record shorter than kIdentitySize.
    static bool ParseRadioIdentity(QString& model, uint8_t& hardwareCode, int& bandIndex, uint8_t& byte162,
                                   std::span<const uint8_t> identity);
    // Bytes 0..9 zero; byte 10 + i is bit i + 2 of identity byte 152.
    static void UnpackIdentityOptions(std::span<const uint8_t> identity, std::span<uint8_t, 16> flags);
    // Patches the radio's own identity into the record-tree file about to be written to it (node /1 data at
    // file offset 52): option word to 128..131, firmware/serial/hardware texts to 228..307, radio data to
    // 122..127. False, nothing changed, when the record or the file is too short.
    static bool CopyIdentityToImage(std::span<const uint8_t> identity, std::span<uint8_t> file);
    // The early-series test of the current model's radios, read from the serial text.
    static bool IsEarlySeriesRadio(std::span<const uint8_t> identity);
    // 0 portable, 1 mobile, 2 anything else (the repeater).
    static int GetModelKind(const QString& model);
    // The model a codeplug file was saved for, from the text at byte 52 (50 for a template, 0 unknown).
    static int GetFileModelCode(const QString& path);
    // The start-up check of the kind and model read from system.ini; may reset the model globals.
    static bool CheckStartupModel(int kind, const QString& model);
    // Closes the radio link's pipe handles (the control handle too when asked) and marks them closed.
    static void ClosePipeHandles(bool closeControl);

    // ---- State ----
    // The first character of the user's decimal separator, read once at construction.
    QChar m_chDecimalSeparator;
};

extern CUfApp theUf;
