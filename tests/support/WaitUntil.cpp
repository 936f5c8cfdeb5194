/*
 * Waits by running the event loop in 5 ms turns between looks at a condition.
 */
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <memory>

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

bool PostedEventsHandled(int timeoutMs) {
    // Shared, not a local: after a timeout the queued call may still run once this function has
    // returned.
    const auto handled = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handled] { *handled = true; }, Qt::QueuedConnection);
    return WaitUntil([&] { return *handled; }, timeoutMs);
}
