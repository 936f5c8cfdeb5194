#pragma once

#include "support/widgets/PageFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// Tab from the window's first control through every control, as often as it has controls and a little more,
// as a user passes through a page, a dialog or a view without choosing anything, pressing Return in each edit
// box on the way (nothing typed); a message box that opens on the way is the scripted prompts' to judge.
// Returns how many Returns were pressed.
inline int TabThrough(QWidget* window) {
    QWidget* first = nullptr;
    int controls = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            first = first ? first : w;
            ++controls;
        }
    }
    if (!first) {
        return 0;
    }
    int returns = 0;
    Ui::Focus(first);
    for (int step = 0; step < controls + 3; ++step) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !window->isAncestorOf(focused)) {
            break;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(focused); edit && !edit->isReadOnly()) {
            QTest::keyClick(edit, Qt::Key_Return);
            ++returns;
            PageFixture::ProcessEvents();
            if (QApplication::focusWidget() != edit && edit->isVisible()) {
                Ui::Focus(edit); // an edit that hands the focus on with Return is left by Tab as the others
            }
        }
        QTest::keyClick(focused, Qt::Key_Tab);
        PageFixture::ProcessEvents();
    }
    return returns;
}
