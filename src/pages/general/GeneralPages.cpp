/*
 * Builds the list of general settings pages once and hands out the same list on each call. Every
 * row names a page class as the template argument of PageRow, which is why the page headers are
 * included here.
 */
#include "pages/general/GeneralPages.h"

#include "pages/general/AccessoriesFrm.h"
#include "pages/general/AlertSetUpFrm.h"
#include "pages/general/GenAudioFrm.h"
#include "pages/general/GenChanFrm.h"
#include "pages/general/GenKeyLockFrm.h"
#include "pages/general/GenLanguageFrm.h"
#include "pages/general/GenLcdFrm.h"
#include "pages/general/GenLoneWorkFrm.h"
#include "pages/general/GenMicFrm.h"
#include "pages/general/GenMiscellaneousFrm.h"
#include "pages/general/GenPasswordFrm.h"
#include "pages/general/GenSaveFrm.h"
#include "pages/general/GenTemperatureProtectionFrm.h"
#include "pages/general/GenTimeFrm.h"
#include "pages/general/GenVibrateFrm.h"
#include "pages/general/GenVoxFrm.h"
#include "pages/general/GpsFrm.h"
#include "pages/general/IPConfigFrm.h"
#include "pages/general/KeySetButtonFrm.h"
#include "pages/general/KeySetButtonMobileFrm.h"
#include "pages/general/KeySetCallKeyFrm.h"
#include "pages/general/KeySetShortCutFrm.h"
#include "pages/general/ManDownFrm.h"
#include "pages/general/MenuFrm.h"
#include "pages/general/MenuQelFrm.h"
#include "pages/general/MonitorChannelFrm.h"

// The reference stays good until the program ends, because the list is a function-local static.
const PageList& GeneralPages() {
    // Filled on the first call, not at program start. A new page needs its header above and a row
    // here. The portable and mobile button pages both have rows; no choice by radio model is made
    // at this point.
    static const PageList pages = {
        PageRow<CGenAudioFrm>(),       PageRow<CGenChanFrm>(),        PageRow<CGenKeyLockFrm>(),
        PageRow<CGenLanguageFrm>(),    PageRow<CGenLcdFrm>(),         PageRow<CGenLoneWorkFrm>(),
        PageRow<CManDownFrm>(),        PageRow<CGenMicFrm>(),         PageRow<CGenMiscellaneousFrm>(),
        PageRow<CGenPasswordFrm>(),    PageRow<CGenSaveFrm>(),        PageRow<CGenTemperatureProtectionFrm>(),
        PageRow<CGenTimeFrm>(),        PageRow<CGenVibrateFrm>(),     PageRow<CGenVoxFrm>(),
        PageRow<CMonitorChannelFrm>(), PageRow<CAlertSetUpFrm>(),     PageRow<CGpsFrm>(),
        PageRow<CAccessoriesFrm>(),    PageRow<CMenuFrm>(),           PageRow<CMenuQelFrm>(),
        PageRow<CIPConfigFrm>(),       PageRow<CKeySetButtonFrm>(),   PageRow<CKeySetButtonMobileFrm>(),
        PageRow<CKeySetCallKeyFrm>(),  PageRow<CKeySetShortCutFrm>(),
    };
    return pages;
}
