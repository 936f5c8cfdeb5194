#pragma once

#include "app/TreeTable.h"

#include <QString>

#include <vector>

// The settings tree the main frame shows in radio mode, computed from the tree tables and the program state.
namespace TreeRebuild {

struct TreeNode {
    QString caption;
    int command = 0; // as in the table: TreeTable::kToneContacts is decided at the press
    QString picture; // file name under the pic folder, empty for none
    std::vector<TreeNode> children;
};

struct ShownTree {
    TreeTable::Tree tree = TreeTable::Tree::None;
    std::vector<TreeNode> roots; // the root item, or nothing when no tree applies
};

ShownTree Build(const TreeTable::State& state);

// The state of the running program: current model globals and the marker files of the program folder.
TreeTable::State CurrentState();

// Whether a press on a node of the tree sends the command in the state.
bool Offers(const ShownTree& tree, int command, const TreeTable::State& state);

// A readable listing, one line per node indented by depth: "<caption> | <command> | <picture>" (a dash for
// none; the tone contacts command as "tone").
QString Listing(const ShownTree& tree);

} // namespace TreeRebuild
