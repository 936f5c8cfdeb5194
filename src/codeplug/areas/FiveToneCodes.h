#pragma once

// The five-tone code fields of stored records and the token texts the user edits them as.

#include "common/UfApp.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace fivetone {

// The codes of a token text in count positions (0xFF after the last code).
inline void TextToCodes(char* text, size_t textSize, uint8_t* codes, int count) {
    CUfApp::ConvertFiveToneCode(std::span<uint8_t>(codes, static_cast<size_t>(count)), 1, 0,
                                std::span<char>(text, textSize), count);
}

// The text of count code positions (at most 16), with its terminator, into a text field.
inline void CodesToText(const uint8_t* codes, int count, char* text, size_t textSize) {
    uint8_t copy[16];
    std::memcpy(copy, codes, static_cast<size_t>(count));
    CUfApp::ConvertFiveToneCode(std::span<uint8_t>(copy, static_cast<size_t>(count)), 0, 0,
                                std::span<char>(text, textSize), count);
}

} // namespace fivetone
