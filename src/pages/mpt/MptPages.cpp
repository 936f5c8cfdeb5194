#include "pages/mpt/MptPages.h"

#include "pages/mpt/MptBaseKeyFrm.h"
#include "pages/mpt/MptContactFrm.h"
#include "pages/mpt/MptCtrlChanFrm.h"
#include "pages/mpt/MptMulBaseStation.h"
#include "pages/mpt/MptSetCounterFrm.h"
#include "pages/mpt/MptSetTimerFrm.h"

const PageList& MptPages() {
    static const PageList pages = {PageRow<CMptMulBaseStation>(), PageRow<CMptContactFrm>(),
                                   PageRow<CMptSetTimerFrm>(),    PageRow<CMptSetCounterFrm>(),
                                   PageRow<CMptBaseKeyFrm>(),     PageRow<CMptCtrlChanFrm>()};
    return pages;
}
