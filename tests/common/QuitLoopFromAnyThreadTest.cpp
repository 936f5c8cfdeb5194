// A loop one thread waits in is ended from another thread. Run under ThreadSanitizer too, where the hand-over
// must not be reported as a race, also when the loop is busy and takes the call up between two of its waits.
#include "common/QuitLoopFromAnyThread.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(QuitLoopFromAnyThread, EndsTheLoopTheWaitingThreadRuns) {
    constexpr int kRounds = 200;
    constexpr int kGuardMs = 10000;
    for (int round = 0; round < kRounds; ++round) {
        QEventLoop loop;
        bool timedOut = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        guard.start(kGuardMs);
        // Keeps the loop turning, as a window's other events do.
        QTimer busy;
        QObject::connect(&busy, &QTimer::timeout, &loop, [] {});
        busy.start(0);
        std::thread waker([&loop, round] {
            std::this_thread::sleep_for(std::chrono::microseconds(100 * (round % 20)));
            QuitLoopFromAnyThread(&loop);
        });
        loop.exec();
        waker.join();
        ASSERT_FALSE(timedOut) << "round " << round << ": the loop was not ended";
    }
}
