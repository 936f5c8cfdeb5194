/*
 * Supplies the list of MPT page classes, one row per class, through a single accessor.
 */
#include "pages/mpt/MptPages.h"

#include "pages/mpt/Mpt1343SchemeFrm.h"
#include "pages/mpt/MptBaseKeyFrm.h"
#include "pages/mpt/MptContactFrm.h"
#include "pages/mpt/MptCpsSchemeFrm.h"
#include "pages/mpt/MptCtrlChanFrm.h"
#include "pages/mpt/MptHuntFrm.h"
#include "pages/mpt/MptMulBaseStation.h"
#include "pages/mpt/MptOtherFrm.h"
#include "pages/mpt/MptSetCounterFrm.h"
#include "pages/mpt/MptSetTimerFrm.h"
#include "pages/mpt/MptStatusMsgFrm.h"

const PageList& MptPages() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A new page needs its include above and a row here.
    static const PageList pages = {
        PageRow<CMptMulBaseStation>(), PageRow<CMptContactFrm>(),   PageRow<CMptSetTimerFrm>(),
        PageRow<CMptSetCounterFrm>(),  PageRow<CMptBaseKeyFrm>(),   PageRow<CMptCtrlChanFrm>(),
        PageRow<CMpt1343SchemeFrm>(),  PageRow<CMptCpsSchemeFrm>(), PageRow<CMptHuntFrm>(),
        PageRow<CMptStatusMsgFrm>(),   PageRow<CMptOtherFrm>()};
    return pages;
}
