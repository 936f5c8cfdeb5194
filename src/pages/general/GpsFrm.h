#pragma once

#include "ui/FieldPage.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// GPS reporting: the default report state, the time zone, the target and command identities of the reports,
// the timed and minimum report intervals and the report distance. Power save, the event reports, the report
// types, the alarm fix rate, the data age and the fix check interval have hidden controls whose bytes pass
// through; the GPS switch itself (the first byte) is never touched here.
class CGpsFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kGroup = 1910,
        kReportState = 1948,
        kTimeZone = 1081,
        kTimeZoneLabel = 1080,
        kTargetId = 1956,
        kTargetIdLabel = 1955,
        kCommandId = 1386,
        kCommandIdLabel = 1957,
        kTimedInterval = 1961,
        kTimedIntervalLabel = 1960,
        kDistance = 1963,
        kDistanceSpin = 1964,
        kDistanceLabel = 1962,
        kMinInterval = 1974,
        kMinIntervalLabel = 1973,
        // Hidden.
        kPowerSave = 1872,
        kErrorReport = 1949,
        kLeaveInhibit = 1950,
        kEnterInhibit = 1951,
        kLowBattery = 1952,
        kFixLost = 1953,
        kRefix = 1954,
        kPowerSaveInterval = 1874,
        kPowerSaveSpin = 1871,
        kPowerSaveLabel = 1873,
        kReportType = 1959,
        kReportTypeLabel = 1958,
        kAlarmRate = 1966,
        kAlarmRateSpin = 1967,
        kAlarmRateLabel = 1965,
        kLipType = 1069,
        kLipTypeLabel = 1968,
        kMaxAge = 1970,
        kMaxAgeLabel = 1969,
        kCheckInterval = 1972,
        kCheckIntervalLabel = 1971,
    };
    CGpsFrm();

    // The time zones in list order, each with its stored code.
    struct TimeZone {
        const char* name;
        int code;
    };
    static const std::vector<TimeZone>& TimeZones();
    // Interval texts: seconds ("%d S", "%d M", "%d M, %d S") and minutes ("%d M", "%d H", "%d H, %d M").
    static QString SecondsText(int seconds);
    static QString MinutesText(int minutes);
    // The lists of the interval combos.
    static QStringList TimedIntervals(); // without the off entry
    static QStringList MinimumIntervals(bool lip);
    static QStringList DataAges();
    static QStringList CheckIntervals();
    // An identity as typed: an unsigned 32-bit number, anything larger held to 4294967295.
    static uint32_t IdOfText(const QString& text);

    void OnIdKillFocus(int id);
    void OnDistanceKillFocus();

protected:
    void PageRules(PageStep step) override;

private:
    QString m_strLoadedDistance; // the distance as loaded: written back only when the user changed it
};
