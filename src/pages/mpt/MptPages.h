#pragma once

#include "ui/PageList.h"

// The pages of the MPT trunking library.
const PageList& MptPages();
