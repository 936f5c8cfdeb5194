#pragma once

#include <QByteArray>

// What the log-in tests hold a log-in to against busybox's login and ash.

// The most empty lines a log-in may cost at login (busybox's login ends the session at the tenth empty user
// name).
constexpr int kEmptyLineBound = 3;

// The line busybox's login prints before the message of the day after an earlier log-in.
inline const QByteArray kLastLogIn = "Last login: Mon Jan  1 10:00:00 UTC 2024 from 10.0.0.1\r\n";
