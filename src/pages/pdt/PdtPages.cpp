/*
 * Gathers the PDT pages into one list, with a row made by PageRow for each page class. A new page
 * needs both its include and its row here. CPdtKeyPage has no row, since it is a base with a
 * protected constructor.
 */
#include "pages/pdt/PdtPages.h"

#include "pages/pdt/PdtBaseAttachmentsFrm.h"
#include "pages/pdt/PdtBaseGpsFrm.h"
#include "pages/pdt/PdtBaseKeyFrm.h"
#include "pages/pdt/PdtBaseMenuFrm.h"
#include "pages/pdt/PdtBaseMobileKeyFrm.h"
#include "pages/pdt/PdtBaseOneKeyCallFrm.h"
#include "pages/pdt/PdtBaseSafeFrm.h"
#include "pages/pdt/PdtBaseShortCutFrm.h"
#include "pages/pdt/PdtBaseShortTxtFrm.h"
#include "pages/pdt/PdtBaseStatusMsgFrm.h"
#include "pages/pdt/PdtBaseUiFrm.h"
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

// The list is built on the first call and shared by later ones, so it does not depend on the order
// in which global objects are set up. Callers get a reference to a constant that lives until the
// program ends.
const PageList& PdtPages() {
    // Both network pages, CPdtNetFrm and CPdtNetQirvanFrm, are listed without a condition, so the
    // choice between them is not made here. Only the contact cluster list passes PageRow an
    // argument, its StoreBeforeRecreate.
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
        PageRow<CPdtSysSysFrm>(),
        PageRow<CPdtBaseStatusMsgFrm>(),
        PageRow<CPdtBaseShortTxtFrm>(),
        PageRow<CPdtBaseSafeFrm>(),
        PageRow<CPdtBaseOneKeyCallFrm>(),
        PageRow<CPdtBaseShortCutFrm>(),
        PageRow<CPdtBaseKeyFrm>(),
        PageRow<CPdtBaseMobileKeyFrm>(),
        PageRow<CPdtBaseGpsFrm>(),
        PageRow<CPdtBaseAttachmentsFrm>(),
        PageRow<CPdtBaseMenuFrm>(),
        PageRow<CPdtBaseUiFrm>()};
    return pages;
}
