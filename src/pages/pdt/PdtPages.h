#pragma once

#include "ui/PageList.h"

// The pages of the PDT trunking library.
const PageList& PdtPages();
