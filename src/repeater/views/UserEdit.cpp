#include "repeater/views/UserEdit.h"

#include "common/controls/SubSpin.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

UserEdit::UserEdit(QLineEdit* edit, CSubSpin* spin) : QObject(edit), m_pEdit(edit) {
    connect(edit, &QLineEdit::textEdited, this, [this] {
        m_bPending = true;
        emit Changed();
    });
    if (spin) {
        connect(spin, &CSubSpin::Stepped, this, [this] {
            m_bPending = true;
            emit Changed();
            Finish();
        });
    }
    edit->installEventFilter(this);
}

void UserEdit::Finish() {
    if (m_bPending) {
        m_bPending = false;
        emit Finished();
    }
}

bool UserEdit::eventFilter(QObject* watched, QEvent* event) {
    // An edit being destroyed gives up the focus as it goes: nothing is left to finish then. A context menu
    // opened over the box takes the focus for a moment only.
    if (watched == m_pEdit && qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            Finish();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Finish();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
