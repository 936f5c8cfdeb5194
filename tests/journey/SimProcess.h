#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A simulator tool (radiosim, repeatersim) run as its own process, as a developer runs it next to the
// program. Start waits until the tool says it serves; Stop ends it as Ctrl+C does and waits for it; Kill
// pulls the plug at once (a radio unplugged). What the tool writes to its error output goes to the test's.
// The process never outlives the object.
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
    bool Running() const { return m_process.state() != QProcess::NotRunning; }

    // The path of a tool built next to the program.
    static QString ToolPath(const QString& tool);

private:
    QString m_tool;
    QProcess m_process;
    QString m_servingLine;
};
