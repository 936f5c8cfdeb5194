#pragma once

#include "ui/FieldPage.h"

// The radio-wide digital signalling options: the radio's own ID, the preamble and hang times, which remote
// commands the radio obeys, the SMS type, the GPS mode and the call restriction. On trunking radios the own
// ID is an eight-digit PDT number, kept equal to the radio ID of the PDT dial plan. The record's network
// settings have no control here: their bytes pass through unchanged.
class CSignalDigitalFrm : public CFieldPage {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1903,
        kOwnId = 1027,
        kOwnIdSpin = 1580,
        kOwnIdLabel = 1392,
        kPreamble = 1026,
        kPreambleSpin = 1095,
        kPreambleLabel = 1393,
        kGroupHang = 1096,
        kGroupHangSpin = 1077,
        kGroupHangLabel = 1394,
        kPrivateHang = 1028,
        kPrivateHangSpin = 1097,
        kPrivateHangLabel = 1395,
        kEmergencyHang = 1386,
        kEmergencyHangSpin = 1527,
        kEmergencyHangLabel = 1526,
        kCallAlert = 1003,
        kRadioCheck = 1004,
        kStunRevive = 1005,
        kRemoteMonitor = 1006,
        kEmergencyMonitor = 1007,
        kMonitorDuration = 1029,
        kMonitorDurationSpin = 1098,
        kMonitorDurationLabel = 1396,
        kRemoteKill = 1008,
        kKillSource = 1030,
        kKillSourceSpin = 1581,
        kKillSourceLabel = 1397,
        kSmsType = 2003,
        kSmsTypeLabel = 2002,
        kGpsMode = 2004,
        kGpsModeLabel = 3491,
        kCallRestriction = 2005,
        kCallRestrictionLabel = 3492,
        kIpVersion = 1283,
        kIopCompression = 3660,
        kOk = 1066,
    };
    // The item data of the GPS-off entry of the GPS mode list (stored as mode 3 with GPS switched off).
    static constexpr int kGpsOff = 10;

    CSignalDigitalFrm();

protected:
    void PageRules(PageStep step) override;

private:
    static bool IsPdtRadio();
    void OwnIdLeft();
    void StoreOwnId();
    void RemoteMonitorClicked();
    void SmsTypeChanged();

    int m_nLoadedGps = -1; // the GPS mode item shown at the last load
};
