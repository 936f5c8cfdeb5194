/*
 * Fixes the five-tone kind and its table; CEmergencyPage does the rest.
 */
#include "pages/digital/Emer5TFrm.h"

#include "codeplug/AreaMap.h"
#include "common/Globals.h"

CEmer5TFrm::CEmer5TFrm() : CEmergencyPage(Kind::FiveTone, 4036_txt, 92056_txt, FIVE_TONE_EMERGENCY_TABLE) {}
