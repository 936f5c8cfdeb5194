#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

// The functions a programmable key of the radio can take, each a one-byte code 0..61 of the key area, and the
// lists the two button pages offer: which codes each page offers by model, signalling variant and marker
// file, and which of them each key and press leaves out.
namespace KeyFunctions {

inline constexpr int kMaxCode = 61;

// The two button pages: portable radios and mobile radios.
enum class ButtonPage : uint8_t { Portable, Mobile };

// What a list depends on besides its page.
struct ListConditions {
    QString model;          // the current radio model
    int subTypeLow = 0;     // the signalling variant (2: five-tone)
    bool audioTest = false; // the audio test marker file is present
};
// The conditions of the current model and program folder (the marker file is looked for afresh).
ListConditions CurrentConditions();

// The language text number of a code's function.
int TextOf(int code);

// The codes a page offers before any key's exclusions, ascending.
std::vector<int> PageCodes(ButtonPage page, const ListConditions& conditions);

// The keys, by the index of their byte in the key functions (2 = TK short press ... 31 = accessory P2 long
// press). Bytes 0, 1 (the long-press times) and 32 (the default keyboard input) hold no key function.
inline constexpr int kFirstKey = 2;
inline constexpr int kLastKey = 31;
bool IsKey(int byte);
bool IsLongPress(int byte);
// The codes the key's list offers, ascending: the page's codes without the key's exclusions.
std::vector<int> KeyCodes(ButtonPage page, int byte, const ListConditions& conditions);

} // namespace KeyFunctions
