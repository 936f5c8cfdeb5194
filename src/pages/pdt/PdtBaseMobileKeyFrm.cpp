/*
 * Hands the shared key page the mobile kind and its ten text ids.
 */
#include "pages/pdt/PdtBaseMobileKeyFrm.h"

#include "common/Globals.h"

CPdtBaseMobileKeyFrm::CPdtBaseMobileKeyFrm()
    : CPdtKeyPage(Kind::Mobile, {1525_txt, 1524_txt, 1410_txt, 1411_txt, 1412_txt, 1413_txt, 1414_txt,
                                 1415_txt, 1416_txt, 1417_txt}) {}
