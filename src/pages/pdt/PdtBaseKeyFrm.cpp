/*
 * Hands the shared key page the portable kind and six text ids.
 */
#include "pages/pdt/PdtBaseKeyFrm.h"

#include "common/Globals.h"

CPdtBaseKeyFrm::CPdtBaseKeyFrm()
    : CPdtKeyPage(Kind::Portable, {6253_txt, 6254_txt, 6255_txt, 6256_txt, 6257_txt, 6258_txt}) {}
