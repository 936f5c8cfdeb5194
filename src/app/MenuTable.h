#pragma once

#include <cstdint>
#include <span>

// The three menus of the main frame as data: 128 (Chinese) and 130 (English) share one table whose captions
// are language texts by number; 132 is the repeater menu, whose captions are key-based menu texts.
namespace MenuTable {

enum class Kind : uint8_t { Item, Popup, Separator };

// Popups the menu rebuild addresses by what they are rather than by caption.
enum class Role : uint8_t {
    None,
    EditConventional, // the first Edit popup
    EditTrunking,     // the second Edit popup (general, conventional and trunking settings)
    SignallingSystems,
    Contacts,
    PdtTrunking,
    DigitalTrunking,
    MptTrunking,
};

// The item exists only in the Chinese menu 128.
inline constexpr unsigned kChineseOnly = 1;

// One row of a menu: its depth (0 = a top-level popup) and what it is. text is the language text number of
// the caption (radio menus) or the key-based menu text number (repeater menu, 0 = none); shortcut is shown
// at the right of the caption.
struct Row {
    int depth;
    Kind kind;
    int id = 0;
    int text = 0;
    const char* shortcut = nullptr;
    unsigned flags = 0;
    Role role = Role::None;
};

// Menus 128 and 130.
std::span<const Row> RadioMenu();
// Menu 132.
std::span<const Row> RepeaterMenu();

} // namespace MenuTable
