/*
 * Builds the zone list from Qt's time-zone data: IANA ids are folded into Windows ids, each gets
 * an offset key and a display text, and the result is sorted by key.
 */
#include "repeater/views/TimeZones.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace TimeZones {

QList<TimeZoneEntry> Table() {
    QList<TimeZoneEntry> table;
    const QDateTime january(QDate(QDate::currentDate().year(), 1, 1), QTime(0, 0), QTimeZone::utc());
    for (const QByteArray& iana : QTimeZone::availableTimeZoneIds()) {
        const QByteArray windowsId = QTimeZone::ianaIdToWindowsId(iana);
        // Several IANA ids can share one Windows id: the first one met adds the entry and later
        // ones are skipped, as are ids without a Windows counterpart.
        if (windowsId.isEmpty() || std::any_of(table.cbegin(), table.cend(), [&](const TimeZoneEntry& e) {
                return e.keyName == QLatin1String(windowsId);
            })) {
            continue;
        }
        const QTimeZone zone(QTimeZone::windowsIdToDefaultIanaId(windowsId));
        if (!zone.isValid()) {
            continue;
        }
        const int offsetSeconds = zone.standardTimeOffset(january);
        TimeZoneEntry entry;
        entry.keyName = QString::fromLatin1(windowsId).left(31);
        // UTC+05:30 is 19800 seconds, so the key is -330 + 1440 = 1110; UTC-12 gives 720 + 1440 =
        // 2160.
        entry.key = -offsetSeconds / 60 + 1440;
        // The sign is printed separately, so the digits come from the absolute value: -12600
        // seconds gives 210 minutes, shown as -03:30.
        const int minutes = std::abs(offsetSeconds) / 60;
        entry.displayName = QStringLiteral("(UTC%1%2:%3) %4")
                                .arg(offsetSeconds < 0 ? u'-' : u'+')
                                .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                                .arg(entry.keyName);
        table << entry;
    }
    // Greatest key (westernmost zone) first; zones of one bias by name.
    std::stable_sort(table.begin(), table.end(), [](const TimeZoneEntry& a, const TimeZoneEntry& b) {
        return a.key != b.key ? a.key > b.key : a.keyName < b.keyName;
    });
    return table;
}

} // namespace TimeZones
