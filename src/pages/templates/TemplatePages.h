#pragma once

#include "ui/PageList.h"

// The pages of the template library: the DDA templates the codeplug carries.
const PageList& TemplatePages();
