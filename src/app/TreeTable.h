#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

// The settings tree of radio mode as data: the portable, mobile and trunking trees are nested rows (caption,
// command, picture, condition); subtrees the trees share are one array referenced from each of them.
namespace TreeTable {

enum class Tree : uint8_t { None, Portable, Mobile, Trunking };

// What the conditions of the rows look at.
struct State {
    QString model;       // the whole current model name
    uint8_t subType = 0; // the radio sub-type
    int subTypeLow = 0;  // its signalling option: 4 DTMF, MDC1200 and 2-tone, 2 five-tone
    // Whether a marker file counts as present (by its name, for example "DDA.txt").
    std::function<bool(const QString&)> markerPresent;

    int SignallingOption() const { return subTypeLow; }
    bool Marker(const char* name) const { return markerPresent && markerPresent(QLatin1String(name)); }
};

// A row's condition; a null condition always holds.
using Condition = bool (*)(const State& state, Tree tree);

// The command of the tone contacts rows, decided at the press from the signalling option.
inline constexpr int kToneContacts = -1;

struct Row {
    int text = 0;                  // language text number of the caption; 0: the literal
    const char* literal = nullptr; // a fixed caption
    int command = 0;               // the command a press sends, 0 for none
    const char* picture = nullptr; // the picture file under the pic folder, null for none
    Condition when = nullptr;
    std::span<const Row> children = {};
};

// The rows under the root of a tree (empty for Tree::None).
std::span<const Row> RootRows(Tree tree);

// The tree a model and sub-type use.
Tree ChooseTree(const State& state);

// The root's caption and picture file.
QString RootCaption(const State& state, Tree tree);
const char* RootPicture(const State& state, Tree tree);

// The command the root opens (the radio identity page).
inline constexpr int kRootCommand = 32782;

// The command of a row's press in a state: the row's command, the tone contacts resolved (0: nothing).
int PressCommand(int command, const State& state);

} // namespace TreeTable
