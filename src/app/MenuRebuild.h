#pragma once

#include "app/MenuTable.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The menu the main frame shows, computed from the menu tables and the program state: the rebuild starts from
// the whole table every time, so two rebuilds with the same state give the same menu.
namespace MenuRebuild {

struct MenuNode {
    MenuTable::Kind kind = MenuTable::Kind::Item;
    int id = 0;
    int text = 0; // the caption's text number (radio menus) or key-based menu text number (repeater menu)
    QString caption;
    MenuTable::Role role = MenuTable::Role::None;
    std::vector<MenuNode> children;
};

struct MenuState {
    QString model;       // the whole current model name
    uint8_t subType = 0; // the radio sub-type
    bool chinese = true; // the numbered texts are the Chinese set
    // Whether a marker file counts as present (by its name, for example "Tone2.txt").
    std::function<bool(const QString&)> markerPresent;
};

struct ShownMenu {
    int resource = 0;                 // 128, 130 or 132
    std::vector<MenuNode> bar;        // the top-level popups
    bool showRepeaterButtons = false; // tool bar buttons 33846, 33733, 33972, 33973, 33974
    bool enableAddressBox = false;    // the repeater address box of the tool bar
    bool useNetwork = false;          // network use after the rebuild
};

// The menu for a state. Captions of the radio menus are the current language's texts by number; those of
// the repeater menu the key-based menu texts (empty when missing).
ShownMenu Build(const MenuState& state);

// The state of the running program: current model globals, language base and marker files of the program
// folder.
MenuState CurrentState();

// Whether the menu has an item of the command, at any depth.
bool Offers(const ShownMenu& menu, int id);

// A readable listing of a menu, one line per entry, indented by depth: "<id> <caption>" for items,
// "[<caption>]" for popups, "---" for separators. Tab characters in captions are written as "\t".
QString Listing(const ShownMenu& menu);

} // namespace MenuRebuild
