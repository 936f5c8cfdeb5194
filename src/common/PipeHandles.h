#pragma once

// The handles of the radio link's pipe transport: the write pipe, the read pipe and the 16-byte control pipe.
// The radio link opens them; kInvalidPipeHandle means closed.
inline constexpr int kInvalidPipeHandle = -1;

extern int g_hPipeWrite;
extern int g_hPipeRead;
extern int g_hPipeControl;
