#pragma once

#include "repeater/loader/RepeaterConsole.h"
#include "repeater/loader/ShellLogIn.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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

// Opens each console and waits until each has logged in or failed, up to boundMs in all: when each ended, in
// ms from the opening (-1: not by then).
template <class Console>
std::vector<int64_t> LogInTimes(const std::vector<std::unique_ptr<Console>>& consoles,
                                const std::vector<std::unique_ptr<ConsoleRecorder>>& recorders, int boundMs) {
    QElapsedTimer clock;
    clock.start();
    std::vector<int64_t> ended(consoles.size(), -1);
    for (const auto& console : consoles) {
        if (!console->Open(nullptr)) {
            return ended;
        }
    }
    WaitUntil(
        [&] {
            for (std::size_t i = 0; i < consoles.size(); ++i) {
                if (ended[i] < 0 && (consoles[i]->IsReady() || !recorders[i]->failures.isEmpty())) {
                    ended[i] = clock.elapsed();
                }
            }
            return std::count(ended.begin(), ended.end(), -1) == 0;
        },
        boundMs);
    return ended;
}
