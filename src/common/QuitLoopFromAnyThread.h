#pragma once

#include <QEventLoop>

// Ends a thread's QEventLoop::exec from any other thread. The call is queued by the slot's name, so Qt builds
// the queued call, hands it over through its event queue and runs it all inside its own library. Queued
// through a member-function pointer instead, the call's slot object is built by our code on the calling
// thread and read by Qt's header code on the loop's thread. The hand-over between them is Qt's own lock,
// which ThreadSanitizer cannot see (Qt is not instrumented): when the loop is busy and takes the call up
// without being woken for it, the pair is reported as a race.
inline void QuitLoopFromAnyThread(QEventLoop* loop) {
    QMetaObject::invokeMethod(loop, "quit", Qt::QueuedConnection);
}
