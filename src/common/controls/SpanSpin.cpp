/*
 * Stacks two arrow buttons and turns each click into a step of 1 or -1 on the buddy, which works
 * out and shows the new value itself.
 */
#include "common/controls/SpanSpin.h"

#include "common/controls/SpanEdit.h"

#include <QToolButton>
#include <QVBoxLayout>

CSpanSpin::CSpanSpin(CSpanEdit* buddy, QWidget* parent) : QWidget(parent), m_pBuddy(buddy) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, 1}, {Qt::DownArrow, -1}}) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setFixedSize(16, 11);
        // Keeps the focus in the edit while an arrow is clicked, so its focusOutEvent does not run
        // first.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        column->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, delta = delta] { OnDeltaPos(delta); });
    }
}

void CSpanSpin::OnDeltaPos(int delta) {
    if (m_pBuddy && m_pBuddy->isEnabled()) {
        m_pBuddy->Step(delta);
    }
}
