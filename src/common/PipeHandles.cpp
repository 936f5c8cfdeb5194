#include "common/PipeHandles.h"

int g_hPipeWrite = kInvalidPipeHandle;
int g_hPipeRead = kInvalidPipeHandle;
int g_hPipeControl = kInvalidPipeHandle;
