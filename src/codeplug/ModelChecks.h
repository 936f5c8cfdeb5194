#pragma once

#include "common/Base.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

// The firmware number of the identity record last parsed (characters 6 to 8 of its firmware text).
extern int g_nIdentityNumber;

// File model codes of CModelChecks::GetFileModelCode.
inline constexpr int kFileModelTemplate = 50;

// The checks that bind radios, files and system.ini to the models the program serves, and the radio identity.
class CModelChecks : public CBase {
public:
    // The identity record a radio returns (at least kIdentitySize bytes, little-endian, UTF-16LE texts): +36
    // model name (32 bytes), +68 firmware text (32), +100 serial text (32), +132 hardware text (16), +148 and
    // +150 band edges in MHz, +152 option word, +156 six bytes of radio data, +162 a byte, +166 hardware
    // code, +167 board marker.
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
};
