/*
 * Builds the table of the three list pages on the first call and returns the same one afterwards.
 */
#include "pages/lists/ListPages.h"

#include "pages/lists/RoamListFrm.h"
#include "pages/lists/ScanListFrm.h"
#include "pages/lists/ZoneSettingFrm.h"

const PageList& ListPages() {
    static const PageList pages = {PageRow<CZoneSettingFrm>(), PageRow<CScanListFrm>(),
                                   PageRow<CRoamListFrm>()};
    return pages;
}
