#pragma once

#include "common/Globals.h"
#include "repeater/loader/LoaderText.h"

// The texts the console steps show, and the Ctrl+C they send, shared by their U-Boot, shell and common parts.
namespace ConsoleStepTexts {

inline constexpr int kSavedText = 90031_txt;
inline constexpr int kFailedText = 90038_txt;
inline constexpr int kBadFileNameText = 97340_txt;
inline constexpr int kBadAddressText = 97341_txt;
inline constexpr int kBadMacText = 97342_txt;
inline constexpr int kStepTimeoutText = 97343_txt;
inline constexpr int kLongCommandText = 97344_txt;
inline constexpr int kSmallNandText = 97345_txt;
inline constexpr int kConvertFailedText = 98213_txt;
inline constexpr int kUploadUnreadableText = 98214_txt;
inline constexpr int kUploadNotStoredText = 98215_txt;

inline constexpr char kCtrlC[] = "\x03";

inline LoaderText Numbered(int number, QStringList args = {}) {
    LoaderText text;
    text.number = number;
    text.args = std::move(args);
    return text;
}

inline LoaderText Literal(const QString& literal) {
    LoaderText text;
    text.literal = literal;
    return text;
}

} // namespace ConsoleStepTexts
