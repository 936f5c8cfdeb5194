/*
 * Splits a built page so that the controls above its button row scroll while the row stays put.
 * KeepButtonRowInView finds the row through ButtonRow, checks that the layout holds each shown
 * child, and then moves the items above the row, in order, into a new scroll pane. The checks come
 * before the first change, so a page that gets false back is untouched.
 */
#include "ui/PageFooter.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QWidget>

namespace PageFooter {
namespace {

// Goes into nested layouts but not into a widget's own layout: the caller compares only direct
// children of the page.
void CollectLaidOut(QLayout* layout, QSet<QWidget*>& widgets) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget()) {
            widgets.insert(w);
        } else if (QLayout* inner = item->layout()) {
            CollectLaidOut(inner, widgets);
        }
    }
}

} // namespace

bool IsButtonRow(QLayoutItem* item) {
    auto* row = qobject_cast<QBoxLayout*>(item->layout());
    if (!row) {
        return false;
    }
    // Stays false for an empty row or one of spacers alone, so neither counts as a button row.
    bool button = false;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* part = row->itemAt(i);
        if (part->spacerItem()) {
            continue;
        }
        // A nested layout has no widget, so it fails this cast too and rules the row out.
        if (!qobject_cast<QPushButton*>(part->widget())) {
            return false;
        }
        button = true;
    }
    return button;
}

QLayout* ButtonRow(QWidget* page) {
    auto* main = qobject_cast<QVBoxLayout*>(page->layout());
    if (!main) {
        return nullptr;
    }
    // Searched from the bottom, so the lowest button row decides; at index 0 it has nothing above
    // it to scroll.
    for (int i = main->count() - 1; i >= 0; --i) {
        if (IsButtonRow(main->itemAt(i))) {
            return i > 0 ? main->itemAt(i)->layout() : nullptr;
        }
    }
    return nullptr;
}

bool KeepButtonRowInView(QWidget* page) {
    auto* main = qobject_cast<QVBoxLayout*>(page->layout());
    if (!main) {
        return false;
    }
    QLayout* row = ButtonRow(page);
    if (!row) {
        return false;
    }
    const int footer = main->indexOf(row);
    // A shown control the page places itself (a search row over a grid) is placed against the page: such a
    // page keeps its shape.
    QSet<QWidget*> laidOut;
    CollectLaidOut(main, laidOut);
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !child->isHidden() && !laidOut.contains(child)) {
            return false;
        }
    }
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(main->spacing());
    for (int i = 0; i < footer; ++i) {
        // Index 0 is right on each turn because takeAt moves the rest up. The stretch has to be
        // read before the item leaves the layout.
        const int stretch = main->stretch(0);
        QLayoutItem* item = main->takeAt(0);
        if (QWidget* w = item->widget()) {
            const Qt::Alignment alignment = item->alignment();
            // takeAt hands over the layout item; deleting it leaves the widget alive.
            delete item;
            column->addWidget(w, stretch, alignment);
        } else if (QLayout* inner = item->layout()) {
            // addLayout accepts only a layout that has no parent.
            inner->setParent(nullptr);
            column->addLayout(inner, stretch);
        } else {
            column->addItem(item);
            // addItem takes no stretch, so it is set on the item just appended.
            column->setStretch(column->count() - 1, stretch);
        }
    }
    auto* pane = new QScrollArea(page);
    pane->setObjectName(QStringLiteral("pageControls"));
    pane->setFocusPolicy(Qt::NoFocus); // it scrolls to the control Tab reaches, and is no stop itself
    pane->setWidgetResizable(true);
    pane->setFrameShape(QFrame::NoFrame);
    pane->setWidget(content);
    // The pane goes in above the row, and its stretch of 1 gives it the spare height.
    main->insertWidget(0, pane, 1);
    return true;
}

} // namespace PageFooter
