#include "pages/signalling/SignallingPages.h"

#include "pages/signalling/2TContactFrm.h"
#include "pages/signalling/2TSystemFrm.h"

const PageList& SignallingPages() {
    static const PageList pages = {PageRow<C2TSystemFrm>(), PageRow<C2TContactFrm>()};
    return pages;
}
