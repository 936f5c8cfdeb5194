#pragma once

#include "ui/PageList.h"

// The pages of the zone, scan list and roam list library.
const PageList& ListPages();
