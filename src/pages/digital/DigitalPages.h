#pragma once

#include "ui/PageList.h"

// The pages of the digital lists library.
const PageList& DigitalPages();
