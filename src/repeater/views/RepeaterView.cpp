#include "repeater/views/RepeaterView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

RepeaterView::RepeaterView(int viewType, QWidget* parent) : QWidget(parent), m_nViewType(viewType) {}

bool RepeaterView::Exchange(bool /*store*/, QString* /*error*/) {
    return true;
}

QFormLayout* RepeaterView::TopLeftForm() {
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    row->addLayout(form);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    return form;
}
