/*
 * Collects the page classes of the signalling library into one list, a PageRow for each class, so
 * a caller can reach them through SignallingPages() without including their headers.
 */
#include "pages/signalling/SignallingPages.h"

#include "pages/signalling/2TContactFrm.h"
#include "pages/signalling/2TDecodeTemFrm.h"
#include "pages/signalling/2TSystemFrm.h"
#include "pages/signalling/5TAutoAckFrm.h"
#include "pages/signalling/5TContactFrm.h"
#include "pages/signalling/5TDecodeDefineFrm.h"
#include "pages/signalling/5TEncodeSeqFrm.h"
#include "pages/signalling/5TEncodeTelFrm.h"
#include "pages/signalling/5TStatusFrm.h"
#include "pages/signalling/5TSystemFrm.h"
#include "pages/signalling/CallListFrm.h"
#include "pages/signalling/Signal2TFrm.h"
#include "pages/signalling/Signal5TFrm.h"
#include "pages/signalling/SignalDigitalFrm.h"
#include "pages/signalling/TelemtryFrm.h"
#include "pages/signalling/UserDefSys5TFrm.h"

const PageList& SignallingPages() {
    // The list is built on the first call and kept for the rest of the run, so the returned
    // reference stays valid and later calls get the same object. A new page needs its header
    // included above and a row here.
    static const PageList pages = {
        PageRow<C2TSystemFrm>(),     PageRow<C2TContactFrm>(), PageRow<C2TDecodeTemFrm>(),
        PageRow<CSignal2TFrm>(),     PageRow<CTelemtryFrm>(),  PageRow<CCallListFrm>(),
        PageRow<CSignal5TFrm>(),     PageRow<C5TSystemFrm>(),  PageRow<CUserDefSys5TFrm>(),
        PageRow<C5TStatusFrm>(),     PageRow<C5TAutoAckFrm>(), PageRow<C5TContactFrm>(),
        PageRow<CSignalDigitalFrm>(), PageRow<C5TDecodeDefineFrm>(), PageRow<C5TEncodeSeqFrm>(),
        PageRow<C5TEncodeTelFrm>()};
    return pages;
}
