#pragma once

#include <QHostAddress>
#include <QStringLiteral>

// The loopback address the tests' own peers and servers use.
inline const QHostAddress kLoopback(QStringLiteral("127.0.0.1"));
