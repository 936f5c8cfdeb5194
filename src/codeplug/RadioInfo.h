#pragma once

#include <QString>

#include <cstddef>

// The radio information block RADIO_INFO of the image (264 bytes) and its stored record, node /1 (256 bytes).
namespace radioinfo {

// Offsets in the image block.
inline constexpr size_t kModel = 0;            // 17 UTF-16 units
inline constexpr size_t kBandLow = 34;         // u16 MHz
inline constexpr size_t kBandHigh = 36;        // u16 MHz
inline constexpr size_t kBandNumber = 38;      // byte
inline constexpr size_t kSignallingSet = 39;   // byte: 2 five-tone set, 4 MDC/two-tone/DTMF set
inline constexpr size_t kSerial = 40;          // 17 units
inline constexpr size_t kHardware = 74;        // 9 units
inline constexpr size_t kProgrammingTime = 92; // 16 bytes of narrow text
inline constexpr size_t kProgrammingMethod = 108;
inline constexpr size_t kRadioType = 109; // 0 portable, 1 mobile
inline constexpr size_t kLcdType = 110;
inline constexpr size_t kLinkType = 111;
inline constexpr size_t kLanguageFlags = 112; // 8 bytes: English, Chinese, German, French, Turkish, Spanish,
                                              // Dutch, Italian
inline constexpr size_t kOptionBoard = 120;
inline constexpr size_t kSoftwareVersion = 122; // 17 units
inline constexpr size_t kDataFileName = 156;    // 33 units
inline constexpr size_t kFirmware = 222;        // 17 units
inline constexpr size_t kIfFrequency = 256;     // u32 Hz
inline constexpr size_t kIfConversionMode = 260;
inline constexpr size_t kFrequencyDoubling = 261;
inline constexpr size_t kDcsPolarity = 262;
inline constexpr size_t kRadioLanguage = 263;
inline constexpr size_t kBlockSize = 264;

// Offsets in the stored record of node /1.
inline constexpr size_t kRecordSize = 256;
inline constexpr size_t kRecModel = 0x00; // 32 bytes
inline constexpr size_t kRecBandLow = 0x20;
inline constexpr size_t kRecBandHigh = 0x22;
inline constexpr size_t kRecBandNumber = 0x24;
inline constexpr size_t kRecSubType = 0x25;
inline constexpr size_t kRecIfFrequency = 0x28;
inline constexpr size_t kRecIfBits = 0x2C;       // bit 0 conversion mode, bit 1 doubling, bit 2 DCS polarity
inline constexpr size_t kRecLanguageBits = 0x2E; // bits 0..6: Chinese .. Italian
inline constexpr size_t kRecProgrammingTime = 0x30; // 16 bytes
inline constexpr size_t kRecTypeBits = 0x40;        // bits 0-1 method, 2-3 radio type, 4-7 LCD type
inline constexpr size_t kRecLinkType = 0x41;
inline constexpr size_t kRecOptionBoard = 0x43;
inline constexpr size_t kRecRadioLanguage = 0x44;
inline constexpr size_t kRecSoftwareVersion = 0x50; // 32 bytes
inline constexpr size_t kRecDataFileName = 0x70;    // 64 bytes
inline constexpr size_t kRecFirmware = 0xB0;        // 32 bytes
inline constexpr size_t kRecSerial = 0xD0;          // 32 bytes
inline constexpr size_t kRecHardware = 0xF0;        // 16 bytes

// The model field of a template's radio information.
inline constexpr const char16_t* kTemplateMarker = u"A55A";

// The version text of this program, written into every codeplug it saves.
QString ProgramVersionText();

// The data version of a programming-software version text: the text from its second character, at most four
// characters; when that holds a ".", the digits without the dots ("V2.16" gives 216); otherwise 155.
int DataVersionFromText(const QString& versionText);

inline constexpr int kDefaultDataVersion = 155;
inline constexpr int kOrderListsVersion = 169; // files before it carry no display-order lists

} // namespace radioinfo
