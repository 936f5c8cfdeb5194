#pragma once

#include <QObject>

#include <functional>

class QLineEdit;
class QMenu;
class QPoint;

// The right-click menu of the program's own edits (CSubEdit, CDtmfEdit and the edit field of CQtCombox). It
// is built here rather than taken from the toolkit so that its Paste runs the control's own filtered paste,
// the same one as Ctrl+V, and its captions come from the language file. Each entry carries its role as the
// action's data.
namespace EditMenu {

enum Role { kUndo = 1, kRedo, kCut, kCopy, kPaste, kDelete, kSelectAll };

// The menu for the edit, owned by the caller; paste is what its Paste entry runs.
QMenu* Create(QLineEdit* edit, const std::function<void()>& paste);

// Shows the menu at the global position and runs the chosen entry.
void Exec(QLineEdit* edit, const QPoint& globalPos, const std::function<void()>& paste);

} // namespace EditMenu
