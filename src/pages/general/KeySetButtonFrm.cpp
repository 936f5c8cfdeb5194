/*
 * Sets up the shared button page for portables, showing six key combos.
 */
#include "pages/general/KeySetButtonFrm.h"

#include "common/Globals.h"

CKeySetButtonFrm::CKeySetButtonFrm()
    : CKeySetButtonPage(KeyFunctions::ButtonPage::Portable, {kTkShort, kTkLong, 1069, 1232, 1235, 1238},
                        1402_txt, 1403_txt) {}
