#pragma once

#include <functional>

// Runs the event loop until the condition holds (true) or the time is over (false): the bounded wait of every
// test, always inside ASSERT_TRUE or EXPECT_TRUE, so that a wait in vain fails the test. The bound only ends
// a wait for what never comes: it holds for a machine many times slower than a quiet one (sanitizers, load).
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);

// Runs the event loop until everything posted to this thread so far has been handled (a call queued now
// comes after it); false when that took longer than the time. A test that checks that nothing more arrives
// (a late outcome of a stopped worker) waits for this, never for a fixed time.
bool PostedEventsHandled(int timeoutMs = 10000);
