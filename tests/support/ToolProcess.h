#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A simulator tool built next to the program (radiosim), run as a developer runs it. Start waits until the
// tool has said that it serves (its first line, printed once it listens): false when it did not start or
// ended first. Stop ends it as Ctrl+C does and waits for it: true when it ended by itself with exit code 0.
namespace ToolProcess {

bool Start(QProcess& process, const QString& tool, const QStringList& arguments);
bool Stop(QProcess& process);

} // namespace ToolProcess
