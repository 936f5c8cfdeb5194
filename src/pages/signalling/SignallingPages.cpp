#include "pages/signalling/SignallingPages.h"

#include "pages/signalling/2TContactFrm.h"
#include "pages/signalling/2TSystemFrm.h"

namespace SignallingPages {
namespace {

template <class Page>
Row RowOf() {
    return {Page::staticMetaObject.className(), [] { return static_cast<CSettingsPage*>(new Page()); }};
}

} // namespace

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {RowOf<C2TSystemFrm>(), RowOf<C2TContactFrm>()};
    return rows;
}

} // namespace SignallingPages
