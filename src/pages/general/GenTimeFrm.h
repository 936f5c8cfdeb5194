#pragma once

#include "ui/FieldPage.h"

class CSubEdit;

// Clock and date display, and four alarm clocks whose controls are never shown. The alarms still pass through
// the page and are normalised by its rules: a disabled alarm is reset, a ring tone other than the two
// built-in ones becomes the first, and with the 12-hour format an hour above 11 loses 12.
class CGenTimeFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kDateDisplay = 1137,
        kDateFormatLabel = 1134,
        kDateFormat = 1135,
        kClockDisplay = 1136,
        kTimeFormatLabel = 1018,
        kTimeFormat = 1017,
    };
    // The controls of one alarm clock.
    struct AlarmIds {
        int enable, vibrate, repeat, repeatLabel, ring, ringLabel, hour, hourSpin, hourLabel, minute,
            minuteSpin, minuteLabel, prompt, promptLabel;
    };
    static const AlarmIds kAlarms[4];

    CGenTimeFrm();

    void FillLists();
    void OnSelChangeTimeFormat();
    void OnAlarmEnable(int alarm);
    // The user-defined alerts changed: the ring lists offer only the built-in tones, so nothing changes.
    void RefreshUserAlerts() {}
    void RefreshFromImage(int) override { RefreshUserAlerts(); }

protected:
    void PageRules(PageStep step) override;

private:
    void AlarmRule(int alarm, bool on);
    void TimeFormatRule();
};
