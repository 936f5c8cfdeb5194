#pragma once

#include <QApplication>
#include <QString>

class CMainFrame;
class QAction;
class QMenu;
class QTreeWidgetItem;
class QWidget;

// What a user's hands do: the mouse on menus, tool bar buttons, tree items and controls (found by their
// numeric id), and keys typed into them. Nothing calls the program's handlers directly. Each gesture lets the
// event loop run afterwards, as it runs between two gestures of a user.
namespace User {

// The modal window on top when it is a T, else null.
template <class T>
T* Modal() {
    return qobject_cast<T*>(QApplication::activeModalWidget());
}
// True when no modal window and no pop-up menu is open.
bool NothingModal();
// Lets the event loop run, as it does between two gestures of a user.
void Settle();

// The menu item of a command in the main window's menu bar as it is now (null when the menus lack it), and
// the pop-up menu that holds it.
QAction* MenuItem(CMainFrame* frame, int command);
QMenu* MenuOf(CMainFrame* frame, int command);
// Chooses the command with the mouse: a click on the menu bar's title, on each pop-up on the way, then on the
// item. Returns when the command has returned (a modal window it opened has closed). False when the item is
// not in the menus or is disabled.
bool ChooseMenu(CMainFrame* frame, int command);
// Clicks the command's tool bar button.
bool ClickToolButton(CMainFrame* frame, int command);
// Presses the tree item with the mouse (scrolled into view first).
void PressTreeItem(CMainFrame* frame, QTreeWidgetItem* item);

// The control with the numeric id inside the window, null when there is none.
QWidget* Control(QWidget* window, int id);
template <class T>
T* Control(QWidget* window, int id) {
    return qobject_cast<T*>(Control(window, id));
}
// Clicks the control with the mouse; false when it is missing, hidden or disabled.
bool Click(QWidget* window, int id);
// Clicks a radio button or check box on its indicator, as a user does (its text may not span the button).
bool Choose(QWidget* window, int id);
// Replaces the text of an edit (or an editable list) by typing: the old text selected and typed over.
bool Type(QWidget* window, int id, const QString& text);
// Chooses the item of a drop-down list whose data is the value, with the keyboard.
bool ChooseData(QWidget* window, int id, int value);
// Chooses the item of a drop-down list with the text, with the keyboard.
bool ChooseText(QWidget* window, int id, const QString& text);
// Presses a key on the widget that has the focus in the window (the window itself when none has).
void Key(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace User
