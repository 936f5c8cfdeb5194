/*
 * Fixes the MDC kind and its table; CEmergencyPage does the rest.
 */
#include "pages/digital/EmerMDCFrm.h"

#include "codeplug/AreaMap.h"
#include "common/Globals.h"

CEmerMDCFrm::CEmerMDCFrm() : CEmergencyPage(Kind::Mdc, 4039_txt, 92027_txt, MDC_EMERGENCY_TABLE) {}
