/*
 * Starts and ends a helper program, each wait bounded by kWaitMs.
 */
#include "support/ToolProcess.h"

#include <QDeadlineTimer>

namespace ToolProcess {

namespace {

// However slow a loaded machine starts or ends it.
constexpr int kWaitMs = 30000;

} // namespace

bool Start(QProcess& process, const QString& tool, const QStringList& arguments) {
    process.start(QStringLiteral(VORL_BIN_DIR "/") + tool, arguments);
    if (!process.waitForStarted(kWaitMs)) {
        return false;
    }
    const QDeadlineTimer deadline(kWaitMs);
    // Only peeks: the first line stays buffered for the caller to read.
    while (!process.canReadLine()) {
        if (deadline.hasExpired() || process.state() != QProcess::Running) {
            return false;
        }
        // Each wait is short, so that the deadline is looked at again even when the tool prints
        // nothing.
        process.waitForReadyRead(100);
    }
    return true;
}

bool Stop(QProcess& process) {
    process.terminate();
    // A tool that the signal kills, rather than ending by itself, reports CrashExit.
    return process.waitForFinished(kWaitMs) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace ToolProcess
