#pragma once

#include <QList>
#include <QString>

// The time zones the general view offers: one entry per Windows zone id known to Qt's time-zone data, with
// the repeater's key (the zone's standard bias in minutes, UTC = local time + bias, plus 1440), sorted from
// UTC-12 towards UTC+14.
struct TimeZoneEntry {
    int key = 1440;
    QString keyName;     // the Windows zone id, stored as tz_stand_name
    QString displayName; // "(UTC+08:00) China Standard Time"
};

namespace TimeZones {
QList<TimeZoneEntry> Table();
}
