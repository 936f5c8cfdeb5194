#pragma once

#include <functional>

// Runs the event loop until the condition holds (true) or the time is over (false): the bounded wait of every
// test, always inside ASSERT_TRUE or EXPECT_TRUE, so that a wait in vain fails the test.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

// Runs the event loop until everything posted to this thread so far has been handled (a call queued now
// comes after it); false when that took longer than the time. A test that checks that nothing more arrives
// (a late outcome of a stopped worker) waits for this, never for a fixed time.
bool PostedEventsHandled(int timeoutMs = 10000);
