#pragma once

#include "ui/PageList.h"

// The pages of the signalling library.
const PageList& SignallingPages();
