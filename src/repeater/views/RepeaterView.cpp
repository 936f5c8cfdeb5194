#include "repeater/views/RepeaterView.h"

#include "repeater/views/UserEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

RepeaterView::RepeaterView(int viewType, QWidget* parent) : QWidget(parent), m_nViewType(viewType) {}

RepeaterView::~RepeaterView() {
    // The boxes give up the focus as the view's children go: nothing is finished into a view that is going.
    for (UserEdit* edit : findChildren<UserEdit*>()) {
        edit->disconnect();
    }
}

void RepeaterView::FinishEdits() {
    for (UserEdit* edit : findChildren<UserEdit*>()) {
        edit->Finish();
    }
}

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
