#pragma once

// The characters that end and pad the lines a console prints, as the loader's readers of console text take
// them.
namespace ConsoleChars {

inline bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace ConsoleChars
