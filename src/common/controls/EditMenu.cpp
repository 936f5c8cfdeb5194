/*
 * Builds the right-click menu of a line edit from the kEntries table and carries out the chosen
 * entry. Create asks Enabled about the edit once per entry while the menu is built, so a menu kept
 * for later would show a stale state; Exec makes a new one for each showing. Choosing an action
 * calls Run, which hands Paste to the caller's function and leaves the other roles to the edit.
 */
#include "common/controls/EditMenu.h"

#include "common/Globals.h"
#include "common/UfApp.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

namespace EditMenu {
namespace {

struct Entry {
    Role role;
    int text;
    QKeySequence::StandardKey keys;
};

const Entry kEntries[] = {
    {kUndo, 97301_txt, QKeySequence::Undo},
    {kRedo, 97302_txt, QKeySequence::Redo},
    {kCut, 97303_txt, QKeySequence::Cut},
    {kCopy, 97304_txt, QKeySequence::Copy},
    {kPaste, 97305_txt, QKeySequence::Paste},
    {kDelete, 97306_txt, QKeySequence::UnknownKey},
    {kSelectAll, 97307_txt, QKeySequence::SelectAll},
};

bool Enabled(QLineEdit* edit, Role role) {
    const bool writable = !edit->isReadOnly();
    const bool selected = edit->hasSelectedText();
    // Cut and copy are refused for a masked edit, while delete stays allowed since it puts nothing
    // on the clipboard.
    const bool shown = edit->echoMode() == QLineEdit::Normal;
    switch (role) {
    case kUndo:
        return writable && edit->isUndoAvailable();
    case kRedo:
        return writable && edit->isRedoAvailable();
    case kCut:
        return writable && selected && shown;
    case kCopy:
        return selected && shown;
    case kPaste:
        return writable && !QApplication::clipboard()->text().isEmpty();
    case kDelete:
        return writable && selected;
    case kSelectAll:
        // Nothing is left to select once the selection equals the whole text.
        return !edit->text().isEmpty() && edit->selectedText() != edit->text();
    }
    return false;
}

void Run(QLineEdit* edit, Role role, const std::function<void()>& paste) {
    switch (role) {
    case kUndo:
        edit->undo();
        break;
    case kRedo:
        edit->redo();
        break;
    case kCut:
        edit->cut();
        break;
    case kCopy:
        edit->copy();
        break;
    case kPaste:
        paste();
        break;
    case kDelete:
        edit->del();
        break;
    case kSelectAll:
        edit->selectAll();
        break;
    }
}

} // namespace

QMenu* Create(QLineEdit* edit, const std::function<void()>& paste) {
    auto* menu = new QMenu(edit);
    for (const Entry& e : kEntries) {
        if (e.role == kCut || e.role == kSelectAll) {
            menu->addSeparator();
        }
        QString caption = CUfApp::GetLangText(e.text);
        // UnknownKey marks an entry without a shortcut. The tab puts the shortcut in the menu's
        // right-hand column as text; no key is bound here.
        if (e.keys != QKeySequence::UnknownKey) {
            const QString keys = QKeySequence(e.keys).toString(QKeySequence::NativeText);
            if (!keys.isEmpty()) {
                caption += u'\t' + keys;
            }
        }
        QAction* action = menu->addAction(caption);
        action->setData(static_cast<int>(e.role));
        action->setEnabled(Enabled(edit, e.role));
        const Role role = e.role;
        QObject::connect(action, &QAction::triggered, edit, [edit, role, paste] { Run(edit, role, paste); });
    }
    return menu;
}

void Exec(QLineEdit* edit, const QPoint& globalPos, const std::function<void()>& paste) {
    QMenu* menu = Create(edit, paste);
    // exec() blocks until the menu has closed and the chosen action has run, so the menu is no
    // longer needed afterwards.
    menu->exec(globalPos);
    delete menu;
}

} // namespace EditMenu
