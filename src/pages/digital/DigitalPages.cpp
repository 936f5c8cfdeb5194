/*
 * Gives the list of the digital pages, one row for each page class; only the receive group list
 * page also names a function of its own, StoreBeforeRecreate.
 */
#include "pages/digital/DigitalPages.h"

#include "pages/digital/DigitalContactFrm.h"
#include "pages/digital/DigitalDmrStatusMsgFrm.h"
#include "pages/digital/DigitalQuickTextMsgFrm.h"
#include "pages/digital/DigitalRxGroupListFrm.h"
#include "pages/digital/EmbedMsgFrm.h"
#include "pages/digital/Emer5TFrm.h"
#include "pages/digital/EmerDigitalFrm.h"
#include "pages/digital/EmerMDCFrm.h"
#include "pages/digital/EmerOtherFrm.h"
#include "pages/digital/EncryptFrm.h"
#include "pages/digital/T3TimerView.h"

const PageList& DigitalPages() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls get the same list.
    static const PageList pages = {
        PageRow<CDigitalContactFrm>(),
        PageRow<CDigitalDmrStatusMsgFrm>(),
        PageRow<CDigitalQuickTextMsgFrm>(),
        PageRow<CDigitalRxGroupListFrm>(&CDigitalRxGroupListFrm::StoreBeforeRecreate),
        PageRow<CEmer5TFrm>(),
        PageRow<CEmerMDCFrm>(),
        PageRow<CEmerOtherFrm>(),
        PageRow<CEmbedMsgFrm>(),
        PageRow<CEmerDigitalFrm>(),
        PageRow<CEncryptFrm>(),
        PageRow<CT3TimerView>()};
    return pages;
}
