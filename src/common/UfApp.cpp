#include "common/UfApp.h"

CUfApp theUf;
