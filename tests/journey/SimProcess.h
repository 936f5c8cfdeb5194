#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// A simulator tool (radiosim, repeatersim) run as its own process, as a developer runs it next to the
// program. Start waits until the tool says it serves; Stop ends it as Ctrl+C does and waits for it; Kill
// pulls the plug at once (a radio unplugged). What the tool writes to its error output goes to the test's.
// The process never outlives the object. It is started with posix_spawn, which ThreadSanitizer follows (Qt's
// own way of starting a process is not).
class SimProcess {
public:
    explicit SimProcess(QString tool);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts the tool with the arguments; true once it printed its serving line (within the time-out).
    bool Start(const QStringList& arguments, int timeoutMs = 20000);
    // The line the tool printed when it began to serve ("radiosim: XR410 radio on /tmp/...").
    QString ServingLine() const { return m_servingLine; }
    // SIGTERM and wait; true when the tool ended by itself with exit code 0.
    bool Stop();
    void Kill();
    // Sends the tool a signal that does not end it (radiosim: SIGUSR1 releases a held reply); false when it
    // does not run.
    bool Signal(int signal);
    bool Running() const { return m_pid > 0; }

    // The path of a tool built next to the program.
    static QString ToolPath(const QString& tool);

private:
    // Waits for the process to end; its wait status, or -1 when it still ran after the time.
    int Wait(int timeoutMs);

    QString m_tool;
    pid_t m_pid = -1;
    int m_output = -1; // the read end of the tool's standard output
    QString m_servingLine;
};
