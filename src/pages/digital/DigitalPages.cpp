#include "pages/digital/DigitalPages.h"

#include "pages/digital/DigitalDmrStatusMsgFrm.h"
#include "pages/digital/DigitalQuickTextMsgFrm.h"

const PageList& DigitalPages() {
    static const PageList pages = {PageRow<CDigitalDmrStatusMsgFrm>(), PageRow<CDigitalQuickTextMsgFrm>()};
    return pages;
}
