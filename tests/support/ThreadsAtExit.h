#pragma once

#include <chrono>
#include <string>
#include <vector>

// The threads a test program still has when it ends. Qt's threads are detached: a thread pool's threads are
// told to end when the application object goes, but nobody joins them, so they may still be on their way out
// when LeakSanitizer stops every thread to look for leaks at exit. A thread that is ending while the leak
// scan reads its stack and sanitizer state crashes the scan ("Tracer caught signal 11"), on a busy machine
// often. The test main therefore waits at exit until the main thread is alone.

// The sanitizer's runtime has threads of its own (ThreadSanitizer's background thread, started when the
// program creates its first thread), which live until the process ends. The test main calls this first:
// it has the runtime start them (a thread is created and joined) and remembers every thread then present
// besides the caller, which the names below leave out from then on.
void NoteRuntimeThreads();

// The names of the process's threads other than the calling one and the runtime's (from /proc/self/task).
std::vector<std::string> OtherThreads();

// Waits until the calling thread is the process's only thread, at most `limit`; returns the names of the
// threads still there (none when the wait succeeded).
std::vector<std::string> WaitUntilOnlyThread(std::chrono::milliseconds limit);

// The test main's first exit handler, so that it runs after the handlers registered later (the toolkit's
// own clean-up, which ends the pool threads) and before the leak check. A thread that is still there after
// a generous wait is a thread some test started and left running: its names are printed and the program
// fails.
void WaitForThreadsAtExit();
