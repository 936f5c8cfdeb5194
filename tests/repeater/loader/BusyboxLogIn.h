#pragma once

#include <QByteArray>

// What the log-in tests hold a log-in to against busybox's login and ash.

// The most empty lines a log-in may cost at login (busybox's login ends the session at the tenth empty user
// name).
constexpr int kEmptyLineBound = 3;

// The line busybox's login prints before the message of the day after an earlier log-in.
inline const QByteArray kLastLogIn = "Last login: Mon Jan  1 10:00:00 UTC 2024 from 10.0.0.1\r\n";

// Banners that take a slow console's time, or hold more than a terminal does, their lines ended by lineEnd
// ("\r\n" as a terminal shows them, "\n" as a file holds them).
struct SlowBanners {
    QByteArray plain;  // 4,000 bytes of plain lines
    QByteArray framed; // 4 KiB of a "#"-framed notice whose rows hold "# "
    QByteArray lines;  // kLines short lines
    QByteArray large;  // largeBytes of a notice that ends its lines "as root"
    static constexpr int kLines = 110;
};

inline SlowBanners MakeSlowBanners(const QByteArray& lineEnd, qsizetype largeBytes) {
    SlowBanners banners;
    while (banners.plain.size() < 4000) {
        banners.plain += "Repeater site North 7, staff only, all access is logged here" + lineEnd;
    }
    banners.framed = QByteArray(40, '#') + lineEnd;
    while (banners.framed.size() < 4096) {
        banners.framed += "#  Site #7 # maintenance window notice  #" + lineEnd;
    }
    for (int i = 0; i < SlowBanners::kLines; ++i) {
        banners.lines += "#  Notice " + QByteArray::number(i) + ": authorised use only #" + lineEnd;
    }
    while (banners.large.size() < largeBytes) {
        banners.large += "#   Notice: authorised use only, all access is logged as root      #" + lineEnd;
    }
    return banners;
}
