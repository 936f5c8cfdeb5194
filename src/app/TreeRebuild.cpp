/*
 * Turns the constant row tables into a tree of nodes that own their captions, pictures and
 * children. Build picks the tree for a state, makes the root and copies the rows whose conditions
 * hold, level by level. The result is a snapshot: after a change of model, option or marker file
 * it has to be built again. Offers and Listing only walk a tree already built.
 */
#include "app/TreeRebuild.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"

#include <algorithm>
#include <functional>

namespace TreeRebuild {
namespace {

void AddRows(std::vector<TreeNode>& out, std::span<const TreeTable::Row> rows, const TreeTable::State& state,
             TreeTable::Tree tree) {
    for (const TreeTable::Row& row : rows) {
        if (row.when && !row.when(state, tree)) {
            continue; // a skipped group takes its whole subtree with it
        }
        TreeNode node;
        // Text number 0 means the row brings its own literal caption, such as "VOX", which is not
        // translated.
        node.caption = row.text != 0 ? CBase::GetLangText(row.text) : QLatin1String(row.literal);
        node.command = row.command;
        if (row.picture) {
            node.picture = QLatin1String(row.picture);
        }
        AddRows(node.children, row.children, state, tree);
        out.push_back(std::move(node));
    }
}

// A VOX row two levels below the root prints as four spaces and then "VOX | 32913 | -".
void ListNodes(QString& out, const std::vector<TreeNode>& nodes, int depth) {
    for (const TreeNode& node : nodes) {
        out += QString(depth * 2, u' ') + node.caption + QStringLiteral(" | ");
        if (node.command == TreeTable::kToneContacts) {
            out += QStringLiteral("tone");
        } else if (node.command != 0) {
            out += QString::number(node.command);
        } else {
            out += u'-';
        }
        out += QStringLiteral(" | ") + (node.picture.isEmpty() ? QStringLiteral("-") : node.picture) + u'\n';
        ListNodes(out, node.children, depth + 1);
    }
}

} // namespace

ShownTree Build(const TreeTable::State& state) {
    ShownTree shown;
    shown.tree = TreeTable::ChooseTree(state);
    if (shown.tree == TreeTable::Tree::None) {
        // No tree applies: the roots stay empty, so Offers finds nothing and Listing is empty.
        return shown;
    }
    TreeNode root;
    root.caption = TreeTable::RootCaption(state, shown.tree);
    root.command = TreeTable::kRootCommand;
    root.picture = QLatin1String(TreeTable::RootPicture(state, shown.tree));
    AddRows(root.children, TreeTable::RootRows(shown.tree), state, shown.tree);
    shown.roots.push_back(std::move(root));
    return shown;
}

TreeTable::State CurrentState() {
    TreeTable::State state;
    state.model = g_strRadioModel;
    state.subType = g_bySubType;
    state.subTypeLow = g_nSubTypeLow;
    // The file is looked up at each call, so a marker added later counts without a new State.
    state.markerPresent = [](const QString& name) { return CBase::FileExists(g_strAppDir + u'/' + name); };
    return state;
}

bool Offers(const ShownTree& tree, int command, const TreeTable::State& state) {
    // A std::function, because the lambda has to call itself by name.
    const std::function<bool(const std::vector<TreeNode>&)> holds = [&](const std::vector<TreeNode>& nodes) {
        return std::any_of(nodes.begin(), nodes.end(), [&](const TreeNode& node) {
            // Groups carry command 0 and are passed over, but their children are still searched.
            // The tone contacts entry is resolved first: under option 4 it matches 33025, not its
            // placeholder.
            return (node.command != 0 && TreeTable::PressCommand(node.command, state) == command) ||
                   holds(node.children);
        });
    };
    return holds(tree.roots);
}

QString Listing(const ShownTree& tree) {
    QString out;
    ListNodes(out, tree.roots, 0);
    return out;
}

} // namespace TreeRebuild
