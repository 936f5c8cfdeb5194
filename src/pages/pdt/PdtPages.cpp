#include "pages/pdt/PdtPages.h"

#include "pages/pdt/PdtScanScanFrm.h"
#include "pages/pdt/PdtSysSysFrm.h"

const PageList& PdtPages() {
    static const PageList pages = {PageRow<CPdtScanScanFrm>(), PageRow<CPdtSysSysFrm>()};
    return pages;
}
