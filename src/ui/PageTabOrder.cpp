#include "ui/PageTabOrder.h"

#include "ui/PageFooter.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QList>
#include <QScrollArea>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <tuple>

namespace PageTabOrder {
namespace {

bool TakesTab(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) != 0 && !w->focusProxy();
}

// The layout's items in the order a reader meets them: a grid or form row by row, other layouts in their
// own order.
QList<QLayoutItem*> ItemsInOrder(QLayout* layout) {
    struct Placed {
        int row;
        int column;
        int index;
        QLayoutItem* item;
    };
    QList<Placed> placed;
    for (int i = 0; i < layout->count(); ++i) {
        int row = 0;
        int column = i;
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &row, &role);
            column = static_cast<int>(role);
        }
        placed.append({row, column, i, layout->itemAt(i)});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.row, a.column, a.index) < std::tie(b.row, b.column, b.index);
    });
    QList<QLayoutItem*> items;
    for (const Placed& p : placed) {
        items.append(p.item);
    }
    return items;
}

// The widget and the widgets inside it that take Tab, in the order the chain has them now.
void CollectChainOf(QWidget* w, QList<QWidget*>& order, QSet<QWidget*>& seen) {
    if (TakesTab(w)) {
        if (!seen.contains(w)) {
            seen.insert(w);
            order.append(w);
        }
        return; // a control's own parts go with it
    }
    // The whole chain of the window: a control moved into another parent may stand apart from its siblings.
    for (QWidget* next = w->nextInFocusChain(); next != w; next = next->nextInFocusChain()) {
        if (w->isAncestorOf(next) && TakesTab(next) && !seen.contains(next)) {
            seen.insert(next);
            order.append(next);
        }
    }
}

void CollectLayout(QLayout* layout, QList<QWidget*>& order, QSet<QWidget*>& seen);

void CollectWidget(QWidget* w, QList<QWidget*>& order, QSet<QWidget*>& seen) {
    if (auto* scroller = qobject_cast<QScrollArea*>(w); scroller && scroller->widget()) {
        // A pane that only scrolls what it holds: its controls, not the pane.
        CollectWidget(scroller->widget(), order, seen);
        return;
    }
    if (QLayout* inner = w->layout()) {
        if (TakesTab(w) && !seen.contains(w)) { // a group box that is checked on and off
            seen.insert(w);
            order.append(w);
        }
        CollectLayout(inner, order, seen);
        // What the widget holds outside its layout follows its laid-out controls.
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow()) {
                CollectChainOf(child, order, seen);
            }
        }
        return;
    }
    CollectChainOf(w, order, seen);
}

void CollectLayout(QLayout* layout, QList<QWidget*>& order, QSet<QWidget*>& seen) {
    for (QLayoutItem* item : ItemsInOrder(layout)) {
        if (QWidget* w = item->widget()) {
            CollectWidget(w, order, seen);
        } else if (QLayout* inner = item->layout()) {
            CollectLayout(inner, order, seen);
        }
    }
}

} // namespace

void Apply(QWidget* page) {
    if (!page->layout()) {
        return;
    }
    QList<QWidget*> order;
    QSet<QWidget*> seen;
    CollectWidget(page, order, seen);
    // The row of buttons comes last, also after the controls the page places itself.
    if (QLayout* row = PageFooter::ButtonRow(page)) {
        std::stable_partition(order.begin(), order.end(), [row](QWidget* w) { return row->indexOf(w) < 0; });
    }
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void FocusFirst(QWidget* page) {
    if (const QWidget* focus = QApplication::focusWidget(); focus && page->isAncestorOf(focus)) {
        return;
    }
    for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
        const auto* edit = qobject_cast<const QLineEdit*>(w);
        if (page->isAncestorOf(w) && TakesTab(w) && w->isVisibleTo(page) && w->isEnabled() &&
            !(edit && edit->isReadOnly())) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace PageTabOrder
