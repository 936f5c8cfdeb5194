/*
 * Turns a command number or control id into a widget and a point on it, then sends QTest mouse and
 * key events there. MenuPath searches the menus and Control the windows; both rely on the object
 * name being the number in decimal. The gestures that return bool first check that their target is
 * enabled. Gestures end with Settle, so the caller sees the state after the posted events ran.
 */
#include "User.h"

#include "app/MainFrame.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>

namespace User {

namespace {

// The chain of actions from the menu bar down to the command's item.
QList<QAction*> MenuPath(CMainFrame* frame, int command) {
    const QString name = QString::number(command);
    // Depth-first search: an action with a menu is only descended into, never matched itself, and
    // leaves the path again when its branch lacks the command. An item in a sub-menu gives three
    // entries (title, sub-menu, item), an unknown command an empty list.
    const std::function<bool(const QList<QAction*>&, QList<QAction*>&)> find =
        [&](const QList<QAction*>& actions, QList<QAction*>& path) {
            for (QAction* action : actions) {
                path.append(action);
                if (action->menu() ? find(action->menu()->actions(), path) : action->objectName() == name) {
                    return true;
                }
                path.removeLast();
            }
            return false;
        };
    QList<QAction*> path;
    find(frame->menuBar()->actions(), path);
    return path;
}

} // namespace

void Settle() {
    // Handling one event can post others, so a single round might leave some waiting.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

bool NothingModal() {
    return QApplication::activeModalWidget() == nullptr && QApplication::activePopupWidget() == nullptr;
}

QAction* MenuItem(CMainFrame* frame, int command) {
    const QList<QAction*> path = MenuPath(frame, command);
    return path.isEmpty() ? nullptr : path.last();
}

QMenu* MenuOf(CMainFrame* frame, int command) {
    const QList<QAction*> path = MenuPath(frame, command);
    // The last entry but one owns the pop-up. A path of one entry is an item right on the bar,
    // which has none.
    return path.size() < 2 ? nullptr : path[path.size() - 2]->menu();
}

bool ChooseMenu(CMainFrame* frame, int command) {
    const QList<QAction*> path = MenuPath(frame, command);
    if (path.size() < 2 || !path.last()->isEnabled()) {
        return false;
    }
    QMenuBar* bar = frame->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(path.first()).center());
    Settle();
    // For a path of title, sub-menu and item, the round with i = 1 opens the sub-menu from the
    // title's pop-up and i = 2 clicks the item. Each round needs the pop-up that the gesture
    // before it opened.
    for (qsizetype i = 1; i < path.size(); ++i) {
        QMenu* menu = path[i - 1]->menu();
        if (!menu->isVisible()) {
            return false;
        }
        const QPoint at = menu->actionGeometry(path[i]).center();
        if (path[i]->menu()) {
            // The button down on a sub-menu's item makes it current; the arrow key opens it at once.
            QTest::mousePress(menu, Qt::LeftButton, {}, at);
            QTest::keyClick(menu, Qt::Key_Right);
            Settle();
        } else {
            // The click on the item runs the command.
            QTest::mouseClick(menu, Qt::LeftButton, {}, at);
            Settle();
        }
    }
    return true;
}

bool ClickToolButton(CMainFrame* frame, int command) {
    QToolBar* bar = frame->ToolBar();
    QAction* action = bar->findChild<QAction*>(QString::number(command));
    QWidget* button = action ? bar->widgetForAction(action) : nullptr;
    if (!button || !button->isVisible() || !button->isEnabled()) {
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    return true;
}

void PressTreeItem(CMainFrame* frame, QTreeWidgetItem* item) {
    QTreeWidget* tree = frame->SettingsTree();
    tree->scrollToItem(item);
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // tree itself.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    Settle();
}

QWidget* Control(QWidget* window, int id) {
    return window ? window->findChild<QWidget*>(QString::number(id)) : nullptr;
}

bool Click(QWidget* window, int id) {
    QWidget* control = Control(window, id);
    if (!control || !control->isVisible() || !control->isEnabled()) {
        return false;
    }
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    Settle();
    return true;
}

bool Choose(QWidget* window, int id) {
    auto* button = qobject_cast<QAbstractButton*>(Control(window, id));
    if (!button || !button->isVisible() || !button->isEnabled()) {
        return false;
    }
    // A button 300 wide and 20 high is clicked at (6, 10), near its left edge, not at its centre.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    Settle();
    return true;
}

bool Type(QWidget* window, int id, const QString& text) {
    QWidget* control = Control(window, id);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) {
        control = combo->lineEdit();
    }
    if (!control || !control->isEnabled()) {
        return false;
    }
    if (qobject_cast<QLineEdit*>(control)) {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    } else {
        control->setFocus(Qt::OtherFocusReason);
    }
    Settle();
    // The control is emptied first, so an empty text leaves it blank. True means that the keys
    // were sent, not that the control accepted them.
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Delete);
    QTest::keyClicks(control, text);
    Settle();
    return true;
}

namespace {

bool ChooseIndex(QComboBox* combo, int index) {
    // findData and findText return -1 when nothing matches, which ends here as false.
    if (!combo || index < 0 || !combo->isEnabled()) {
        return false;
    }
    combo->setFocus(Qt::MouseFocusReason);
    // Home, then Down to the item: the list's own keys, each a change the program hears.
    QTest::keyClick(combo, Qt::Key_Home);
    Settle();
    // For index 3, Home leads to 0 and three Downs follow. The comparison at the end catches a
    // list that a handler moved elsewhere.
    for (int i = combo->currentIndex(); i < index; ++i) {
        QTest::keyClick(combo, Qt::Key_Down);
        Settle();
    }
    return combo->currentIndex() == index;
}

} // namespace

bool ChooseData(QWidget* window, int id, int value) {
    auto* combo = Control<QComboBox>(window, id);
    return combo && ChooseIndex(combo, combo->findData(value));
}

bool ChooseText(QWidget* window, int id, const QString& text) {
    auto* combo = Control<QComboBox>(window, id);
    return combo && ChooseIndex(combo, combo->findText(text));
}

void Key(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    // The window must not be null here, unlike in Control.
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    Settle();
}

} // namespace User
