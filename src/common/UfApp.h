#pragma once

#include "common/Base.h"

// The one helper object through which the program calls the common services.
class CUfApp : public CBase {};

extern CUfApp theUf;
