#pragma once

#include "support/widgets/PageFixture.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

// Tab from the window's first control through every control, as often as it has controls and a little more,
// as a user passes through a page, a dialog or a view without choosing anything; a message box that opens on
// the way is the scripted prompts' to judge.
inline void TabThrough(QWidget* window) {
    QWidget* first = nullptr;
    int controls = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            first = first ? first : w;
            ++controls;
        }
    }
    if (!first) {
        return;
    }
    Ui::Focus(first);
    for (int step = 0; step < controls + 3; ++step) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !window->isAncestorOf(focused)) {
            break;
        }
        QTest::keyClick(focused, Qt::Key_Tab);
        PageFixture::ProcessEvents();
    }
}
