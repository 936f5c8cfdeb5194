/*
 * Filters the tree's key presses and hands the current item to a callback when an opening key
 * comes without modifiers.
 */
#include "app/TreeKeyOpener.h"

#include <QKeyEvent>
#include <QTreeWidget>

CTreeKeyOpener::CTreeKeyOpener(QTreeWidget* tree, Open open)
    : QObject(tree), m_pTree(tree), m_open(std::move(open)) {
    tree->installEventFilter(this);
}

bool CTreeKeyOpener::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_pTree || event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad's Enter carries KeypadModifier, which must not make it count as a modified key.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool opens =
        key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
    if (!opens || modifiers != Qt::NoModifier) {
        return false;
    }
    if (QTreeWidgetItem* item = m_pTree->currentItem(); item && m_open) {
        m_open(item);
    }
    // Consumed even without a current item, so the tree's own handling never sees the key.
    return true;
}
