#pragma once

#include "support/widgets/PageEnv.h"

// The general pages' tests use the shared page fixture under its old name.
using GenPageEnv = PageEnv;
