// The main frame's menu bar, tool bar buttons and settings tree, built anew for the current model, and the
// tree items' commands.
#include "app/MainFrame.h"

#include "app/TreeRebuild.h"
#include "app/TreeTable.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>
#include <utility>

namespace {

// The tool bar buttons the menu rebuild shows for the repeater and the networked XR410 only.
constexpr int kRepeaterButtons[] = {33846, 33733, 33972, 33973, 33974};

} // namespace

void CMainFrame::RebuildMenu() {
    if (CommandRunning()) {
        m_nPendingRebuild |= kMenuPending;
        return;
    }
    m_shownMenu = MenuRebuild::Build(MenuRebuild::CurrentState());
    ApplyMenu();

    for (int id : kRepeaterButtons) {
        if (QAction* action = m_pToolBar->findChild<QAction*>(QString::number(id))) {
            action->setVisible(m_shownMenu.showRepeaterButtons);
        }
    }
    m_bUseNetwork = m_shownMenu.useNetwork ? 0 : 1;
    OnUseNetwork();
    if (m_shownMenu.enableAddressBox) {
        m_pAddressBox->setEnabled(true);
    }
    UpdateCommandUi();
}

namespace {

// The letter that opens a top-level popup with Alt, by the popup's caption text (radio menus) or menu text
// (repeater menu).
QChar MnemonicOf(int text) {
    struct Mnemonic {
        int text;
        char letter;
    };
    static constexpr Mnemonic kMnemonics[] = {
        {96001, 'F'}, {96012, 'M'}, {96014, 'E'}, {96131, 'P'}, {96144, 'S'},
        {96147, 'W'}, {96153, 'H'}, {96156, 'T'}, {12, 'F'},    {13, 'M'},
        {14, 'E'},    {15, 'P'},    {16, 'S'},    {17, 'W'},    {18, 'H'},
    };
    for (const Mnemonic& m : kMnemonics) {
        if (m.text == text) {
            return QLatin1Char(m.letter);
        }
    }
    return {};
}

// The caption with its mnemonic: the letter marked where the caption holds it ("&File"), else appended in
// brackets as Chinese menus write it ("文件(&F)").
QString WithMnemonic(const QString& caption, QChar letter) {
    if (letter.isNull() || caption.contains(u'&')) {
        return caption;
    }
    const qsizetype at = caption.indexOf(letter, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        return caption.left(at) + u'&' + caption.mid(at);
    }
    return caption + QStringLiteral("(&") + letter + u')';
}

} // namespace

void CMainFrame::ApplyMenu() {
    QMenuBar* bar = menuBar();
    bar->clear();
    // No command runs now, but the menu item or key that ran the last one may still be on the stack below
    // (its signal returns into it): the old menus and keys go once control is back in the event loop.
    for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        old->deleteLater();
    }
    for (QShortcut* old : std::as_const(m_menuShortcuts)) {
        old->setEnabled(false);
        old->deleteLater();
    }
    m_menuShortcuts.clear();
    const std::function<void(QMenu*, const std::vector<MenuRebuild::MenuNode>&)> fill =
        [&](QMenu* menu, const std::vector<MenuRebuild::MenuNode>& nodes) {
            for (const MenuRebuild::MenuNode& node : nodes) {
                switch (node.kind) {
                case MenuTable::Kind::Separator:
                    menu->addSeparator();
                    break;
                case MenuTable::Kind::Popup:
                    fill(menu->addMenu(node.caption), node.children);
                    break;
                case MenuTable::Kind::Item: {
                    QAction* action = menu->addAction(node.caption);
                    action->setObjectName(QString::number(node.id));
                    action->setProperty("commandId", node.id);
                    connect(action, &QAction::triggered, this,
                            AsCommand([this, id = node.id] { OnCommand(id); }));
                    // The key shown after the tab works while the main window is active, whatever has
                    // the focus; the command's state is asked at the moment the key is pressed.
                    const qsizetype tab = node.caption.indexOf(u'\t');
                    const QKeySequence keys =
                        tab < 0 ? QKeySequence() : QKeySequence::fromString(node.caption.mid(tab + 1));
                    if (!keys.isEmpty()) {
                        auto* shortcut = new QShortcut(keys, this);
                        connect(shortcut, &QShortcut::activated, this, AsCommand([this, id = node.id] {
                                    if (IsCommandEnabled(id)) {
                                        OnCommand(id);
                                    }
                                }));
                        m_menuShortcuts << shortcut;
                    }
                    break;
                }
                }
            }
        };
    for (const MenuRebuild::MenuNode& popup : m_shownMenu.bar) {
        QMenu* menu = new QMenu(WithMnemonic(popup.caption, MnemonicOf(popup.text)), bar);
        fill(menu, popup.children);
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
        bar->addMenu(menu);
    }
}

void CMainFrame::UpdateCommandUi() {
    for (QAction* action : findChildren<QAction*>()) {
        const QVariant id = action->property("commandId");
        if (!id.isValid()) {
            continue;
        }
        bool enabled = IsCommandEnabled(id.toInt());
        if (id.toInt() == 33846) {
            enabled = m_bUseNetwork != 0;
        }
        if (id.toInt() == 33733) {
            continue; // the address box: its state belongs to the network use
        }
        action->setEnabled(enabled);
    }
}

void CMainFrame::RebuildTree() {
    if (CommandRunning()) {
        m_nPendingRebuild |= kTreePending;
        return;
    }
    m_pTree->clear();
    m_pTree->setIconSize(QSize(20, 20));
    m_pTree->setFont(font());
    if (IsRepeaterModel()) {
        m_shownTree = {};
        RebuildRepeaterTree();
        return;
    }
    m_shownTree = TreeRebuild::Build(TreeRebuild::CurrentState());
    const std::function<void(QTreeWidgetItem*, const TreeRebuild::TreeNode&)> fill =
        [&](QTreeWidgetItem* item, const TreeRebuild::TreeNode& node) {
            item->setText(0, node.caption);
            item->setData(0, kTreeCommandRole, node.command);
            if (!node.picture.isEmpty()) {
                // A missing or unreadable picture shows none.
                item->setIcon(0, QIcon(g_strAppDir + QStringLiteral("/pic/") + node.picture));
            }
            const int command = TreeTable::PressCommand(node.command, TreeRebuild::CurrentState());
            if (command != 0 && !IsCommandEnabled(command)) {
                // A page that is not part of the program yet: shown, greyed, and a press opens nothing.
                item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
            }
            for (const TreeRebuild::TreeNode& child : node.children) {
                fill(new QTreeWidgetItem(item), child);
            }
        };
    for (const TreeRebuild::TreeNode& root : m_shownTree.roots) {
        auto* item = new QTreeWidgetItem(m_pTree);
        fill(item, root);
        m_pTree->setCurrentItem(item);
        item->setExpanded(true);
    }
}

void CMainFrame::OnTreeItemPressed(QTreeWidgetItem* item) {
    if (!item) {
        return;
    }
    if (IsRepeaterModel()) {
        if (const int type = RepeaterKeyOf(item); type != 0) {
            OpenRepeaterView(type);
        }
        return;
    }
    const int command =
        TreeTable::PressCommand(item->data(0, kTreeCommandRole).toInt(), TreeRebuild::CurrentState());
    if (command != 0) {
        OnCommand(command);
    }
}
