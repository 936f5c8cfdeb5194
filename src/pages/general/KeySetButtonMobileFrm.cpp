/*
 * Sets up the shared button page for mobiles, showing ten key combos, TK's two included.
 */
#include "pages/general/KeySetButtonMobileFrm.h"

#include "common/Globals.h"

CKeySetButtonMobileFrm::CKeySetButtonMobileFrm()
    : CKeySetButtonPage(KeyFunctions::ButtonPage::Mobile,
                        {kTkShort, kTkLong, 1243, 1244, 1245, 1246, 1247, 1248, 1249, 1250}, 1525_txt,
                        1524_txt) {}
