/*
 * Keeps one flag byte per tab in m_enabled, index for index with the strip's tabs, and derives the
 * text colours from it. Key and mouse presses pick a target tab and pass it to SelectTab, where a
 * SelChanging slot can refuse before setCurrentIndex runs; currentChanged then leads back to
 * UpdateColors. Tabs have to come and go through InsertTab and RemoveAllTabs, as a direct
 * insertTab or removeTab would leave the flags out of step.
 */
#include "common/controls/SubTabCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {
const QColor kCurrentText(19, 5, 252);
const QColor kDisabledText(109, 109, 109);
} // namespace

CSubTabCtrl::CSubTabCtrl(QWidget* parent) : QTabBar(parent) {
    setExpanding(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QTabBar::currentChanged, this, &CSubTabCtrl::UpdateColors);
}

int CSubTabCtrl::InsertTab(int position, const QString& text, bool enabled) {
    position = std::clamp(position, 0, count());
    // The flag goes in before the tab: on an empty strip insertTab emits currentChanged, and
    // UpdateColors then already reads the new tab's flag.
    m_enabled.insert(position, enabled ? '\1' : '\0');
    // The first tab of an empty strip becomes current; the owner is told through currentChanged as usual.
    const int index = insertTab(position, text);
    UpdateColors();
    return index;
}

void CSubTabCtrl::EnableTab(int index, bool enabled) {
    if (index < 0 || index >= m_enabled.size()) {
        return;
    }
    m_enabled[index] = enabled ? '\1' : '\0';
    UpdateColors();
}

bool CSubTabCtrl::IsTabEnabled(int index) const {
    return index >= 0 && index < m_enabled.size() && m_enabled[index] != '\0';
}

void CSubTabCtrl::RemoveAllTabs() {
    // Without the block, each removal of the current tab would report a passing selection to the
    // owner.
    const QSignalBlocker block(this);
    while (count() > 0) {
        removeTab(0);
    }
    m_enabled.clear();
}

int CSubTabCtrl::SelectTab(int index) {
    if (index < 0 || index >= count()) {
        return 0;
    }
    bool allow = true;
    // The slot must be connected directly, because allow is a local read as soon as emit returns.
    emit SelChanging(index, &allow);
    if (!allow) {
        return 0;
    }
    setCurrentIndex(index);
    return 1;
}

int CSubTabCtrl::FindNextEnabledTab(int index) const {
    // No wrap-around: from the last tab the result is -1, while an index of -1 starts at tab 0.
    for (int i = std::max(index + 1, 0); i < count(); ++i) {
        if (IsTabEnabled(i)) {
            return i;
        }
    }
    return -1;
}

int CSubTabCtrl::FindPrevEnabledTab(int index) const {
    for (int i = std::min(index, count()) - 1; i >= 0; --i) {
        if (IsTabEnabled(i)) {
            return i;
        }
    }
    return -1;
}

QColor CSubTabCtrl::TabTextColor(int index) const {
    return tabTextColor(index);
}

void CSubTabCtrl::UpdateColors() {
    for (int i = 0; i < count(); ++i) {
        // A disabled tab is grey even when it is the current one.
        setTabTextColor(i,
                        !IsTabEnabled(i) ? kDisabledText : (i == currentIndex() ? kCurrentText : Qt::black));
    }
}

void CSubTabCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        const int found = event->key() == Qt::Key_Left ? FindPrevEnabledTab(currentIndex())
                                                       : FindNextEnabledTab(currentIndex());
        if (found >= 0) {
            SelectTab(found);
        }
        // Accepted even when no tab was found or the change was refused, so that QTabBar's own
        // arrow handling cannot move the selection.
        event->accept();
        return;
    }
    QTabBar::keyPressEvent(event);
}

void CSubTabCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int index = tabAt(event->position().toPoint());
        if (index >= 0 && index != currentIndex()) {
            SelectTab(index);
        }
        event->accept();
        return;
    }
    QTabBar::mousePressEvent(event);
}

void CSubTabCtrl::wheelEvent(QWheelEvent* event) {
    event->ignore(); // the wheel does not change records
}
