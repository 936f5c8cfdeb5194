#include "pages/pdt/PdtPages.h"

#include "pages/pdt/PdtNetFrm.h"
#include "pages/pdt/PdtNetQirvanFrm.h"
#include "pages/pdt/PdtScanScanFrm.h"
#include "pages/pdt/PdtSysSysFrm.h"

const PageList& PdtPages() {
    static const PageList pages = {PageRow<CPdtNetFrm>(), PageRow<CPdtNetQirvanFrm>(),
                                   PageRow<CPdtScanScanFrm>(), PageRow<CPdtSysSysFrm>()};
    return pages;
}
