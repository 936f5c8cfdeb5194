#pragma once

#include "ui/RecordPage.h"

// The eight DTMF systems: the timing of DTMF digits (duration, gaps, delays, hold and pause times), the PTT
// ID with its online and offline codes, the group code, the sidetone and the automatic reset. DTMF calls name
// the system whose timing they use; a system switched off hands its calls to the lowest system still in use.
// The short beep, the dial ID and the four separators have no control: their bytes pass through, and a system
// switched on gets their defaults.
class CDtmfSystemFrm : public CRecordPage {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1926,
        kDigitDuration = 1705,
        kDigitDurationSpin = 1706,
        kDigitDurationLabel = 1704,
        kDigitInterval = 1708,
        kDigitIntervalSpin = 1709,
        kDigitIntervalLabel = 1707,
        kFirstDigitDelay = 1711,
        kFirstDigitDelaySpin = 1712,
        kFirstDigitDelayLabel = 1710,
        kFirstDigitAdded = 1725,
        kFirstDigitAddedLabel = 1724,
        kStarHashAdded = 1727,
        kStarHashAddedLabel = 1726,
        kHoldTime = 1840,
        kHoldTimeLabel = 1839,
        kPauseTime = 1741,
        kPauseTimeSpin = 1742,
        kPauseTimeLabel = 1740,
        kSidetone = 1283,
        kPttId = 1729,
        kPttIdLabel = 1728,
        kOnlineCode = 1720,
        kOnlineCodeLabel = 1719,
        kOfflineCode = 1722,
        kOfflineCodeLabel = 1721,
        kGroupCode = 1731,
        kGroupCodeLabel = 1730,
        kAutoResetTime = 1028,
        kAutoResetTimeSpin = 1029,
        kAutoResetTimeLabel = 1027,
        kAutoResetType = 1428,
        kAutoResetTypeLabel = 1427,
        kNextDecodeTime = 1717,
        kNextDecodeTimeSpin = 1718,
        kNextDecodeTimeLabel = 1716,
    };

    CDtmfSystemFrm();

protected:
    // The five-tone radios' page shows only the digit timing: the other fields keep their bytes.
    explicit CDtmfSystemFrm(bool digitTimingOnly);

    void InitControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordRemoved(int number) override;
    void ApplyRules() override;
    void SaveOwnFields(int index, uint8_t* record) override;

private:
    void UpdatePttIdFields();
    void OnGroupCodeChosen();

    bool m_bDigitTimingOnly;
};
