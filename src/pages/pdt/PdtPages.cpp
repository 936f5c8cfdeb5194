#include "pages/pdt/PdtPages.h"

#include "pages/pdt/PdtSysSysFrm.h"

const PageList& PdtPages() {
    static const PageList pages = {PageRow<CPdtSysSysFrm>()};
    return pages;
}
