#pragma once

#include "ui/PageList.h"

// The pages of the general settings library.
const PageList& GeneralPages();
