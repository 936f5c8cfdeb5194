#pragma once

#include "repeater/loader/RepeaterConsole.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

// Waits, handling events, until the condition holds; false when the time ran out.
inline bool WaitUntil(const std::function<bool()>& condition, int ms = 8000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return true;
}

// Everything a console passed on, and its failures.
struct ConsoleRecorder {
    explicit ConsoleRecorder(CRepeaterConsole& console) {
        QObject::connect(&console, &CRepeaterConsole::TextReceived, &console,
                         [this](const QByteArray& text) { received += text; });
        QObject::connect(&console, &CRepeaterConsole::Failed, &console,
                         [this](const QString& reason) { failures << reason; });
    }
    bool WaitFor(const QByteArray& text, int ms = 8000) {
        return WaitUntil([&] { return received.contains(text); }, ms);
    }
    QByteArray received;
    QStringList failures;
};
