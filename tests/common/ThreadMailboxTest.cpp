// Work handed to a mailbox from other threads runs on the mailbox's thread, in the order each thread posted
// it, and nothing of it runs before that thread's event loop does.
#include "common/ThreadMailbox.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(ThreadMailbox, WorkFromOtherThreadsRunsOnTheMailboxesThreadInPostingOrder) {
    CThreadMailbox mailbox;
    std::vector<int> ran;
    bool onMailboxThread = true;
    constexpr int kEach = 200;
    std::vector<std::thread> posters;
    for (int t = 0; t < 2; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                mailbox.Post([&, value = t * kEach + i] {
                    onMailboxThread = onMailboxThread && QThread::currentThread() == mailbox.thread();
                    ran.push_back(value);
                });
            }
        });
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    EXPECT_TRUE(ran.empty()); // nothing before the event loop runs
    ASSERT_TRUE(WaitUntil([&] { return ran.size() == size_t{2 * kEach}; }));
    EXPECT_TRUE(onMailboxThread);
    for (int t = 0; t < 2; ++t) {
        int last = -1;
        for (int value : ran) {
            if (value / kEach == t) {
                EXPECT_GT(value, last);
                last = value;
            }
        }
    }
}
