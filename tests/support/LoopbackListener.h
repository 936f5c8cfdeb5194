#pragma once

#include <cstdint>

// A TCP socket of a test's own peer, listening on a free loopback port: its descriptor (-1 when the system
// gave none) and, through port, the port it took.
int ListenOnLoopback(int backlog, uint16_t* port);
