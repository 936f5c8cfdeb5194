#pragma once

#include "ui/PageList.h"

// The pages of the channels library.
const PageList& ChannelPages();
