/*
 * Holds the link's three pipe descriptors and closes them on request.
 */
#include "common/PipeHandles.h"

#include "common/UfApp.h"

#include <unistd.h>

int g_hPipeWrite = kInvalidPipeHandle;
int g_hPipeRead = kInvalidPipeHandle;
int g_hPipeControl = kInvalidPipeHandle;

void CUfApp::ClosePipeHandles(bool closeControl) {
    // Going through pointers resets the globals themselves, so a repeated call does not close a
    // descriptor twice.
    for (int* handle : {&g_hPipeWrite, &g_hPipeRead}) {
        if (*handle != kInvalidPipeHandle) {
            ::close(*handle);
            *handle = kInvalidPipeHandle;
        }
    }
    if (closeControl && g_hPipeControl != kInvalidPipeHandle) {
        ::close(g_hPipeControl);
        g_hPipeControl = kInvalidPipeHandle;
    }
}
