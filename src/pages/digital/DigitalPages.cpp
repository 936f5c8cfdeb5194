#include "pages/digital/DigitalPages.h"

#include "pages/digital/DigitalContactFrm.h"
#include "pages/digital/DigitalDmrStatusMsgFrm.h"
#include "pages/digital/DigitalQuickTextMsgFrm.h"

const PageList& DigitalPages() {
    static const PageList pages = {PageRow<CDigitalContactFrm>(), PageRow<CDigitalDmrStatusMsgFrm>(),
                                   PageRow<CDigitalQuickTextMsgFrm>()};
    return pages;
}
