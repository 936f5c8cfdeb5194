#pragma once

#include "ui/FieldPage.h"

#include <QString>

#include <initializer_list>

class QComboBox;

// The accessory connector of the mobile radios: per pin its function, active level and debounce; the common
// debounce time; the alarm type, working duration and delay; the ignition sense type and the ignition
// shutdown time. A stored code or index that a list does not offer shows no item and keeps its byte.
class CAccessoriesFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kDebounceTime = 1773,
        kDebounceSpin = 1811,
        kDebounceLabel = 1772,
        kAlarmType = 1069,
        kAlarmTypeLabel = 1798,
        kWorkDuration = 1386,
        kWorkDurationSpin = 1789,
        kWorkDurationLabel = 1799,
        kDelay = 1790,
        kDelaySpin = 1791,
        kDelayLabel = 1800,
        kIgnitionType = 1792,
        kIgnitionTypeLabel = 1802,
        kHours = 1793,
        kHoursSpin = 1794,
        kHoursLabel = 1803,
        kMinutes = 1795,
        kMinutesSpin = 1796,
        kMinutesLabel = 1804,
        kSeconds = 1801,
        kSecondsSpin = 1808,
        kSecondsLabel = 1807,
    };
    // One connector pin: its group box, its three controls and the labels of the two lists.
    struct Pin {
        int number;
        int group;
        int caption;
        int function;
        int functionLabel;
        int level;
        int levelLabel;
        int debounce;
    };
    static constexpr int kPins = 7;
    static const Pin kPinTable[kPins];

    // The longest shutdown time the codeplug file keeps, in seconds.
    static constexpr int kMaxShutdownSeconds = 65535;

    CAccessoriesFrm();

    // All pin functions in list order, each with its code as item data.
    static void FillPinFunctionCombo(QComboBox* combo);

    void OnWorkDurationKillFocus();
    // Minutes and seconds stay below 60 and the whole shutdown time within what the file keeps.
    void OnShutdownKillFocus();

protected:
    void PageRules(PageStep step) override;

private:
    QString m_strLoadedDuration; // the working duration as loaded: written back only when changed
};
