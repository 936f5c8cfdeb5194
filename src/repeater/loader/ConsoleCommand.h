#pragma once

#include <QByteArray>
#include <QString>

// The longest command line a console takes: the repeater's shell and U-Boot read lines of limited length,
// so a longer text is refused before it is sent rather than cut.
inline constexpr int kMaxConsoleCommand = 250;

// Empty when the command may go out; otherwise the message that says why it is refused.
inline QString RefuseConsoleCommand(const QByteArray& command) {
    if (command.size() > kMaxConsoleCommand) {
        return QStringLiteral("The console command is %1 characters long; at most %2 are sent.")
            .arg(command.size())
            .arg(kMaxConsoleCommand);
    }
    return {};
}
