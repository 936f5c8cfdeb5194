// The test main's wait at exit: threads on their way out are waited for, a thread left running is named.
#include "support/ThreadsAtExit.h"
#include "support/WaitUntil.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

bool Names(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names) {
        if (n.rfind(name + " (", 0) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// As Qt's pool threads at exit: detached, nobody joins them, they end a little later.
TEST(ThreadsAtExit, ADetachedThreadOnItsWayOutIsWaitedFor) {
    QThreadPool::globalInstance()->waitForDone(); // no pool thread of an earlier test
    // The thread says when it has its name (a busy machine may start it late), and ends a while after it
    // was seen.
    static std::atomic<bool> named = false;
    static std::atomic<bool> seen = false;
    named = false;
    seen = false;
    std::thread([] {
        pthread_setname_np(pthread_self(), "ending");
        named = true;
        while (!seen) {
            std::this_thread::sleep_for(1ms);
        }
        std::this_thread::sleep_for(150ms);
    }).detach();
    ASSERT_TRUE(WaitUntil([] { return named.load(); }));
    EXPECT_TRUE(Names(OtherThreads(), "ending"));
    seen = true;
    EXPECT_TRUE(WaitUntilOnlyThread(10s).empty());
    EXPECT_TRUE(OtherThreads().empty());
}

// What the application's end does to the global pool does not wait for its threads to be gone; the wait does.
TEST(ThreadsAtExit, ThePoolThreadsAreGoneAfterTheWait) {
    std::atomic<bool> ran = false;
    QThreadPool::globalInstance()->start([&] { ran = true; });
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(WaitUntilOnlyThread(10s).empty());
}

TEST(ThreadsAtExit, AThreadLeftRunningIsNamedAfterTheLimit) {
    std::atomic<bool> release = false;
    std::thread running([&] {
        pthread_setname_np(pthread_self(), "left running");
        while (!release) {
            std::this_thread::sleep_for(1ms);
        }
    });
    EXPECT_TRUE(WaitUntil([] { return Names(OtherThreads(), "left running"); }));
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> left = WaitUntilOnlyThread(100ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_TRUE(Names(left, "left running"));
    release = true;
    running.join();
}

// The sanitizer's runtime keeps a thread of its own to the end (ThreadSanitizer's background thread): a
// thread present when the runtime's threads are noted is no test's, and the check at exit leaves it alone.
TEST(ThreadsAtExit, TheRuntimesOwnThreadsAreLeftOut) {
    std::atomic<bool> release = false;
    std::thread runtime([&] {
        pthread_setname_np(pthread_self(), "runtime");
        while (!release) {
            std::this_thread::sleep_for(1ms);
        }
    });
    ASSERT_TRUE(WaitUntil([] { return Names(OtherThreads(), "runtime"); }));
    NoteRuntimeThreads();
    EXPECT_FALSE(Names(OtherThreads(), "runtime"));
    EXPECT_TRUE(WaitUntilOnlyThread(10s).empty());
    release = true;
    runtime.join();
}
