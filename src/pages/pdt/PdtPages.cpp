#include "pages/pdt/PdtPages.h"

#include "pages/pdt/PdtCommonContactFrm.h"
#include "pages/pdt/PdtContactClusterListFrm.h"
#include "pages/pdt/PdtContactFrm.h"
#include "pages/pdt/PdtDial1343eCodeMapFrm.h"
#include "pages/pdt/PdtDial1343eRuleFrm.h"
#include "pages/pdt/PdtDial1343eStrMapFrm.h"
#include "pages/pdt/PdtDialDialModeFrm.h"
#include "pages/pdt/PdtDialMpt1343Frm.h"
#include "pages/pdt/PdtNetFrm.h"
#include "pages/pdt/PdtNetQirvanFrm.h"
#include "pages/pdt/PdtScanFixChFrm.h"
#include "pages/pdt/PdtScanFlexChFrm.h"
#include "pages/pdt/PdtScanQuickExchCtrlCh.h"
#include "pages/pdt/PdtScanScanFrm.h"
#include "pages/pdt/PdtSysSysFrm.h"

const PageList& PdtPages() {
    static const PageList pages = {
        PageRow<CPdtContactFrm>(),
        PageRow<CPdtContactClusterListFrm>(&CPdtContactClusterListFrm::StoreBeforeRecreate),
        PageRow<CPdtCommonContactFrm>(),
        PageRow<CPdtDialDialModeFrm>(),
        PageRow<CPdtDial1343eRuleFrm>(),
        PageRow<CPdtDial1343eStrMapFrm>(),
        PageRow<CPdtDial1343eCodeMapFrm>(),
        PageRow<CPdtDialMpt1343Frm>(),
        PageRow<CPdtNetFrm>(),
        PageRow<CPdtNetQirvanFrm>(),
        PageRow<CPdtScanScanFrm>(),
        PageRow<CPdtScanFixChFrm>(),
        PageRow<CPdtScanFlexChFrm>(),
        PageRow<CPdtScanQuickExchCtrlCh>(),
        PageRow<CPdtSysSysFrm>()};
    return pages;
}
