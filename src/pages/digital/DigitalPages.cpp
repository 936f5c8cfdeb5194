#include "pages/digital/DigitalPages.h"

#include "pages/digital/DigitalDmrStatusMsgFrm.h"
#include "pages/digital/DigitalQuickTextMsgFrm.h"
#include "pages/digital/DigitalRxGroupListFrm.h"

const PageList& DigitalPages() {
    static const PageList pages = {
        PageRow<CDigitalDmrStatusMsgFrm>(), PageRow<CDigitalQuickTextMsgFrm>(),
        PageRow<CDigitalRxGroupListFrm>(&CDigitalRxGroupListFrm::StoreBeforeRecreate)};
    return pages;
}
