#pragma once

#include "ui/RecordPage.h"

// The eight MDC1200 systems: the radio's own primary and group IDs, the PTT ID, which received messages are
// decoded and how they are announced, the timing of preambles and acknowledgements, the retry wait and remote
// monitor. Calls, status and short messages name the system they are sent through; a system switched off
// hands them to the lowest system still in use. Several fields have no control the user sees: they keep their
// bytes, and a system switched on gets their defaults.
class CMdcSystemFrm : public CRecordPage {
    Q_OBJECT
public:
    enum : int {
        kSystemTabs = 1002,
        kHelp = 1040,
        // basic settings
        kBasicGroup = 65535,
        kPrimaryId = 1239,
        kGroupId = 1240,
        kPttIdType = 1067,
        kPttSidetone = 1284,
        kCtcssTransmit = 1285, // hidden
        kDisplayId = 1286,
        kPttShortSidetone = 1287, // hidden
        kRadioCheck = 1004,
        kEmergencyDecode = 1331,
        // alert tone and selective call
        kAlertGroup = 1018,
        kCallAlertTone = 1068,
        kAutoResetType = 1069,
        kCallAlertIndicator = 1290,
        kAlertAutoReset = 1291,
        kSelectiveCall = 1292,
        // messages and status
        kMessageGroup = 1019,
        kMessageDecode = 1294,
        kMessageAutoReset = 1295,
        kMessageIndicator = 1296,
        kStatusAutoReset = 1297,
        kStatusPolling = 1298, // hidden
        // advanced
        kAdvancedGroup = 1037,
        kRepeaterAccess = 1070, // hidden
        kRepeaterAccessLabel = 1017,
        kPreCarrier = 1244,
        kPreCarrierSpin = 1099,
        kPreamble = 1245,
        kPreambleSpin = 1100,
        kAccessPreCarrier = 1246, // hidden
        kAccessPreCarrierSpin = 1101,
        kAckPreCarrier = 1247,
        kAckPreCarrierSpin = 1102,
        kInterSequence = 1248,
        kInterSequenceSpin = 1103,
        kRetryWait = 1249,
        kRetryWaitSpin = 1104,
        // remote monitor
        kMonitorGroup = 1036,
        kMonitorType = 1071,
        kEmergencyMonitor = 1299,
        kMonitorTime = 1029,
        kMonitorTimeSpin = 1105,
        kEmergencyMonitorTime = 1251,
        kEmergencyMonitorTimeSpin = 1106,
        // never shown
        kDosGroup = 1034,
        kSquelchFrequency = 1072,
        kDosMuteTime = 1242,
        kDosMuteTimeSpin = 1097,
        kDosCoast = 1243,
        kDosCoastSpin = 1098,
        kRttGroup = 1035,
        kRequestToTalk = 1300,
        kAccessWait = 1252,
        kAccessWaitSpin = 1107,
        kAutoResetTime = 1253,
        kAutoResetTimeSpin = 1108,
    };

    CMdcSystemFrm();

protected:
    void InitControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    CAreaSet RecordRemoved(int number) override;
    void ApplyRules() override;
    void SaveOwnFields(int index, uint8_t* record) override;

private:
    void OnIdKillFocus(int id);
};
