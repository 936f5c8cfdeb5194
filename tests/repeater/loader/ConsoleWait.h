#pragma once

#include "repeater/loader/RepeaterConsole.h"
#include "repeater/loader/ShellLogIn.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

// Everything a console passed on, and its failures.
struct ConsoleRecorder {
    explicit ConsoleRecorder(CRepeaterConsole& console) {
        QObject::connect(&console, &CRepeaterConsole::TextReceived, &console,
                         [this](const QByteArray& text) { received += text; });
        QObject::connect(&console, &CRepeaterConsole::Failed, &console,
                         [this](const QString& reason) { failures << reason; });
    }
    bool WaitFor(const QByteArray& text) {
        return WaitUntil([&] { return received.contains(text); });
    }
    QByteArray received;
    QStringList failures;
};

// The lines typed at a console (as a shell received them), the empty lines that ask for a prompt again left
// out.
inline QByteArray TypedLines(const QByteArray& received) {
    QByteArray typed;
    for (const QByteArray& line : received.split('\n')) {
        if (!line.isEmpty()) {
            typed += line + '\n';
        }
    }
    return typed;
}

// What the console types to log in as root with the console password: the name, the password and the
// command that shows a shell reads what is typed.
inline const QByteArray kLogInLines = QByteArray("root\nKtmolxre\n") + CShellLogIn::kProof + '\n';

// The lines a shell ran for the load: the log-in's own command left out.
inline QList<QByteArray> LoadCommands(QList<QByteArray> commands) {
    commands.removeAll(QByteArray(CShellLogIn::kProof));
    return commands;
}
