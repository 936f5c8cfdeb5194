#include "repeater/views/RepeaterView.h"

RepeaterView::RepeaterView(int viewType, QWidget* parent) : QWidget(parent), m_nViewType(viewType) {}

bool RepeaterView::Exchange(bool /*store*/, QString* /*error*/) {
    return true;
}
