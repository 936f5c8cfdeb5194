#pragma once

#include "platform/SafeWrite.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>

// The stateless helpers every part of the program calls through the helper object theUf: language texts by
// number, the settings file system.ini and the marker files of the program folder.
class CBase {
public:
    virtual ~CBase() = default;

    // The text of number id in the current language, or an empty text (at most 511 characters).
    static QString GetLangText(int id);

    // system.ini in the program folder.
    static QString ReadIniString(const QString& section, const QString& key);
    static int ReadIniInt(const QString& section, const QString& key);
    static double ReadIniDouble(const QString& section, const QString& key);
    static int WriteIniString(const QString& section, const QString& key, const QString& value);
    static int WriteIniInt(const QString& section, const QString& key, int value);
    // As WriteIniString, telling why the value was not written (for the settings the user asked to store).
    static SafeWrite::Outcome WriteIniValue(const QString& section, const QString& key, const QString& value);

    // Whether a file counts as present: a ".txt" marker declared in module.ini, or a file that can be opened
    // for reading (its name compared without regard to case).
    static bool FileExists(const QString& path);

    static QString LanguageFilePath();
    static QString SystemIniPath();

    // ---- Bit fields and base-2 texts (BitFields.cpp) ----
    // Bit 0 is the least significant bit. Positions are 0..7, lengths 1..8; bits beyond bit 7 are left out.
    static int GetBit(uint8_t value, int position);
    static int TestBit(uint8_t value, int position);
    static uint8_t* SetBit(uint8_t* byte, int position, int flag);
    static int GetBitField(const uint8_t* byte, int position, int length);
    static QString GetBitFieldText(const uint8_t* byte, int position, int length);
    static void SetBitField(uint8_t* byte, int position, int length, int value);

    // Four base-2 digits per hexadecimal digit; empty when a character is no hexadecimal digit.
    static QString HexToBinaryText(QStringView hex);
    // Left-padded to whole groups of four; one upper-case hexadecimal digit per group; empty on a bad digit.
    static QString BinaryToHexText(QStringView binary);
    static QString GetBitsOfHex(QStringView hex, int position, int length);
    static void SetBitsOfHex(QString& hex, int position, int length, QStringView binary);
    // Empty for a negative value or when the digits do not fit the width; a negative width does not pad.
    static QString IntToBinaryText(int value, int width);
    static uint32_t BinaryTextToInt(QStringView binary);
    static QString RepeatText(QStringView text, int length);

    // ---- Text and number conversions (Conversions.cpp) ----
    // UTF-16LE code units of an image name field, up to the first 0x0000 or 0xFFFF unit.
    static QString CodesToString(const void* codes, int byteCount);
    static uint32_t HexTextToInt(QStringView text);
    // Every pair of characters, read in base 16, becomes the byte dest[offset + k]; pairs beyond the
    // destination are left out. Returns the number of bytes stored.
    static int HexTextToBytes(std::span<uint8_t> dest, int offset, QStringView text);
    // dest[k] = pair k for the whole pairs of the text (an odd last character is ignored) that fit the
    // destination; *count (when given) and the result are the number of bytes stored.
    static int HexTextToByteArray(QStringView text, std::span<uint8_t> dest, int* count = nullptr);
    static QString BytesToHexText(std::span<const uint8_t> bytes);
    // The value as 2 * byteCount upper-case hexadecimal digits; empty when it needs more.
    static QString FormatHex(int value, int byteCount);
    static bool IsDigitsOnly(QStringView text);
    static QString TrimText(QStringView text);
    static QString UniqueChars(QStringView text);
    // Field n (from 1) of a text whose fields are separated by ","; no quoting.
    static QString GetCsvField(QStringView text, int n);
    // The first character of the user's decimal separator.
    static QChar GetDecimalSeparator();
    // The class of a running Windows system; 0 here, as for every other system.
    static int GetWindowsVersion();

    // ---- File helpers (FileHelpers.cpp) ----
    // The text as UTF-16LE with the byte-order mark FF FE, replacing the file whole; when it cannot be
    // written the outcome tells why (an existing file is then left as it was).
    static SafeWrite::Outcome WriteUnicodeTextFile(const QString& path, const QString& text);
    // The bytes as the whole file; the length, or -1 when the file cannot be written.
    static int WriteBinaryFile(const QString& path, std::span<const uint8_t> bytes);
    // The whole file as two upper-case hexadecimal digits per byte; its size, or -1 (text empty).
    static int ReadFileAsHexText(const QString& path, QString& text);
    // The start of the file, at most the buffer's size; the number of bytes placed, or -1.
    static int ReadFileToBuffer(const QString& path, std::span<uint8_t> buffer);
};
